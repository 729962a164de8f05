#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <cmath>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "platform/settings_file.h"
#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"
#include "core/tools/elements.h"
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
#include "core/crafting/forming.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/recipe_pane.h"
#include "ui/crafting/select_control.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/style.h"
#include "window_picture.h"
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
    expect_as_fresh(seen, *window, QStringLiteral("xwindow_%1").arg(step));
    window->stage()->start_frames();
  }

  // Runs xdotool with these arguments.
  static void xdotool(const QStringList& args) {
    QProcess x;
    x.start("xdotool", args);
    ASSERT_TRUE(x.waitForFinished(5000));
  }

  // Enough spirit energy to open the crafting screen and level-1 tools, each chosen by a
  // real click; then the canvas. nullptr (and a failure) when something did not open.
  ZhifuScreen* open_canvas_with_jin() {
    auto g = std::make_shared<Gongfa>(t.game->saves());
    g->create_gongfa_by_level(1);
    g->gongfa_site = QStringLiteral("bag");
    t.game->bag.has_gongfa_info.append(g->gongfa_save_name);
    EXPECT_TRUE(t.game->player.select_xiulian_gongfa(g));
    g->gongfa_curr_total_num = 5000;
    t.game->bag.zhiju_pen["l1"] = {1000};
    t.game->bag.zhiju_l1["paper"] = 3;
    t.game->bag.zhiju_l1["jin"] = 1000;

    xclick(main->zhifu_button());
    ZhifuScreen* zhifu = window->stage()->findChild<ZhifuScreen*>();
    if (!zhifu) {
      ADD_FAILURE() << "the crafting screen did not open";
      return nullptr;
    }
    pause(ZhifuScreen::kSlideMs + 200);
    for (const QString& name : {QStringLiteral("一级符笔"), QStringLiteral("金灵液：一级"), QStringLiteral("一级符纸")}) {
      // Using a tool rebuilds the cards: each is looked up anew.
      shop_zhiju_packed* card = nullptr;
      for (shop_zhiju_packed* c : zhifu->tools()->panel()->cards())
        if (c->record().data_name == name) card = c;
      if (!card) {
        ADD_FAILURE() << "no card " << name.toStdString();
        return nullptr;
      }
      zhifu->tools()->panel()->scroll_area()->ensureWidgetVisible(card, 0, 40);
      pause(100);
      xclick(card->use_button());
    }
    xclick(zhifu->right_arrow());
    pause(ZhifuScreen::kSlideMs + 200);
    EXPECT_EQ(zhifu->strip_offset(), -ZhifuScreen::kPaneWidth);
    return zhifu;
  }
  // Where a point of the paper (paper pixels) is on the X screen.
  QPoint paper_on_screen(ZhifuScreen* zhifu, double x, double y) {
    PaperView* paper = zhifu->draw()->paper_view();
    const QPointF on_stage = QPointF(paper->mapTo(window->stage(), QPoint(0, 0))) + QPointF(x, y);
    return window->viewport()->mapToGlobal(window->mapFromScene(on_stage));
  }

  TestGame t;
  QTemporaryDir settings_dir;
  SettingsFile settings{settings_dir.filePath("lingfu.conf")};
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
  EXPECT_EQ(settings.size(GameWindow::kSizeKey), window->size());
}

