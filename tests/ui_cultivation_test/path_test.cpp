/*
 * Checks the path screen, where the player sees the realms reached and picks the technique for the
 * next one, and the card that describes a single realm. The screen follows the player's level: a
 * card for each level reached, and an offer drawn from the bag for the level above. Choosing moves
 * a technique from the bag to the player and shifts both lists. The last tests look at the realm
 * card itself, first redrawn by hand and then by its timer, which runs on the game clock and not
 * on the tick.
 */
#include <QCoreApplication>
#include <QScrollArea>

#include "core/flow/xiulian_tick.h"
#include "ui/cultivation/xiulian_info_packed.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/screen_context.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/widgets/xiulian_widgets.h"
#include "ui_cultivation_fixture.h"

namespace lingfu {
namespace {

using PathTest = UiCultivationTest;

// The path screen where the work panel puts it.
struct ShownPath : OnStage<xiulian_main> {
  explicit ShownPath(Game& game) : OnStage(game, {70, 270, 1360, 2880}) {}
  xiulian_main& path = widget;
};

// deleteLater() only posts an event, and a test does not return to the event loop by itself. The
// null receiver delivers pending deletions for every object.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(PathTest, NewPlayerWithoutTechniqueSeesTheEmptyOffer) {
  ShownPath s(game());
  xiulian_main& p = s.path;
  EXPECT_EQ(p.heading()->text(), QStringLiteral("当前境界：凡人"));
  EXPECT_TRUE(p.realm_cards().isEmpty());
  EXPECT_EQ(p.select_title()->text(), QStringLiteral("练气功法"));
  EXPECT_TRUE(p.candidate_cards().isEmpty());
  // The empty text names the realm on offer, one above the current one, so a mortal is pointed to
  // 练气.
  EXPECT_EQ(p.empty_label()->text(), QStringLiteral("无练气功法\n购买后显示"));
  EXPECT_FALSE(p.empty_label()->isHidden());
  shot(&p, QStringLiteral("xiulian_main_new_player"));
}

TEST_F(PathTest, OnlyTechniquesOfTheNextLevelAreOfferedInBagOrder) {
  // Levels 2 and 3 are mixed in between the two level 1 techniques, so the test covers the filter
  // and the order together. The two matches also differ in grade, which must not rearrange them.
  GongfaPtr l2 = bought_gongfa(2, kHuang);
  GongfaPtr a = bought_gongfa(1, kXuan, 1);
  bought_gongfa(3, kHuang);
  GongfaPtr b = bought_gongfa(1, kTian, 9);
  ShownPath s(game());
  const QList<GongfaCard*> cards = s.path.candidate_cards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->gongfa()->gongfa_save_name, a->gongfa_save_name);
  EXPECT_EQ(cards[1]->gongfa()->gongfa_save_name, b->gongfa_save_name);
  EXPECT_EQ(cards[0]->mode(), GongfaCardMode::Select);
  EXPECT_TRUE(s.path.empty_label()->isHidden());
  // A new player may choose at once.
  EXPECT_FALSE(cards[0]->select_button()->isHidden());
  shot(&s.path, QStringLiteral("xiulian_main_offer"));
}

TEST_F(PathTest, SelectWaitsForTheCurrentTechniqueThenAdvancesTheRealm) {
  GongfaPtr first = placed_gongfa(1, kHuang, 2);
  GongfaPtr next = bought_gongfa(2, kDi, 4);
  ShownPath s(game());
  xiulian_main& p = s.path;
  EXPECT_EQ(p.heading()->text(), QStringLiteral("当前境界：练气"));
  EXPECT_EQ(p.select_title()->text(), QStringLiteral("筑基功法"));
  ASSERT_EQ(p.candidate_cards().size(), 1);
  GongfaCard* card = p.candidate_cards()[0];
  // The technique is offered already, but its button stays hidden until the current one is full.
  EXPECT_TRUE(card->select_button()->isHidden());  // still filling

  // Filling writes to the technique silently; changed() is what makes the screen look again. The
  // card pointer is used afterwards, so the refresh has to update the card in place.
  fill(*first);
  changed();
  ASSERT_FALSE(card->select_button()->isHidden());
  testing::click(card->select_button());
  // The chosen technique leaves the offer, so its card may be destroyed here; card must not be
  // used from this point on.
  flush_deletes();

  EXPECT_EQ(player().player_curr_level, 2);
  EXPECT_EQ(player().player_curr_gongfa->gongfa_save_name, next->gongfa_save_name);
  // The technique has one owner at a time: once it is the player's current one it is no longer in
  // the bag.
  EXPECT_FALSE(game().bag.has_gongfa_info.contains(next->gongfa_save_name));
  EXPECT_EQ(p.heading()->text(), QStringLiteral("当前境界：筑基"));
  EXPECT_EQ(p.select_title()->text(), QStringLiteral("金丹功法"));
  EXPECT_TRUE(p.candidate_cards().isEmpty());
  EXPECT_EQ(p.empty_label()->text(), QStringLiteral("无金丹功法\n购买后显示"));
  const QList<xiulian_info_packed*> cards = p.realm_cards();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->realm_label()->text(), QStringLiteral("练气"));
  EXPECT_EQ(cards[1]->realm_label()->text(), QStringLiteral("筑基"));
  EXPECT_EQ(cards[0]->status_label()->text(), QStringLiteral("已完成修炼"));
  EXPECT_EQ(cards[1]->status_label()->text(), QStringLiteral("当前状态：突破中"));
  shot(&p, QStringLiteral("xiulian_main_two_realms"));
}

