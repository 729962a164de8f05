#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "support/click.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/screen_context.h"
#include "ui/shell.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"

namespace lingfu {

using testing::click;

// Grade draws of a technique: the lowest value that gives each grade.
inline constexpr int64_t kHuang = 0;   // 3 slots
inline constexpr int64_t kXuan = 381;  // 4 slots
inline constexpr int64_t kDi = 451;    // 5 slots
inline constexpr int64_t kTian = 496;  // 6 slots

// A game over a temporary directory, its window shown offscreen with the main screen, and the
// shop or the bag opened into the work panel as the player opens them.
class ShopUiTest : public ::testing::Test {
 protected:
  ShopUiTest() {
    style::load_game_font();
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    window->show();
  }

  Game& game() { return *tg.game; }
  ShopInfo& shop() { return game().shop; }
  BagInfo& bag() { return game().bag; }

  ShopScreen* open_shop() {
    auto* s = new ShopScreen(services_of(game()));
    main->open_in_work_panel(s);
    return s;
  }
  BagScreen* open_bag() {
    auto* s = new BagScreen(services_of(game()));
    main->open_in_work_panel(s);
    return s;
  }
  // The shop opened and its technique tab pressed.
  ShopGongfaPage* open_gongfa_tab() {
    ShopScreen* s = open_shop();
    click(s->tab_button(ShopScreen::kGongfaTab));
    return s->gongfa_page();
  }

  // The next generated technique: grade by draw value, element by position (金 ... 灭).
  void next_gongfa(int64_t grade_draw, int64_t element = 0) {
    tg.random.push(grade_draw);
    tg.random.push(element);
    tg.random.push(1 + next_name_++);  // save-name draw
  }

  const QString& alert() { return game().bus.show_alert_info; }

  // The picture the player would see: pending layouts run first, as the event loop runs them
  // before it paints.
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::snapshot(*window, name)) << name.toStdString();
  }

  testing::TestGame tg;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  int next_name_ = 0;
};

// The label under `root` whose text is `text`, or nullptr.
inline QLabel* find_label(QWidget* root, const QString& text) {
  for (QLabel* l : root->findChildren<QLabel*>())
    if (l->text() == text) return l;
  return nullptr;
}

// The cards of a shop page that show, in shelf order.
inline QVector<GongfaCard*> shown_cards(const ShopGongfaPage* page) {
  QVector<GongfaCard*> out;
  for (GongfaCard* c : page->cards())
    if (!c->isHidden()) out.append(c);
  return out;
}

}  // namespace lingfu