// The sky's steps go to the X server straight from the window's own shared picture, under a
// clip of the runs that changed. After seconds of drift, with the shop's sheet open over it,
// and after the window was hidden and shown again (the backing store lags behind what was
// pushed), the server holds what a fresh drawing shows.
TEST_F(RealWindowTest, TheSkyPushedStraightToTheServerLeavesNoStalePixel) {
  main->second_timer().stop();  // nothing but the sky changes
  window->resize(300, 640);  // the canvas at whole pixels, all of the window on the screen
  pause(400);
  // (A widget repainted after a hover may leave a pixel of its edge unlike a fresh drawing,
  // pushes or not: expect_as_fresh allows that much. A stale cloud edge is thousands.)
  const auto expect_clean_now = [&](const QString& name) {
    window->stage()->stop_frames();
    pause(250);
    expect_as_fresh(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(), *window, name);
    window->stage()->start_frames();
  };
  const qint64 steps = window->pushed().steps;
  pause(1500);
  ASSERT_TRUE(window->pushes_to_x()) << "the X server takes no pushes";
  EXPECT_GE(window->pushed().steps - steps, 10);
  expect_clean_now(QStringLiteral("xwindow_sky_pushed"));

  xclick(main->shop_button());
  pause(1500);
  expect_clean_now(QStringLiteral("xwindow_sky_pushed_shop"));

  // Another window over part of it, gone again: the server asks for what it covered.
  xclick(main->work_panel()->close_button());
  pause(1500);
  {
    QWidget over(nullptr, Qt::ToolTip);
    over.setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), QSize(window->width(), window->height() / 2)));
    over.show();
    pause(400);
  }
  pause(400);
  expect_clean_now(QStringLiteral("xwindow_sky_pushed_uncovered"));
  // Away and back: the window manager maps it again.
  xdotool({"windowunmap", "--sync", QString::number(window->winId())});
  pause(300);
  xdotool({"windowmap", "--sync", QString::number(window->winId())});
  pause(600);
  expect_clean_now(QStringLiteral("xwindow_sky_pushed_mapped_again"));
}

