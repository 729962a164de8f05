#include <QFileInfo>
#include <QScrollArea>

#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"

#include "crafting_ui_fixture.h"

namespace lingfu {
namespace {

// A new player with energy buys a level-1 pen, paper and the 金 and 土 inks, unlocks 金气符,
// draws 600 金 and 300 土 points by hand, infuses them and forms the talisman; after a restart it
// is still there.
TEST_F(CraftingUiTest, NewPlayerDrawsInfusesAndFormsAJinQiFu) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  for (const ZhijuRecord& offer : zhiju_data::get_zhiju_data_by_level(1)) {
    if (offer.is_pen() || offer.is_paper() || offer.ye_name == QStringLiteral("金") ||
        offer.ye_name == QStringLiteral("土")) {
      ASSERT_TRUE(bag().buy_zhiju(offer)) << offer.data_name.toStdString();
    }
  }
  open_zhifu();
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(zhifu->strip_offset(), 0);
  shot(QStringLiteral("zhifu_tool_pane"));

  use(QStringLiteral("一级符笔"));
  use(QStringLiteral("金灵液：一级"));
  use(QStringLiteral("一级符纸"));
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 49);
  EXPECT_TRUE(zhifu->tools()->brush_row()->isVisible());
  EXPECT_EQ(zhifu->tools()->brush_label()->text(), QStringLiteral("当前选择符笔笔触大小：15"));
  shot(QStringLiteral("zhifu_tool_pane_chosen"));

