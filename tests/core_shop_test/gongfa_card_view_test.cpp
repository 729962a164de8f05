/*
 * Checks how a technique record, a card mode and the player's state turn into the values a
 * technique card shows. Each test takes a TestGame, builds records over that game's saves and
 * hands them to gongfa_card_view(), whose result is a plain view to compare field by field. Texts
 * and colours are checked first, then the sold view, then which controls each mode shows. The last
 * test adds the player's current technique, whose fill level decides whether another one can be
 * selected.
 */
#include "core/view/gongfa_card_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// A 玄 technique of level 1 and element 水.
GongfaPtr xuan_shui(Game& game) {
  // The record is filled by hand instead of being drawn, so no random values are used up and the
  // expected figures below stay fixed.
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
  // A level-1 technique is paid in level-2 stones, and its four slots cost three of them.
  EXPECT_EQ(v.price, QStringLiteral("售价：二级灵石 × 3"));
  EXPECT_EQ(v.level_label, QStringLiteral("练气功法"));

  // A changed name takes the place of the original one on the card, while gongfa_name itself stays
  // as it was.
  g->gongfa_name_changed = QStringLiteral("沧浪诀");
  EXPECT_EQ(gongfa_card_view(g.get(), GongfaCardMode::Shop, t.game->player).name, QStringLiteral("沧浪诀"));
}

TEST(GongfaCardView, EmptyRecordIsTheSoldView) {
  TestGame t;
  Gongfa empty(t.game->saves());
  // A record with nothing filled in and a null pointer must give the same sold view. The casts
  // give both entries one type, without which the braced list could not be deduced.
  for (const Gongfa* g : {static_cast<const Gongfa*>(&empty), static_cast<const Gongfa*>(nullptr)}) {
    const GongfaCardView v = gongfa_card_view(g, GongfaCardMode::Shop, t.game->player);
    EXPECT_TRUE(v.sold);
    EXPECT_FALSE(v.show_buy);
    EXPECT_TRUE(v.price.isEmpty());
  }
}

// The card modes as the shop's rules list them: each mode's differences from the base card
// (the base shows the info button and the compact stars, no buy, select, level label or
// detail box). What the rules leave open is not asked.
TEST(GongfaCardView, EachModeDiffersFromTheBaseAsItsRuleSays) {
  // These values index the shown[] array built in the loop below, so the two must keep the same
  // order. A control added to one has to be added at the same place in the other.
  enum Control { kBuy, kInfo, kSelect, kLevel, kCompactStars, kDetail };
  struct Case {
    GongfaCardMode mode;
    const char* rule;
    std::vector<std::pair<Control, bool>> shown;
  };
  const Case cases[] = {
      {GongfaCardMode::Shop, "buy button shown", {{kBuy, true}, {kInfo, true}, {kSelect, false}, {kLevel, false}}},
      {GongfaCardMode::Bag, "buy hidden; a level label shows", {{kBuy, false}, {kLevel, true}, {kInfo, true}}},
      {GongfaCardMode::Xiulian, "info button, buy, select and level label hidden",
       {{kInfo, false}, {kBuy, false}, {kSelect, false}, {kLevel, false}}},
      // No current technique yet: the select button shows.
      {GongfaCardMode::Select, "buy and level label hidden; the select button shown",
       {{kBuy, false}, {kLevel, false}, {kSelect, true}, {kInfo, true}}},
      {GongfaCardMode::Detail, "buy, info button and the compact star row hidden, the detail box shown",
       {{kBuy, false}, {kInfo, false}, {kCompactStars, false}, {kDetail, true}}},
  };
  TestGame t;
  const GongfaPtr g = xuan_shui(*t.game);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const GongfaCardView v = gongfa_card_view(g.get(), c.mode, t.game->player);
    const bool shown[] = {v.show_buy, v.show_info_button, v.show_select, v.show_level_label,
                          v.show_compact_stars, v.show_detail_box};
    // Controls that a case does not list go unchecked here: the Bag case, for example, says
    // nothing about kSelect.
    for (const auto& [control, want] : c.shown) EXPECT_EQ(shown[control], want) << "control " << control;
    // The detail box and the compact stars trade places in Detail mode alone, so every other mode
    // is held to the base state for both.
    if (c.mode != GongfaCardMode::Detail) {
      EXPECT_FALSE(v.show_detail_box);
      EXPECT_TRUE(v.show_compact_stars);
    }
  }
  // The bag's level label, as the rules give it for a level-1 technique.
  EXPECT_EQ(gongfa_card_view(g.get(), GongfaCardMode::Bag, t.game->player).level_label, QStringLiteral("练气功法"));
}

TEST(GongfaCardView, SelectIsHiddenWhileTheCurrentTechniqueFills) {
  TestGame t;
  PlayerInfo& player = t.game->player;
  const GongfaPtr candidate = xuan_shui(*t.game);
  auto curr = xuan_shui(*t.game);
  curr->gongfa_main_total_num = 2000;
  player.player_curr_gongfa = curr;

  // One short of the total of 2000, so the current technique still counts as filling; at exactly
  // 2000 it is full and selecting opens up.
  curr->gongfa_curr_total_num = 1999;
  GongfaCardView v = gongfa_card_view(candidate.get(), GongfaCardMode::Select, player);
  EXPECT_FALSE(v.show_select);
  EXPECT_TRUE(v.show_select_wait);  // the player is told why
  curr->gongfa_curr_total_num = 2000;
  // The view is a snapshot taken at the call, so it has to be built again after the record
  // changes.
  v = gongfa_card_view(candidate.get(), GongfaCardMode::Select, player);
  EXPECT_TRUE(v.show_select);
  EXPECT_FALSE(v.show_select_wait);
  // Nowhere else.
  EXPECT_FALSE(gongfa_card_view(candidate.get(), GongfaCardMode::Bag, player).show_select_wait);
}

}  // namespace
}  // namespace lingfu