// Strokes drawn by a real pointer over the drifting clouds: while the button is held the
// window repaints only the paper and, once a frame, the labels; nothing stale may remain.
TEST_F(RealWindowTest, StrokesDrawnByHandLeaveNoStalePixel) {
  ZhifuScreen* zhifu = open_canvas_with_jin();
  ASSERT_NE(zhifu, nullptr);
  expect_clean("canvas");

  // Two zigzags, the second checked while the button is still held.
  const auto screen_at = [&](double x, double y) { return paper_on_screen(zhifu, x, y); };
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

// A quick stroke: 31 pointer events 12 ms apart, all of them waiting in the X queue while the
// game is busy, are 31 points; infused and formed, the talisman's picture holds the line, and
// the recipe pane shows that picture on the made talisman's button.
TEST_F(RealWindowTest, AQuickStrokeKeepsEveryPointAndTheMadeTalismanShowsItsPicture) {
  ZhifuScreen* zhifu = open_canvas_with_jin();
  ASSERT_NE(zhifu, nullptr);
  const auto at = [&](int i) { return paper_on_screen(zhifu, 100 + i * 32, 400 + (i % 2) * 150); };
  const auto arg = [](int v) { return QString::number(v); };
  xdotool({"mousemove", "--sync", arg(at(0).x()), arg(at(0).y()), "mousedown", "1"});
  pause(100);
  QStringList moves;
  for (int i = 1; i <= 30; ++i) moves << "mousemove" << "--sync" << arg(at(i).x()) << arg(at(i).y()) << "sleep" << "0.012";
  // The game's thread waits meanwhile: the moves reach it together.
  xdotool(moves);
  pause(300);
  xdotool({"mouseup", "1"});
  pause(300);
  DrawCanvas& canvas = zhifu->draw()->canvas();
  ASSERT_EQ(canvas.strokes().size(), 1u);
  EXPECT_EQ(canvas.strokes().front().line.line_points.size(), 31u) << "pointer events were merged";
  EXPECT_EQ(canvas.wait_zhuling_num, 31);

  canvas.real_start_zhuling();
  for (int i = 0; i < 100 && canvas.start_zhuling; ++i) pause(50);
  ASSERT_FALSE(canvas.start_zhuling);
  const QImage drawn = canvas.paper();
  const Forming::Result formed = Forming::build(t.game->io, t.game->fuzhuan_store, t.game->global, canvas,
                                                QStringLiteral("金气符"), Forming::kFullSuccess);
  ASSERT_NE(formed.made, nullptr) << formed.message.toStdString();
  // The picture holds the line between the points, not only the points.
  const QImage picture = t.game->fuzhuan_store.load_picture(*formed.made);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
  const auto& points = formed.made->fuzhuan_all_line_info.front().line_points;
  ASSERT_EQ(points.size(), 31u);
  int bare = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    bare += picture.pixelColor(((points[i] + points[i + 1]) / 2).toPoint()) == DrawCanvas::kPaperColor;
  EXPECT_EQ(bare, 0) << "gaps in the formed picture where the screen showed a line";
  save_snapshot(picture, snapshot_dir(), QStringLiteral("xwindow_quick_stroke_picture"));

  t.game->bag.has_fuzhuan_info.append(Fuzhuan_data::get_fuzhuan_data_by_real_name(QStringLiteral("金气符"))->fnn);
  xclick(zhifu->right_arrow());
  pause(ZhifuScreen::kSlideMs + 200);
  show_has_fuzhuan_control* recipes = zhifu->recipes();
  xclick(recipes->recipe_button(QStringLiteral("金气符")));
  ASSERT_EQ(recipes->made_buttons().size(), 1);
  QPushButton* made = recipes->made_buttons().front();
  EXPECT_TRUE(made->isVisible());
  EXPECT_FALSE(made->icon().isNull()) << "the made talisman shows no picture";
  EXPECT_EQ(made->text(), QStringLiteral("金气符·极品\n已有：1"));
  expect_clean("recipe_made");
}

// A finger drag through the opened stones: while it moves the list shows pictures of its
// cards, laid where the cards stand; when it settles the cards are back. Neither leaves a
// stale pixel in the window.
// WCAG's relative luminance of a colour, and the contrast ratio of two.
double contrast(const QColor& a, const QColor& b) {
  const auto lum = [](const QColor& c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The screen as the X server shows it, taken as a screenshot tool takes it (imagemagick's
// import; the server's own picture where it is missing), kept among the snapshots.
QImage screenshot(const QString& name) {
  const QString path = snapshot_dir() + QLatin1Char('/') + name + QStringLiteral(".png");
  QDir().mkpath(snapshot_dir());
  if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
    QProcess import;
    import.start(QStringLiteral("import"), {"-window", "root", path});
    if (import.waitForFinished(10000) && import.exitCode() == 0) return QImage(path).convertToFormat(QImage::Format_RGB32);
  }
  const QImage root = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  root.save(path);
  return root;
}

// Every ink drawn by hand at the default brush stands out from the paper on the real screen,
// and the energy bar's text reads once infusion took more than the techniques hold.
TEST_F(RealWindowTest, InksAndTheEnergyTextReadOnTheRealScreen) {
  auto g = std::make_shared<Gongfa>(t.game->saves());
  g->create_gongfa_by_level(1);
  g->gongfa_site = QStringLiteral("bag");
  t.game->bag.has_gongfa_info.append(g->gongfa_save_name);
  ASSERT_TRUE(t.game->player.select_xiulian_gongfa(g));
  g->gongfa_curr_total_num = 5065;
  t.game->bag.zhiju_pen["l1"] = {1000};
  t.game->bag.zhiju_l1["paper"] = 3;
  xclick(main->zhifu_button());
  ZhifuScreen* zhifu = window->stage()->findChild<ZhifuScreen*>();
  ASSERT_NE(zhifu, nullptr) << "the crafting screen did not open";
  Global& global = t.game->global;
  ZhijuRecord pen = zhiju_data::get_fubi_info_by_level(1);
  pen.has_num = 1000;
  global.set_select_pen_name(pen.data_name, pen);
  ZhijuRecord paper = zhiju_data::get_fuzhi_info_by_level(1);
  paper.has_num = 3;
  global.set_select_paper_name(paper.data_name, paper);
  xclick(zhifu->right_arrow());
  pause(ZhifuScreen::kSlideMs + 200);
  ASSERT_EQ(global.select_pen, 15);

  PaperView* view = zhifu->draw()->paper_view();
  const auto screen_at = [&](double x, double y) {
    const QPointF on_stage = QPointF(view->mapTo(window->stage(), QPoint(0, 0))) + QPointF(x, y);
    return window->viewport()->mapToGlobal(window->mapFromScene(on_stage));
  };
  const auto y_of = [](const Element& e) { return 150.0 + e.index * 180; };
  for (const Element& e : elements()) {
    for (ZhijuRecord r : zhiju_data::get_zhiju_data_by_level(1)) {
      if (r.ye_name != e.name) continue;
      r.has_num = 1000;
      t.game->bag.zhiju_l1[e.key] = 1000;
      global.set_select_ink_name(r.data_name, color_tool::get_attr_color(e.name), r);
    }
    QPoint p = screen_at(100, y_of(e));
    xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "mousedown", "1"});
    for (int x = 150; x <= 1000; x += 50) {
      p = screen_at(x, y_of(e));
      xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
    }
    xdotool({"mouseup", "1"});
    pause(50);
  }
  ASSERT_EQ(zhifu->draw()->canvas().strokes().size(), 11u);
  window->stage()->stop_frames();
  pause(300);
  // Across each stroke at x, the most visible pixel against the paper.
  const auto expect_readable = [&](const QString& name, double x) {
    const QImage inks = screenshot(name);
    for (const Element& e : elements()) {
      SCOPED_TRACE(name.toStdString() + " " + e.name.toStdString());
      const QPoint far = screen_at(x, y_of(e) + 80);
      const QColor paper_seen = inks.pixelColor(far);
      EXPECT_LT(contrast(paper_seen, DrawCanvas::kPaperColor), 1.1);
      double best = 1;
      for (int y = screen_at(x, y_of(e) - 15).y(); y <= screen_at(x, y_of(e) + 15).y(); ++y)
        best = std::max(best, contrast(inks.pixelColor(far.x(), y), paper_seen));
      EXPECT_GE(best, 3.0);
    }
  };
  expect_readable(QStringLiteral("xwindow_inks"), 600);
  // Burnt into the paper, they read as well: at the press, a point every stroke has (the
  // window may join the moves between).
  DrawCanvas& canvas = zhifu->draw()->canvas();
  canvas.real_start_zhuling();
  while (canvas._on_into_timer_timeout()) {
  }
  pause(300);
  expect_readable(QStringLiteral("xwindow_inks_infused"), 100);
  window->stage()->start_frames();

  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  xclick(bottom->toggle_button());
  ASSERT_TRUE(bottom->expanded());
  // The techniques cultivate as the window runs: the total is taken as it stands.
  const int64_t total = t.game->player.get_max_lingqi();
  t.game->player.player_used_lingqi = total + 3693;
  bottom->show_player_info();
  ASSERT_EQ(bottom->energy_bar()->format(), QStringLiteral("灵气值：-3693/") + QString::number(total));
  window->stage()->stop_frames();
  pause(300);
  const QImage energy = screenshot(QStringLiteral("xwindow_energy_negative"));
  QProgressBar* bar = bottom->energy_bar();
  const QPointF top_left = window->mapFromScene(QPointF(bar->mapTo(window->stage(), QPoint(0, 0))));
  const QPointF bottom_right =
      window->mapFromScene(QPointF(bar->mapTo(window->stage(), QPoint(bar->width(), bar->height()))));
  const QRect seen(window->viewport()->mapToGlobal(top_left.toPoint()),
                   window->viewport()->mapToGlobal(bottom_right.toPoint()));
  const QColor groove = energy.pixelColor(seen.left() + seen.width() / 8, seen.center().y());
  double text = 1;
  for (int y = seen.top() + 3; y < seen.bottom() - 3; ++y)
    for (int x = seen.left() + seen.width() / 4; x < seen.right() - seen.width() / 4; ++x)
      text = std::max(text, contrast(energy.pixelColor(x, y), groove));
  EXPECT_GE(text, 4.5) << "the text on the empty bar";
  window->stage()->start_frames();
}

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