  right();
  EXPECT_TRUE(zhifu->draw()->paper_view()->isVisible());
  draw_stroke(600, 120);
  EXPECT_EQ(canvas().wait_zhuling_num, 600);
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 400);
  EXPECT_TRUE(zhifu->tools()->panel()->is_locked());

  left();
  EXPECT_FALSE(zhifu->tools()->panel()->lower_button()->isVisible());
  use(QStringLiteral("土灵液：一级"));
  right();
  draw_stroke(300, 1400);
  EXPECT_EQ(canvas().wait_zhuling_num, 900);
  EXPECT_EQ(bag().zhiju_l1.value("tu"), 700);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{100});
  const auto& bar = zhifu->draw()->tally_bar()->entries();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0].width, 533);
  EXPECT_EQ(bar[1].width, 266);
  shot(QStringLiteral("zhifu_canvas_pane"));

  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  press(bottom->toggle_button());
  EXPECT_TRUE(bottom->expanded());
  EXPECT_FALSE(zhifu->left_arrow()->isVisible());
  EXPECT_EQ(bottom->composition(), (QVector<QPair<QString, int64_t>>{{"金", 100}, {"土", 50}}));
  EXPECT_EQ(bottom->ratio_label()->text(), QStringLiteral("注灵比例：1:1"));
  EXPECT_EQ(bottom->level_label()->text(), QStringLiteral("制符等级：一级"));
  EXPECT_EQ(bottom->energy_bar()->format(), QStringLiteral("灵气值：5000/5000"));
  shot(QStringLiteral("zhifu_bottom_panel"));
  press(bottom->zhuling_button());
  EXPECT_TRUE(canvas().start_zhuling);
  // Halfway, as the player watches it burn in.
  QTRY_VERIFY_WITH_TIMEOUT(canvas().has_zhuling_num >= 450, 20000);
  shot(QStringLiteral("zhifu_infusing"));
  QTRY_VERIFY_WITH_TIMEOUT(!canvas().start_zhuling, 20000);
  EXPECT_EQ(canvas().has_zhuling_num, 900);
  EXPECT_EQ(game().player.player_used_lingqi, 900);
  press(bottom->toggle_button());

  right();
  show_has_fuzhuan_control* recipes = zhifu->recipes();
  EXPECT_EQ(recipes->title()->text(), QStringLiteral("可能绘制的符篆"));
  EXPECT_TRUE(recipes->recipe_buttons().isEmpty());
  // Unlocking draws 金气符 (the tenth key) and asks whether to look at it.
  tg.random.push(9);
  tg.random.push(2);
  press(recipes->unlock_button());
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::NewRecipe);
  EXPECT_EQ(zhifu->check_label()->text(), QStringLiteral("恭喜获得《金气符》制作方法\n是否查看符篆信息？"));
  shot(QStringLiteral("zhifu_question_new_recipe"));
  press(zhifu->cancel_button());
  press(recipes->recipe_button(QStringLiteral("金气符")));
  EXPECT_EQ(recipes->success_label()->text(), QStringLiteral("制符成功率：100%"));
  EXPECT_EQ(recipes->build_button()->text(), QStringLiteral("成符"));
  shot(QStringLiteral("zhifu_recipe_pane"));
  press(recipes->build_button());
  EXPECT_EQ(zhifu->message_label()->text(), QStringLiteral("制符成功\n恭喜获得极品金气符！"));
  shot(QStringLiteral("zhifu_formed"));

  const MadeFuzhuanList* made = game().fuzhuan_store.get_all_maked_fuzhuan_by_name(QStringLiteral("金气符"));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->size(), 1u);
  const MadeFuzhuanPtr record = made->front();
  EXPECT_EQ(record->save_name, QStringLiteral("金气符"));
  EXPECT_EQ(record->fuzhuan_level, QStringLiteral("极品"));
  ASSERT_EQ(record->fuzhuan_all_line_info.size(), 2u);
  EXPECT_EQ(record->fuzhuan_all_line_info[0].line_points.size(), 600u);
  const QImage picture(record->fuzhuan_img_save_path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(1200, 2158));
  // The stamps are in it: the first point of the 金 stroke no longer shows the paper.
  EXPECT_NE(picture.pixelColor(60, 120), DrawCanvas::kPaperColor);
  EXPECT_EQ(picture.pixelColor(1150, 2100), DrawCanvas::kPaperColor);
  picture.save(testing::snapshot_dir() + QStringLiteral("/zhifu_formed_picture.png"));
  // Spent exactly what was drawn and infused.
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 400);
  EXPECT_EQ(bag().zhiju_l1.value("tu"), 700);
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 49);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{100});
  EXPECT_EQ(game().player.player_used_lingqi, 900);
  EXPECT_TRUE(game().global.select_pen_name.isEmpty());
  EXPECT_EQ(recipes->title()->text(), QStringLiteral("所有已解锁符篆"));

  // Pressing the recipe again, now without a drawing, replaces the comparison by the
  // composition.
  press(recipes->recipe_button(QStringLiteral("金气符")));
  EXPECT_EQ(recipes->name_label()->text(), QStringLiteral("金气符"));
  EXPECT_EQ(shown_bars(recipes->detail()), 2);

  // Leaving: the question, then the main screen again.
  press(zhifu->close_button());
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kCloseQuestion);
  press(zhifu->confirm_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(window->stage()->findChild<ZhifuScreen*>(), nullptr);

  // A restart keeps the talisman, its picture and the spent stock.
  close_window();
  tg.game = tg.reopen();
  tg.confirm_clock();
  game().global.load_game_info();
  const MadeFuzhuanList* again = game().fuzhuan_store.get_all_maked_fuzhuan_by_name(QStringLiteral("金气符"));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->size(), 1u);
  EXPECT_EQ(again->front()->save_name, QStringLiteral("金气符"));
  EXPECT_FALSE(game().fuzhuan_store.load_picture(*again->front()).isNull());
  EXPECT_EQ(game().bag.zhiju_l1.value("jin"), 400);
  EXPECT_EQ(game().player.player_used_lingqi, 900);
}

