#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "support/snapshot.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/recipe_pane.h"
#include "ui/crafting/select_control.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

// The game in its window with the main screen; the crafting screen opened by its button. Every
// press and every stroke goes to the view's viewport at the place the player would touch, so
// what shows there must be what takes it.
class CraftingUiTest : public CultivationFixture {
 protected:
  CraftingUiTest() : CultivationFixture(true) {
    style::load_game_font();
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
    open_window();
  }
  ~CraftingUiTest() override { close_window(); }

  void open_window() {
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    window->show();
    QCoreApplication::processEvents();
  }
  void close_window() {
    window.reset();
    main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QPoint window_point(QWidget* w, QPointF local) {
    const QPointF on_stage = QPointF(w->mapTo(window->stage(), QPoint(0, 0))) + local;
    return window->mapFromScene(on_stage);
  }

  // Through the window, only on what shows, is enabled and is on top at its middle.
  void press(QAbstractButton* b) {
    QCoreApplication::processEvents();
    testing::click(b);
  }

  // Pointer events on the viewport at paper pixels of the canvas.
  void mouse(QEvent::Type type, QPointF paper_pos) {
    PaperView* view = zhifu->draw()->paper_view();
    const QPoint at = window_point(view, paper_pos);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), window->viewport()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(window->viewport(), &e);
  }
  // One stroke of n events along a zigzag inside the paper, from its top left.
  void draw_stroke(int n, double y0) {
    const auto at = [&](int i) { return QPointF(60 + (i % 300) * 3.5, y0 + (i / 300) * 40 + (i % 2) * 6); };
    mouse(QEvent::MouseButtonPress, at(0));
    for (int i = 1; i < n; ++i) mouse(QEvent::MouseMove, at(i));
    mouse(QEvent::MouseButtonRelease, at(n - 1));
  }

  void open_zhifu() {
    press(main->zhifu_button());
    zhifu = window->stage()->findChild<ZhifuScreen*>();
    ASSERT_NE(zhifu, nullptr);
    settle();
  }
  // Slides finished and layouts done.
  void settle() {
    QTRY_COMPARE_WITH_TIMEOUT(zhifu->strip()->x(), zhifu->strip_offset(), ZhifuScreen::kSlideMs + 2000);
    QCoreApplication::processEvents();
  }
  void left() {
    press(zhifu->left_arrow());
    settle();
  }
  void right() {
    press(zhifu->right_arrow());
    settle();
  }
  // Energy to spare, a level-1 pen, 1000 units of 金 ink and `sheets` level-1 papers, each
  // chosen on the tool pane; then the canvas.
  void ready_to_draw_jin(int64_t sheets) {
    placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
    bag().zhiju_pen["l1"] = {1000};
    bag().zhiju_l1["paper"] = sheets;
    bag().zhiju_l1["jin"] = 1000;
    open_zhifu();
    use(QStringLiteral("一级符笔"));
    use(QStringLiteral("金灵液：一级"));
    use(QStringLiteral("一级符纸"));
    right();
  }
  shop_zhiju_packed* card(const QString& name) {
    draw_zhiju_panel* panel = zhifu->tools()->panel();
    for (shop_zhiju_packed* c : panel->cards()) {
      if (c->record().data_name == name) {
        panel->scroll_area()->ensureWidgetVisible(c, 0, 40);
        QCoreApplication::processEvents();
        return c;
      }
    }
    ADD_FAILURE() << "no card " << name.toStdString();
    return nullptr;
  }
  void use(const QString& name) { press(card(name)->use_button()); }
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::snapshot(*window, name)) << name.toStdString();
  }
  // The bars a pane shows: one per row of a composition or comparison.
  static int shown_bars(QWidget* pane) {
    QCoreApplication::processEvents();
    int n = 0;
    for (QProgressBar* b : pane->findChildren<QProgressBar*>())
      if (b->isVisibleTo(pane)) ++n;
    return n;
  }
  DrawCanvas& canvas() { return zhifu->draw()->canvas(); }
  BagInfo& bag() { return game().bag; }

  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  ZhifuScreen* zhifu = nullptr;
};

}  // namespace lingfu
