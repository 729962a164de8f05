#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "core/model/gongfa.h"
#include "core/model/lingshi.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "ui/style.h"

namespace lingfu {

// Grade draws of a technique: the lowest value that gives each grade.
inline constexpr int64_t kHuang = 0;   // 3 slots, 110 breakthrough ticks
inline constexpr int64_t kXuan = 381;  // 4 slots
inline constexpr int64_t kDi = 451;    // 5 slots
inline constexpr int64_t kTian = 496;  // 6 slots, 140 breakthrough ticks

class UiCultivationTest : public ::testing::Test {
 protected:
  UiCultivationTest() {
    style::load_game_font();
    tg.confirm_clock();
  }

  Game& game() { return *tg.game; }
  PlayerInfo& player() { return tg.game->player; }

  // A bought technique of a level and grade, in the bag. `element` indexes 金 ... 灭.
  GongfaPtr bought_gongfa(int64_t level, int64_t grade_draw, int64_t element = 0) {
    tg.random.push(grade_draw);
    tg.random.push(element);
    tg.random.push(1 + next_name_++);  // save-name draw
    auto g = std::make_shared<Gongfa>(game());
    g->create_gongfa_by_level(level);
    g->gongfa_site = QStringLiteral("bag");
    g->save_gongfa_info();
    game().bag.has_gongfa_info.append(g->gongfa_save_name);
    game().bag.save_bag_info();
    return g;
  }
  // A technique placed for the next realm, as a realm advance places it.
  GongfaPtr placed_gongfa(int64_t level, int64_t grade_draw, int64_t element = 0) {
    GongfaPtr g = bought_gongfa(level, grade_draw, element);
    EXPECT_TRUE(player().select_xiulian_gongfa(g));
    return g;
  }
  // Places techniques of levels 1..n, each full, the last one left as it is.
  GongfaPtr climb_to(int64_t realm, int64_t grade_draw = kHuang) {
    GongfaPtr g;
    for (int64_t l = 1; l <= realm; ++l) {
      if (g) fill(*g);
      g = placed_gongfa(l, grade_draw, l % 11);
    }
    return g;
  }
  // An unsealed stone in the bag; `r` picks tier and content (0: tier 1, p 80).
  LingshiPtr opened_stone(int64_t level, int64_t r = 0) {
    tg.random.push(r);
    tg.random.push(99 + next_name_++);  // save-name draw
    auto s = std::make_shared<Lingshi>(game(), level);
    s->open_lingshi();
    game().bag.lingshi_has_open.push_back(s);
    game().bag.save_bag_info();
    return s;
  }
  // Past the breakthrough, still filling.
  static void past_tupo(Gongfa& g) {
    g.gongfa_tupo_time_used = g.gongfa_tupo_time;
    g.gongfa_main_total_num = g.base_total_num + g.added_total_num;
  }
  static void fill(Gongfa& g) {
    past_tupo(g);
    g.gongfa_curr_total_num = g.gongfa_main_total_num;
  }
  // Tells the screens the player changed, as a cultivation step does.
  void changed() { emit player().player_info_changed(); }

  testing::TestGame tg;
  int next_name_ = 0;
};

inline void shot(QWidget* w, const QString& name) { EXPECT_TRUE(testing::snapshot(w, name)) << name.toStdString(); }

inline QString bar_text(const QProgressBar* bar) { return bar->format().replace(QStringLiteral("%%"), QStringLiteral("%")); }

// The widget of a type under `root` whose text is `text`, or nullptr.
template <typename W>
W* find_text(QWidget* root, const QString& text) {
  for (W* w : root->findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

}  // namespace lingfu