// A stroke sends more pointer events than the window shows frames: the paper follows each one,
// the labels and the tally bar a frame later, the bottom panel when the finger lifts; then all
// of them show exactly what was drawn.
TEST_F(CraftingUiTest, LabelsAndTalliesFollowAStrokeOnceAFrame) {
  ready_to_draw_jin(2);
  Draw* draw = zhifu->draw();
  const QString pen_before = draw->pen_label()->text();
  ASSERT_TRUE(pen_before.endsWith(QStringLiteral("耐久：1000")));
  ASSERT_TRUE(draw->tally_bar()->isHidden());

  mouse(QEvent::MouseButtonPress, {100, 100});
  for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, {100.0 + 4 * i, 100});
  EXPECT_EQ(canvas().pen_left(), 989);
  EXPECT_TRUE(draw->following());
  EXPECT_EQ(draw->pen_label()->text(), pen_before);
  // A frame later the labels and the bar have caught up, mid-stroke.
  QTRY_VERIFY_WITH_TIMEOUT(draw->pen_label()->text().endsWith(QStringLiteral("耐久：989")), 1000);
  ASSERT_EQ(draw->tally_bar()->entries().size(), 1);
  EXPECT_EQ(draw->tally_bar()->entries()[0].num, 11);
  // The bottom panel's summary waits for the stroke's end.
  EXPECT_EQ(draw->bottom_panel()->progress()->format(), QStringLiteral("总进度：0 - 0"));

  for (int i = 11; i <= 15; ++i) mouse(QEvent::MouseMove, {100.0 + 4 * i, 100});
  mouse(QEvent::MouseButtonRelease, {160, 100});
  EXPECT_FALSE(draw->following());
  EXPECT_TRUE(draw->pen_label()->text().endsWith(QStringLiteral("耐久：984")));
  EXPECT_TRUE(draw->ink_label()->text().endsWith(QStringLiteral("984")));
  EXPECT_EQ(draw->tally_bar()->entries()[0].num, 16);
  EXPECT_EQ(draw->bottom_panel()->progress()->format(), QStringLiteral("总进度：0 /16"));
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 984);
}

// Behind the screen its own clouds drift as the main screen's sky does, one of eight sets every
// 3500 frames; they leave the scene with the screen, and the main screen's sky shows again.
TEST_F(CraftingUiTest, CloudsDriftBehindTheScreenAndChangeEvery3500Frames) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  SkyItem* clouds = zhifu->sky_item();
  ASSERT_NE(clouds, nullptr);
  EXPECT_EQ(clouds->scene(), window->stage()->scene());
  EXPECT_TRUE(clouds->isVisible());
  EXPECT_FALSE(main->sky_item()->isVisible());
  EXPECT_LT(clouds->zValue(), 0);
  EXPECT_GT(clouds->zValue(), main->sky_item()->zValue());
  EXPECT_EQ(zhifu->sky().picture, 1);

  tg.random.push(6);
  const double start = zhifu->sky().offset;
  const int counted = zhifu->sky().frame_counter;
  for (int i = counted; i < SkyDrift::kFramesPerPicture - 1; ++i) zhifu->advance_frame(1.0 / 3499);
  EXPECT_NEAR(zhifu->sky().offset - start, SkyDrift::kSpeed * (SkyDrift::kFramesPerPicture - 1 - counted) / 3499, 1e-6);
  EXPECT_EQ(zhifu->sky().picture, 1);
  zhifu->advance_frame(0);
  EXPECT_EQ(zhifu->sky().frame_counter, 0);
  EXPECT_EQ(zhifu->sky().picture, 6);
  ASSERT_FALSE(tg.random.asked.empty());
  EXPECT_EQ(tg.random.asked.back(), std::make_pair(int64_t(1), int64_t(kCloudSets)));
  shot(QStringLiteral("zhifu_clouds_6"));

  press(zhifu->close_button());
  press(zhifu->confirm_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window->stage()->scene()->items().contains(clouds));
  EXPECT_TRUE(main->sky_item()->isVisible());
}

