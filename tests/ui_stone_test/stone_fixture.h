#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "core/data/made_jielingfu.h"
#include "core/game.h"
#include "core/model/lingshi.h"
#include "support/click.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "support/stones.h"
#include "ui/game_window.h"
#include "ui/main/alert_box.h"
#include "ui/main/main_screen.h"
#include "ui/recycler_list.h"
#include "ui/screen_context.h"
#include "ui/shell.h"
#include "ui/shop/bag_lingshi_page.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/shop_screen.h"
#include "ui/style.h"

namespace lingfu {

// Made talismans of one name, without the made-talisman store.
class FakeMade final : public MadeJielingfu {
 public:
  FakeMade(int64_t n, QString name) : count(n), name_(std::move(name)) {}
  int64_t made_count(const QString& name) const override { return name == name_ ? count : 0; }
  bool use_one_made(const QString& name) override {
    if (name != name_ || count == 0) return false;
    --count;
    ++used;
    return true;
  }
  int64_t count;
  int64_t used = 0;

 private:
  QString name_;
};

// A game with its window shown offscreen, the main screen on it and the clock confirmed.
class StoneUiTest : public ::testing::Test {
 protected:
  StoneUiTest() {
    style::load_game_font();
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    window->show();
  }

  Game& game() { return *tg.game; }
  BagInfo& bag() { return game().bag; }

  // Opened stones of every level, the i-th holding 100 + i energy.
  void add_opened_stones(int n) { testing::add_opened_stones(game(), n, 100, 1, 1); }

  ShopScreen* open_shop(const QString& tab) {
    auto* s = new ShopScreen(services_of(game()));
    main->open_in_work_panel(s);
    click(s->tab_button(tab));
    return s;
  }
  BagLingshiPage* open_bag_stones() {
    auto* s = new BagScreen(services_of(game()));
    main->open_in_work_panel(s);
    click(s->tab_button(BagScreen::kLingshiTab));
    return s->lingshi_page();
  }

  // A press as the player makes it (support/click.h), once the layouts have caught up.
  static void click(QAbstractButton* b) {
    QCoreApplication::processEvents();
    testing::click(b);
  }
  // The slider moved by its keys, one step at a time, as a player nudges it.
  static void slide_to(QSlider* s, int v) {
    ASSERT_TRUE(s->isVisible());
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Home);
    for (int i = s->minimum(); i < v; ++i) QTest::keyClick(s, Qt::Key_Right);
    ASSERT_EQ(s->value(), v);
  }

  void shot(const QString& name) {
    QCoreApplication::processEvents();
    window->shell().alert()->hide();
    EXPECT_TRUE(testing::snapshot(*window, name)) << name.toStdString();
  }

  testing::TestGame tg;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

}  // namespace lingfu
