#include "core/view/gongfa_card_view.h"

#include <gtest/gtest.h>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// A 玄 technique of level 1 and element 水.
GongfaPtr xuan_shui(Game& game) {
  auto g = std::make_shared<Gongfa>(game.saves());
  g->gongfa_level = 1;
  g->gongfa_name = QStringLiteral("玄水咒");
  g->gongfa_attr = QStringLiteral("水");
  g->base_total_num = 1612;
  g->xiulian_xishoulv = 64;
  g->huifu_xishoulv = 74;
  g->tupo_xishoulv = 67;
  g->gongfa_xishou_weizhi_num = 4;
  g->gongfa_tupo_time = 120;
  g->fight_info = QStringLiteral("获得2层水属性亲和");
  return g;
}

TEST(GongfaCardView, ShowsTheTechniquesFigures) {
  TestGame t;
  const GongfaPtr g = xuan_shui(*t.game);
  const GongfaCardView v = gongfa_card_view(g.get(), GongfaCardMode::Shop, t.game->player);
  EXPECT_FALSE(v.sold);
  EXPECT_EQ(v.name, QStringLiteral("玄水咒"));
  EXPECT_EQ(v.stars, 2);
  EXPECT_EQ(v.attr_color, QColor(0, 255, 255));
  EXPECT_EQ(v.base_total, QStringLiteral("1612"));
  EXPECT_EQ(v.tupo_time, QStringLiteral("120s"));
  EXPECT_EQ(v.slot_num, QStringLiteral("4"));
  EXPECT_EQ(v.price, QStringLiteral("售价：二级灵石 × 3"));
  EXPECT_EQ(v.level_label, QStringLiteral("练气功法"));

  g->gongfa_name_changed = QStringLiteral("沧浪诀");
  EXPECT_EQ(gongfa_card_view(g.get(), GongfaCardMode::Shop, t.game->player).name, QStringLiteral("沧浪诀"));
}

TEST(GongfaCardView, EmptyRecordIsTheSoldView) {
  TestGame t;
  Gongfa empty(t.game->saves());
  for (const Gongfa* g : {static_cast<const Gongfa*>(&empty), static_cast<const Gongfa*>(nullptr)}) {
    const GongfaCardView v = gongfa_card_view(g, GongfaCardMode::Shop, t.game->player);
    EXPECT_TRUE(v.sold);
    EXPECT_FALSE(v.show_buy);
    EXPECT_TRUE(v.price.isEmpty());
  }
}

TEST(GongfaCardView, EachModeShowsItsControls) {
  struct Case {
    GongfaCardMode mode;
    bool buy, info, select, level, price, compact_stars, detail;
  };
  // No current technique yet, so a select card offers its control.
  const Case cases[] = {
      {GongfaCardMode::Shop, true, true, false, false, true, true, false},
      {GongfaCardMode::Bag, false, true, false, true, true, true, false},
      {GongfaCardMode::Xiulian, false, false, false, false, true, true, false},
      {GongfaCardMode::Select, false, true, true, false, true, true, false},
      {GongfaCardMode::Detail, false, false, false, false, false, false, true},
  };
  TestGame t;
  const GongfaPtr g = xuan_shui(*t.game);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const GongfaCardView v = gongfa_card_view(g.get(), c.mode, t.game->player);
    EXPECT_EQ(v.show_buy, c.buy);
    EXPECT_EQ(v.show_info_button, c.info);
    EXPECT_EQ(v.show_select, c.select);
    EXPECT_EQ(v.show_level_label, c.level);
    EXPECT_EQ(v.show_price, c.price);
    EXPECT_EQ(v.show_compact_stars, c.compact_stars);
    EXPECT_EQ(v.show_detail_box, c.detail);
  }
}

TEST(GongfaCardView, SelectIsHiddenWhileTheCurrentTechniqueFills) {
  TestGame t;
  PlayerInfo& player = t.game->player;
  const GongfaPtr candidate = xuan_shui(*t.game);
  auto curr = xuan_shui(*t.game);
  curr->gongfa_main_total_num = 2000;
  player.player_curr_gongfa = curr;

  curr->gongfa_curr_total_num = 1999;
  GongfaCardView v = gongfa_card_view(candidate.get(), GongfaCardMode::Select, player);
  EXPECT_FALSE(v.show_select);
  EXPECT_TRUE(v.show_select_wait);  // the player is told why
  curr->gongfa_curr_total_num = 2000;
  v = gongfa_card_view(candidate.get(), GongfaCardMode::Select, player);
  EXPECT_TRUE(v.show_select);
  EXPECT_FALSE(v.show_select_wait);
  // Nowhere else.
  EXPECT_FALSE(gongfa_card_view(candidate.get(), GongfaCardMode::Bag, player).show_select_wait);
}

}  // namespace
}  // namespace lingfu