// Five inks (an unsealing talisman) give more chips than the bar is wide: dragged sideways
// they scroll, no further than the last chip's end, and back.
TEST_F(CraftingUiTest, TallyChipsScrollWhenDragged) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  right();
  DrawTallies tallies;
  for (const char* element : {"金", "木", "水", "火", "土"}) {
    const QString e = QString::fromUtf8(element);
    tallies.push_back(DrawTally{zhiju_data::ye_name_of(e, 1), color_tool::get_attr_color(e), 123456, 0});
  }
  has_draw_info* bar = zhifu->draw()->tally_bar();
  bar->set_draw_info(tallies);
  QCoreApplication::processEvents();
  const QVector<QRect> chips = bar->chip_rects();
  ASSERT_EQ(chips.size(), 5);
  ASSERT_GT(chips.back().right(), has_draw_info::kBarWidth + 150) << "the last chips do not fit";
  EXPECT_EQ(bar->chip_offset(), 0);

  const auto drag = [&](double from, double to) {
    const double y = chips[0].center().y();
    const auto send = [&](QEvent::Type type, double x) {
      const QPoint at = window_point(bar, QPointF(x, y));
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, QPointF(at), window->viewport()->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(window->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + (to - from) * i / 10);
    send(QEvent::MouseButtonRelease, to);
  };
  drag(700, 600);
  const int moved = bar->chip_offset();
  EXPECT_GT(moved, 60);  // about 100 game pixels, as the window maps them
  EXPECT_LT(moved, 140);
  drag(750, 0);
  EXPECT_EQ(bar->chip_offset(), bar->max_chip_offset());
  EXPECT_EQ(bar->chip_rects().back().right() + 1, has_draw_info::kBarWidth);
  shot(QStringLiteral("zhifu_tally_chips_scrolled"));
  drag(0, 790);
  EXPECT_EQ(bar->chip_offset(), 0);
}

TEST_F(CraftingUiTest, ArrowsStopAtBothEnds) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  zhifu->press_left();
  EXPECT_EQ(zhifu->strip_offset(), 0);
  right();
  EXPECT_EQ(zhifu->strip_offset(), -1500);
  EXPECT_EQ(zhifu->draw()->missing_label()->text(), Draw::kMissingText);
  EXPECT_TRUE(zhifu->draw()->missing_label()->isVisible());
  shot(QStringLiteral("zhifu_canvas_empty"));
  right();
  EXPECT_EQ(zhifu->strip_offset(), -3000);
  zhifu->press_right();
  EXPECT_EQ(zhifu->strip_offset(), -3000);
  EXPECT_EQ(zhifu->recipes()->title()->text(), QStringLiteral("所有已解锁符篆"));
  EXPECT_TRUE(zhifu->recipes()->no_recipe_label()->isVisible());
  shot(QStringLiteral("zhifu_recipe_pane_empty"));
  left();
  left();
  EXPECT_EQ(zhifu->strip_offset(), 0);
}

// A drawing on a paper of a level where nothing is unlocked says so instead of an empty list.
TEST_F(CraftingUiTest, DrawingWithoutPossibleRecipeIsToldWhy) {
  ready_to_draw_jin(3);
  draw_stroke(20, 200);
  right();
  EXPECT_EQ(zhifu->recipes()->title()->text(), QStringLiteral("可能绘制的符篆"));
  EXPECT_TRUE(zhifu->recipes()->no_recipe_label()->isVisible());
  EXPECT_EQ(zhifu->recipes()->no_recipe_label()->text(), show_has_fuzhuan_control::kNoPossibleText);
  shot(QStringLiteral("zhifu_recipe_pane_none_possible"));
}

// One recipe after another, and back: each shows its own composition, nothing of the one
// before stays.
TEST_F(CraftingUiTest, RecipesPressedOneAfterAnother) {
  placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
  bag().has_fuzhuan_info = Fuzhuan_data::all_fuzhuan_fnn();
  open_zhifu();
  right();
  right();
  show_has_fuzhuan_control* recipes = zhifu->recipes();
  for (const char* name : {"金气符", "木气符", "金气符", "一级解灵符"}) {
    const QString n = QString::fromUtf8(name);
    const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_real_name(n);
    ASSERT_NE(r, nullptr) << name;
    recipes->list_area()->ensureWidgetVisible(recipes->recipe_button(n), 0, 40);
    press(recipes->recipe_button(n));
    EXPECT_EQ(recipes->name_label()->text(), n);
    EXPECT_EQ(shown_bars(recipes->detail()), static_cast<int>(Fuzhuan_data::get_fuzhuan_info(*r).size())) << name;
    for (QPushButton* b : recipes->recipe_buttons()) EXPECT_EQ(b->isChecked(), b->text() == n);
  }
  shot(QStringLiteral("zhifu_recipe_second_press"));
}

