#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "support/click.h"
#include "support/fakes.h"
#include "support/stones.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/main/alert_box.h"
#include "ui/shell.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/main_screen.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/shop/bag_lingshi_page.h"
#include "ui/shop/bag_screen.h"
#include "ui/recycler_list.h"
#include <QScrollBar>
#include "ui/main/work_panel.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/select_control.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/style.h"
#include "x_server.h"

namespace lingfu::testing {
namespace {

// The game in a real X window with a window manager's frame, played by real pointer clicks
// (xdotool). After each step the window's picture is taken from the X server and compared
// with a fresh drawing of the same state: no stale pixel may survive.
class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_server().skip_reason.empty()) GTEST_SKIP() << "no real window: " << x_server().skip_reason;
    style::load_game_font();
    t.confirm_clock();
    window = std::make_unique<GameWindow>(*t.game);
    // Played in real time, as the program plays.
    window->stage()->drive(t.game->game_clock);
    main = window->shell().show_main_screen();
    t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
    window->restore_size(settings, QGuiApplication::primaryScreen()->availableGeometry());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    pause(500);
  }

  // Lets the event loop run: frames, the one-second timer, X events.
  static void pause(int ms) {
    QElapsedTimer e;
    e.start();
    while (e.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QTest::qSleep(5);
    }
  }

  // A real press: the pointer moves to the button's middle and clicks, through the X server.
  void xclick(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible()) << describe(b) << " is not shown";
    const QPoint at = window->viewport()->mapToGlobal(point_in_view(b));
    QProcess xdotool;
    xdotool.start("xdotool",
                  {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(xdotool.waitForFinished(5000));
    pause(350);
  }

  // The window as the X server holds it against a fresh drawing. The sky stands still while
  // both are taken.
  void expect_clean(const QString& step) {
    window->stage()->stop_frames();
    pause(250);  // the last frame reaches the server
    const QImage seen = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    const QImage fresh = fresh_picture(*window);
    const PictureDiff d = compare_pictures(seen, fresh);
    const QString name = QStringLiteral("xwindow_%1").arg(step);
    save_snapshot(seen, snapshot_dir(), name);
    const int allowed = seen.width() * seen.height() / 1000;
    if (d.pixels > allowed) {
      save_snapshot(fresh, snapshot_dir(), name + QStringLiteral("_fresh"));
      save_snapshot(d.marks, snapshot_dir(), name + QStringLiteral("_diff"));
    }
    EXPECT_EQ(seen.size(), window->size()) << step.toStdString();
    EXPECT_LE(d.pixels, allowed) << step.toStdString() << ": " << d.pixels << " stale pixels in ("
                                 << d.where.x() << "," << d.where.y() << " " << d.where.width() << "x"
                                 << d.where.height() << "), see " << name.toStdString() << "_diff.png";
    window->stage()->start_frames();
  }

  // Runs xdotool with these arguments.
  static void xdotool(const QStringList& args) {
    QProcess x;
    x.start("xdotool", args);
    ASSERT_TRUE(x.waitForFinished(5000));
  }

  TestGame t;
  QTemporaryDir settings_dir;
  QSettings settings{settings_dir.filePath("lingfu.conf"), QSettings::IniFormat};
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

TEST_F(RealWindowTest, AShortPlayLeavesNoStalePixel) {
  // Fitted to the laptop-sized screen, frame and all.
  const QRect free_area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(free_area.contains(window->frameGeometry())) << "the window reaches past the screen";
  expect_clean("main");

  xclick(main->shop_button());
  auto* shop = qobject_cast<ShopScreen*>(main->work_panel()->screen());
  ASSERT_NE(shop, nullptr) << "the shop did not open";
  xclick(shop->tab_button(ShopScreen::kGongfaTab));
  ASSERT_NE(shop->gongfa_page(), nullptr);
  QVector<GongfaCard*> cards;
  for (GongfaCard* c : shop->gongfa_page()->cards())
    if (!c->isHidden()) cards.append(c);
  ASSERT_FALSE(cards.isEmpty());
  xclick(cards[0]->buy_button());
  EXPECT_TRUE(cards[0]->is_sold()) << "the purchase did not go through";
  pause(AlertBox::kShowMs + AlertBox::kHoldMs + AlertBox::kHideMs + 300);  // the alert comes and goes
  expect_clean("shop_bought");

  xclick(main->work_panel()->close_button());
  EXPECT_FALSE(main->work_panel()->isVisible());
  expect_clean("shop_closed");

  xclick(main->xiulian_panel()->progress_button());
  auto* path = qobject_cast<xiulian_main*>(main->work_panel()->screen());
  ASSERT_NE(path, nullptr) << "the path screen did not open";
  xclick(path->yuansu_button());
  QPointer<yuansu_main_info> affinity = window->stage()->findChild<yuansu_main_info*>();
  ASSERT_FALSE(affinity.isNull()) << "the affinity window did not open";
  expect_clean("affinity");
  xclick(affinity->close_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(affinity.isNull()) << "the affinity window's close button does not close it";
  xclick(main->work_panel()->close_button());

  pause(3200);  // the panel ticks, the sky drifts
  expect_clean("ticked");

  window->resize(360, 640);
  pause(600);
  expect_clean("resized");
  EXPECT_EQ(settings.value(GameWindow::kSizeKey).toSize(), window->size());
}

// Strokes drawn by a real pointer over the drifting clouds: while the button is held the
// window repaints only the paper and, once a frame, the labels; nothing stale may remain.
TEST_F(RealWindowTest, StrokesDrawnByHandLeaveNoStalePixel) {
  // Enough spirit energy to open the crafting screen, and level-1 tools.
  auto g = std::make_shared<Gongfa>(t.game->saves());
  g->create_gongfa_by_level(1);
  g->gongfa_site = QStringLiteral("bag");
  t.game->bag.has_gongfa_info.append(g->gongfa_save_name);
  ASSERT_TRUE(t.game->player.select_xiulian_gongfa(g));
  g->gongfa_curr_total_num = 5000;
  t.game->bag.zhiju_pen["l1"] = {1000};
  t.game->bag.zhiju_l1["paper"] = 3;
  t.game->bag.zhiju_l1["jin"] = 1000;

  xclick(main->zhifu_button());
  ZhifuScreen* zhifu = window->stage()->findChild<ZhifuScreen*>();
  ASSERT_NE(zhifu, nullptr) << "the crafting screen did not open";
  pause(ZhifuScreen::kSlideMs + 200);
  for (const QString name : {QStringLiteral("一级符笔"), QStringLiteral("金灵液：一级"), QStringLiteral("一级符纸")}) {
    // Using a tool rebuilds the cards: each is looked up anew.
    shop_zhiju_packed* card = nullptr;
    for (shop_zhiju_packed* c : zhifu->tools()->panel()->cards())
      if (c->record().data_name == name) card = c;
    ASSERT_NE(card, nullptr) << "no card " << name.toStdString();
    zhifu->tools()->panel()->scroll_area()->ensureWidgetVisible(card, 0, 40);
    pause(100);
    xclick(card->use_button());
  }
  xclick(zhifu->right_arrow());
  pause(ZhifuScreen::kSlideMs + 200);
  ASSERT_EQ(zhifu->strip_offset(), -ZhifuScreen::kPaneWidth);
  expect_clean("canvas");

  // Two zigzags, the second checked while the button is still held.
  PaperView* paper = zhifu->draw()->paper_view();
  const auto screen_at = [&](double x, double y) {
    const QPointF on_stage = QPointF(paper->mapTo(window->stage(), QPoint(0, 0))) + QPointF(x, y);
    return window->viewport()->mapToGlobal(window->mapFromScene(on_stage));
  };
  const auto stroke = [&](double y0, bool release) {
    QPoint p = screen_at(80, y0);
    xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "mousedown", "1"});
    for (int i = 1; i <= 40; ++i) {
      p = screen_at(80 + i * 25, y0 + (i % 2) * 60);
      xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
      pause(10);
    }
    if (release) xdotool({"mouseup", "1"});
    pause(300);
  };
  stroke(200, true);
  EXPECT_GT(zhifu->draw()->canvas().wait_zhuling_num, 0) << "the pointer drew nothing";
  expect_clean("stroke");
  stroke(900, false);
  expect_clean("stroke_held");
  xdotool({"mouseup", "1"});
  pause(300);
  expect_clean("strokes");
}

