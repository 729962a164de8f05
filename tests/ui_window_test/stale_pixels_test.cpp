#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/clocked_animation.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/main/alert_box.h"
#include "ui/shell.h"
#include "ui/stage_proxy.h"
#include "ui/main/main_screen.h"
#include "ui/main/work_panel.h"
#include "ui/cultivation/xiulian_info_packed.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/style.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/zhifu_screen.h"
#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"

namespace lingfu {
namespace {

// The window at the scales a phone-sized window gets (450 and 600 wide), repainted piece by
// piece as it is while the game runs, against a fresh drawing of the same state.
class StalePixelsTest : public CultivationFixture, public ::testing::WithParamInterface<double> {
 protected:
  StalePixelsTest() : CultivationFixture(false) {
    style::load_game_font();
    tg.confirm_clock();
    placed_gongfa(1, kHuang, 1);
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    const double scale = GetParam();
    window->resize(qRound(Stage::kGameSize.width() * scale), qRound(Stage::kGameSize.height() * scale));
    window->show();
    // The sky stands still, so only what the test changes is repainted.
    window->stage()->stop_frames();
    QCoreApplication::processEvents();
    testing::painted_picture(*window);
  }

  // One step of play is painted, as each frame is.
  void paint() {
    QCoreApplication::processEvents();
    testing::painted_picture(*window);
  }
  void expect_no_stale_pixel(const char* what) {
    QCoreApplication::processEvents();
    const QImage seen = testing::painted_picture(*window);
    const testing::PictureDiff d = testing::compare_pictures(seen, testing::fresh_picture(*window));
    const QString name = QStringLiteral("stale_%1_%2").arg(what).arg(window->width());
    if (d.pixels > 0) save_snapshot(d.marks, testing::snapshot_dir(), name + QStringLiteral("_diff"));
    EXPECT_EQ(d.pixels, 0) << what << " at " << window->width() << " wide: stale pixels in (" << d.where.x()
                           << "," << d.where.y() << " " << d.where.width() << "x" << d.where.height()
                           << "), see " << name.toStdString() << "_diff.png";
  }

  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

TEST_P(StalePixelsTest, AnAlertLeavesNothingBehindWhenItHasGone) {
  main->open_zhifu();
  ASSERT_TRUE(window->shell().alert()->isVisible());
  for (int passed = 0; passed < AlertBox::kTotalMs; passed += Stage::kFrameMs) {
    game().game_clock.advance(std::chrono::milliseconds(Stage::kFrameMs));
    paint();
  }
  ASSERT_FALSE(window->shell().alert()->isVisible());
  expect_no_stale_pixel("alert");
}

TEST_P(StalePixelsTest, APressedButtonLeavesNoRingRoundIt) {
  testing::click(main->xiulian_panel()->auto_button());
  paint();
  testing::click(main->xiulian_panel()->auto_button());
  expect_no_stale_pixel("auto_button");
}

// Changes far apart in one frame are drawn as separate pieces of the stage.
TEST_P(StalePixelsTest, ChangesFarApartInOneFrameLeaveNothingBetweenOrRoundThem) {
  for (bool down : {true, false}) {
    main->xiulian_panel()->auto_button()->setDown(down);
    main->settings_button()->setDown(down);
    main->bag_button()->setDown(!down);
    paint();
  }
  expect_no_stale_pixel("far_apart");
}

TEST_P(StalePixelsTest, TheAffinityWindowStaysCleanWhileTheRealmCardBeneathTicks) {
  testing::click(main->xiulian_panel()->progress_button());
  auto* path = qobject_cast<xiulian_main*>(main->work_panel()->screen());
  ASSERT_NE(path, nullptr);
  ASSERT_FALSE(path->realm_cards().isEmpty());
  testing::click(path->yuansu_button());
  paint();
  xiulian_info_packed* card = path->realm_cards().last();
  for (int s = 0; s < 4; ++s) {
    tg.clock.advance(1);
    main->on_second();
    card->set_xiulian_info_in_node();
    paint();
  }
  expect_no_stale_pixel("affinity");
}

// The crafting screen paints no ground of its own: a stroke, the tallies that follow it and the
// clouds drifting a step behind are composed over the scene's sky piece by piece.
TEST_P(StalePixelsTest, AStrokeOverTheCloudsLeavesNothingBehind) {
  for (auto& slot : player().all_xiulian_gongfa)
    if (slot.second) slot.second->gongfa_curr_total_num = 5000;
  game().bag.zhiju_pen["l1"] = {1000};
  game().bag.zhiju_l1["paper"] = 1;
  game().bag.zhiju_l1["jin"] = 1000;
  main->open_zhifu();
  auto* zhifu = window->stage()->findChild<ZhifuScreen*>();
  ASSERT_NE(zhifu, nullptr);
  for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(game().bag.zhiju_stock(1))) {
    if (r.is_pen()) game().global.set_select_pen_name(r.data_name, r);
    if (r.ye_name == QStringLiteral("金"))
      game().global.set_select_ink_name(r.data_name, color_tool::get_attr_color(r.ye_name), r);
    if (r.is_paper()) game().global.set_select_paper_name(r.data_name, r);
  }
  zhifu->press_right();
  game().game_clock.advance(std::chrono::milliseconds(ZhifuScreen::kSlideMs + ClockedAnimation::kStepMs));
  ASSERT_EQ(zhifu->strip()->x(), zhifu->strip_offset());
  paint();
  DrawCanvas& canvas = zhifu->draw()->canvas();
  canvas.pointer_press({200, 300});
  paint();
  for (int i = 1; i < 40; ++i) {
    canvas.pointer_move({200.0 + 9 * i, 300.0 + (i % 2) * 30});
    if (i % 8 == 0) zhifu->draw()->follow_canvas();
    // Now and then the clouds drift a step under it.
    if (i % 10 == 0) zhifu->advance_frame(0.1);
    paint();
  }
  canvas.pointer_release();
  expect_no_stale_pixel("stroke");
}

// The stage's cache is blitted only where its widgets drew anything: a label that comes where
// the stage was bare, changes, and goes is seen each time as a fresh drawing shows it.
TEST_P(StalePixelsTest, AWidgetWhereTheStageWasBareIsSeen) {
  auto* bare = new QWidget;
  window->shell().show_base(bare);
  paint();
  auto* proxy = static_cast<StageProxy*>(window->stage()->graphicsProxyWidget());
  const QTransform to_view = proxy->sceneTransform() * window->viewportTransform();
  const int cells = proxy->ink_cells(to_view);
  ASSERT_GE(cells, 0) << "the stage was drawn whole at the window's scale";
  auto* label = new QLabel(QStringLiteral("灵气值：0/0"), bare);
  label->setStyleSheet(QStringLiteral("color: #e8be68; font-size: 60px;"));
  label->setGeometry(400, 1500, 700, 120);
  label->show();
  paint();
  expect_no_stale_pixel("bare_label");
  EXPECT_GT(proxy->ink_cells(to_view), cells);
  label->setText(QStringLiteral("灵气值：200/1000"));
  paint();
  expect_no_stale_pixel("bare_label_text");
  label->move(200, 2400);
  paint();
  expect_no_stale_pixel("bare_label_moved");
  // Most of the stage is still bare: its blit leaves that out.
  EXPECT_LT(proxy->ink_cells(to_view), (1500 / StageProxy::kInkCell) * (3200 / StageProxy::kInkCell) / 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, StalePixelsTest, ::testing::Values(0.3, 0.4));

}  // namespace
}  // namespace lingfu