// Every question the screen asks, answered both ways where it matters.
TEST_F(CraftingUiTest, Questions) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 1000;
  bag().zhiju_pen["l3"] = {1000};
  bag().zhiju_l3["paper"] = 3;
  bag().zhiju_l3["jin"] = 1000;
  bag().ad_icon = 0;
  open_zhifu();
  draw_zhiju_panel* panel = zhifu->tools()->panel();
  press(panel->raise_button());
  press(panel->raise_button());
  use(QStringLiteral("三级符笔"));
  use(QStringLiteral("金灵液：三级"));
  use(QStringLiteral("三级符纸"));
  right();
  draw_stroke(20, 200);

  // Paper change: declined keeps the drawing and the sheets.
  left();
  use(QStringLiteral("三级符纸"));
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::PaperChange);
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kPaperQuestion);
  shot(QStringLiteral("zhifu_question_paper"));
  press(zhifu->cancel_button());
  EXPECT_EQ(canvas().wait_zhuling_num, 20);
  EXPECT_EQ(bag().zhiju_l3.value("paper"), 2);

  // Energy: 20 points at 100 need 2000 of a total 1000.
  right();
  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  press(bottom->toggle_button());
  press(bottom->zhuling_button());
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::Energy);
  EXPECT_FALSE(bottom->expanded());
  EXPECT_FALSE(canvas().start_zhuling);
  shot(QStringLiteral("zhifu_question_energy"));
  press(zhifu->cancel_button());
  EXPECT_FALSE(bottom->expanded());
  EXPECT_FALSE(canvas().start_zhuling);
  press(bottom->toggle_button());
  press(bottom->zhuling_button());
  press(zhifu->confirm_button());
  EXPECT_TRUE(bottom->expanded());
  EXPECT_TRUE(canvas().start_zhuling);
  QTRY_VERIFY_WITH_TIMEOUT(!canvas().start_zhuling, 10000);
  EXPECT_EQ(game().player.player_used_lingqi, 2000);
  press(bottom->toggle_button());

  // Ad coins short: the ad flow is offered.
  right();
  int ads = 0;
  zhifu->set_ad_request([&] { ++ads; });
  press(zhifu->recipes()->unlock_button());
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kAdQuestion);
  shot(QStringLiteral("zhifu_question_ad"));
  press(zhifu->confirm_button());
  EXPECT_EQ(ads, 1);

  // Everything unlocked.
  bag().ad_icon = 5;
  bag().has_fuzhuan_info = Fuzhuan_data::all_fuzhuan_fnn();
  press(zhifu->recipes()->unlock_button());
  EXPECT_EQ(zhifu->check_label()->text(), BagInfo::kAllFuzhuanOpen);
  shot(QStringLiteral("zhifu_question_all_unlocked"));
  press(zhifu->confirm_button());
  EXPECT_FALSE(zhifu->check_panel()->isVisible());

  // The level-3 list, and a comparison that cannot form.
  zhifu->recipes()->set_has_fuzhuan_data();
  EXPECT_EQ(zhifu->recipes()->recipe_buttons().size(), 12);
  QCoreApplication::processEvents();
  press(zhifu->recipes()->recipe_button(QStringLiteral("御金符")));
  EXPECT_EQ(zhifu->recipes()->success_label()->text(), QStringLiteral("制符成功率：0%"));
  EXPECT_EQ(zhifu->recipes()->build_button()->text(), QStringLiteral("无法成符"));
  EXPECT_FALSE(zhifu->recipes()->build_button()->isEnabled());
  shot(QStringLiteral("zhifu_recipe_cannot_form"));

  // Closing: declined stays, confirmed leaves.
  press(zhifu->close_button());
  shot(QStringLiteral("zhifu_question_close"));
  press(zhifu->cancel_button());
  EXPECT_TRUE(zhifu->isVisible());
  EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace lingfu