// A finger drag through the opened stones: while it moves the list shows pictures of its
// cards, laid where the cards stand; when it settles the cards are back. Neither leaves a
// stale pixel in the window.
TEST_F(RealWindowTest, DraggingTheStoneListLeavesNoStalePixel) {
  add_opened_stones(*t.game, 300, 1000, 4, 8);
  xclick(main->bag_button());
  auto* bag = qobject_cast<BagScreen*>(main->work_panel()->screen());
  ASSERT_NE(bag, nullptr) << "the bag did not open";
  RecyclerList* list = bag->lingshi_page()->scroll_area();
  ASSERT_TRUE(list->isVisible());
  expect_clean("stones");

  // The sky stands still meanwhile, so that only the list can differ.
  window->stage()->stop_frames();
  const QPoint from = window->viewport()->mapToGlobal(point_in_view(list->viewport()));
  xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
  for (int i = 1; i <= 12; ++i) {
    xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y() - i * 15)});
    pause(20);
  }
  pause(60);
  EXPECT_GT(list->verticalScrollBar()->value(), 0) << "the drag did not scroll";
  EXPECT_TRUE(list->moving());
  const auto grab = [&] { return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(); };
  const QImage moving = grab();
  save_snapshot(moving, snapshot_dir(), QStringLiteral("xwindow_stones_moving"));
  xdotool({"mouseup", "1"});
  pause(RecyclerList::kSettleMs + 300);
  EXPECT_FALSE(list->moving());
  // The pictures stood where the cards stand now, to within a device pixel (a picture is laid
  // at whole device pixels, a card at the scale's fractions, so edges step by one when the
  // list settles): compared at a third of the size, the moving frame is the settled one.
  const auto small = [](const QImage& i) { return i.scaled(i.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
  const QImage settled = grab();
  save_snapshot(settled, snapshot_dir(), QStringLiteral("xwindow_stones_settled"));
  const PictureDiff d = compare_pictures(small(moving), small(settled), 48);
  const int allowed = moving.width() * moving.height() / 9 / 50;
  if (d.pixels >= allowed) save_snapshot(d.marks, snapshot_dir(), QStringLiteral("xwindow_stones_moving_diff"));
  EXPECT_LT(d.pixels, allowed)
      << d.pixels << " pixels differ between the moving and the settled list";
  window->stage()->start_frames();
  expect_clean("stones_dragged");
}

}  // namespace
}  // namespace lingfu::testing