TEST_F(PathTest, AtDaluTheOfferIsForShengrenAndThereIsNone) {
  climb_to(12);
  // A level 12 technique in the bag must not appear: at level 12 the offer looks for the level
  // above, and the bag holds none.
  bought_gongfa(12, kHuang);
  ShownPath s(game());
  EXPECT_EQ(s.path.heading()->text(), QStringLiteral("当前境界：大罗"));
  EXPECT_EQ(s.path.realm_cards().size(), 12);
  EXPECT_EQ(s.path.select_title()->text(), QStringLiteral("圣人功法"));
  EXPECT_TRUE(s.path.candidate_cards().isEmpty());
  EXPECT_EQ(s.path.empty_label()->text(), QStringLiteral("无圣人功法\n购买后显示"));
  EXPECT_FALSE(s.path.empty_label()->isHidden());
}

TEST_F(PathTest, RealmCardShowsTheTechniqueAndHowItStands) {
  GongfaPtr g = placed_gongfa(1, kHuang, 6);  // 雷
  g->added_total_num = 120;
  g->gongfa_tupo_time_used = 30;
  // Keeps the sum consistent by hand: the full capacity is the base plus the 120 gained in
  // breakthrough, and the card shows both parts and the total.
  g->gongfa_main_total_num = g->base_total_num + 120;
  xiulian_info_packed card(services_of(game()));
  card.set_xiulian_info(g);
  const int64_t cap = g->base_total_num + 120;
  EXPECT_EQ(card.realm_label()->text(), QStringLiteral("练气"));
  EXPECT_EQ(card.attr_label()->text(), QStringLiteral("雷"));
  EXPECT_EQ(card.swatch()->color(), QColor(147, 112, 216));
  EXPECT_EQ(bar_text(card.progress_bar()), QStringLiteral("修炼进度：0/%1").arg(cap));
  EXPECT_EQ(card.progress_bar()->maximum(), cap);
  EXPECT_EQ(card.tupo_suode_label()->text(), QStringLiteral("突破所得：120"));
  EXPECT_EQ(card.base_label()->text(), QStringLiteral("功法基础：%1").arg(g->base_total_num));
  EXPECT_EQ(card.tupo_rate_label()->text(), QStringLiteral("突破：55%"));
  EXPECT_EQ(card.xiulian_rate_label()->text(), QStringLiteral("修炼：53%"));
  EXPECT_EQ(card.huifu_rate_label()->text(), QStringLiteral("恢复：63%"));
  EXPECT_EQ(card.slot_label()->text(), QStringLiteral("灵石栏位：3"));
  EXPECT_EQ(card.gongfa_card()->mode(), GongfaCardMode::Xiulian);

  struct Case {
    const char* name;
    // The four numbers are written to the player and the technique before each redraw. The -1
    // stands for the technique's capacity, which is known only at run time.
    int64_t pl_state, pl_num, tupo_used, curr;  // curr -1: full
    const char* status;
    const char* bar;  // nullptr: the bar is hidden and the battle text shows
  };
  // The cases fix the precedence: full beats resting, and resting beats breakthrough. A
  // breakthrough lasts 110 ticks here, so 30 used means still breaking through and 110 means done.
  const Case cases[] = {
      {"breakthrough", 0, 100, 30, 0, "当前状态：突破中", "突破时间：30/110"},
      {"resting wins over breakthrough", 1, 40, 30, 0, "当前状态：休息中", "疲劳值：40/100 ↑"},
      {"cultivating", 0, 80, 110, 5, "当前状态：修炼中", nullptr},
      {"full, even while resting", 1, 40, 110, -1, "已完成修炼", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().player_pl_state = c.pl_state;
    player().playe_curr_pl_num = c.pl_num;
    g->gongfa_tupo_time_used = c.tupo_used;
    g->gongfa_curr_total_num = c.curr < 0 ? g->gongfa_main_total_num : c.curr;
    // Redraws from the technique given earlier, without passing it again. One card serves all
    // cases, so whatever a case hides has to be shown again by a later one.
    card.set_xiulian_info_in_node();
    EXPECT_EQ(card.status_label()->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(card.status_bar()->isHidden(), c.bar == nullptr);
    // The bar and the battle text share a place in turn: exactly one of them is visible.
    EXPECT_EQ(card.fight_label()->isHidden(), c.bar != nullptr);
    if (c.bar) {
      EXPECT_EQ(bar_text(card.status_bar()), QString::fromUtf8(c.bar));
    }
  }
  EXPECT_EQ(card.fight_label()->text(), QStringLiteral("获得1层雷属性亲和"));
}

TEST_F(PathTest, OnlyTheCurrentRealmCardFollowsTheTickOnItsTimer) {
  climb_to(2);
  ShownPath s(game());
  const QList<xiulian_info_packed*> cards = s.path.realm_cards();
  ASSERT_EQ(cards.size(), 2);
  // A finished realm no longer changes, so its card needs no timer.
  EXPECT_FALSE(cards[0]->timer().isActive());
  ASSERT_TRUE(cards[1]->timer().isActive());
  EXPECT_EQ(bar_text(cards[1]->status_bar()), QStringLiteral("突破时间：0/110"));

  // A separate tick works on the same player, so the state advances without the card being told.
  XiulianTick tick(game().player);
  for (int i = 0; i < 3; ++i) tick.tick();
  EXPECT_EQ(bar_text(cards[1]->status_bar()), QStringLiteral("突破时间：0/110"));  // until its timer fires
  // Moves the game clock by one redraw interval, which fires the timer without real waiting. The
  // single redraw catches up on all three ticks, from 0 to 3.
  game().game_clock.advance(std::chrono::milliseconds(xiulian_info_packed::kRedrawMs));
  EXPECT_EQ(bar_text(cards[1]->status_bar()), QStringLiteral("突破时间：3/110"));
}

}  // namespace
}  // namespace lingfu
