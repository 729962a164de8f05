/*
 * Drives talisman use in battle against the shared fixture: entries are built from the bag's stock
 * or from saved made records, handed to use_fight_fuzhuan, and the effect is read back from the
 * fight, the bag and the player. Stage set-up comes before any use. A use that succeeds adds
 * bullets, takes energy and lowers a count together, while a refused one leaves all three as they
 * were.
 */
#include "core/battle/fight_fuzhuan.h"

#include <QSignalSpy>

#include "battle_fixture.h"
#include "core/data/fuzhuan_fight_data.h"

namespace lingfu {
namespace {

using FightFuzhuanTest = BattleTest;

TEST_F(FightFuzhuanTest, EnergyPoolRefusesWhatItCannotPay) {
  const QString jq = QStringLiteral("金气符");
  game().bag.fight_fuzhuan_info[jq] = 3;
  struct Case {
    int64_t used;
    bool accepted;
    int64_t available_after;
  };
  // 金气符 costs 200 from a pool of 500. With 400 used only 100 is left, so it is refused; with 300
  // used exactly 200 is left, which is enough and leaves 0; with nothing used 300 remains.
  for (const Case c : {Case{400, false, 100}, Case{300, true, 0}, Case{0, true, 300}}) {
    SCOPED_TRACE(c.used);
    fight().set_level_info(1);
    // Must follow set_level_info, which works out the pool itself from the placed techniques.
    fight().player_all_lingqi = 500;
    game().player.player_used_lingqi = c.used;
    auto entry = *FightFuzhuanEntry::base(jq, game().bag.fight_fuzhuan_info.value(jq));
    const int64_t stock = entry.has_num;
    QSignalSpy info(&fight(), &FightInfo::show_info);
    const FightUse r = use_fight_fuzhuan(fight(), entry);
    EXPECT_EQ(r, c.accepted ? FightUse::Used : FightUse::NoLingqi);
    EXPECT_EQ(fight().available_lingqi(), c.available_after);
    EXPECT_EQ(game().bag.fight_fuzhuan_info.value(jq), stock - (c.accepted ? 1 : 0));
    // Both accepted rounds expect 15, not 15 and then 30, so setting up the stage has to empty the
    // bullet list.
    EXPECT_EQ(fight().all_bullet.size(), c.accepted ? 15u : 0u);
    EXPECT_EQ(info.count(), c.accepted ? 0 : 1);
    if (!c.accepted) {
      EXPECT_EQ(info[0][0].toString(), QStringLiteral("灵气不足"));
    }
  }
}

TEST_F(FightFuzhuanTest, AMadeTalismanIsScaledByItsGradeAndPaysWithItsRecord) {
  place("木", 2, 100000);
  const QString mq = QStringLiteral("木气符");
  MadeFuzhuan best = game().fuzhuan_store.make_maked_fuzhuan(mq, 1, {});
  best.fuzhuan_has_num = 2;
  game().fuzhuan_store.save_new_maked_fuzhuan(best);
  fight().set_level_info(1);

  game().bag.fight_fuzhuan_info[QStringLiteral("水气符")] = 4;
  const std::vector<FightFuzhuanEntry> offered = selection_entries(fight());
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].title(), QStringLiteral("水气符")) << "stock ones first";
  EXPECT_EQ(offered[0].lingqi_text(), QStringLiteral("使用需灵气\n200"));
  // Chosen, unchosen and chosen again: the bar holds what is chosen, stock ones first.
  toggle_selected(fight(), offered[1]);
  // The made talisman was chosen before the stock one, so the bar's order below cannot come from
  // the order of choosing.
  toggle_selected(fight(), offered[0]);
  toggle_selected(fight(), offered[0]);
  EXPECT_FALSE(is_selected(fight(), offered[0]));
  toggle_selected(fight(), offered[0]);
  ASSERT_TRUE(is_selected(fight(), offered[1]));
  const std::vector<FightFuzhuanEntry> bar = bar_entries(fight());
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].count_text(), QStringLiteral("数量：4"));
  FightFuzhuanEntry entry = bar[1];
  EXPECT_EQ(entry.title(), QStringLiteral("木气符·极品"));
  EXPECT_EQ(entry.lingqi_text(), QStringLiteral("使用需灵气\n173"));
  EXPECT_EQ(entry.count_text(), QStringLiteral("数量：2"));

  ASSERT_EQ(use_fight_fuzhuan(fight(), entry), FightUse::Used);
  ASSERT_EQ(fight().all_bullet.size(), 17u);
  // The row's own figures, unscaled.
  EXPECT_EQ(fight().all_bullet.front(), (BulletRecord{QStringLiteral("木"), 4, 5, 6}));
  EXPECT_EQ(game().player.player_used_lingqi, 173);
  // The entry points at the made record, so a use is paid from that record and not from the bag.
  EXPECT_EQ(entry.made_record->fuzhuan_has_num, 1);

  ASSERT_EQ(use_fight_fuzhuan(fight(), entry), FightUse::Used);
  EXPECT_EQ(entry.has_num, 0) << "the bar drops the entry";
  EXPECT_EQ(use_fight_fuzhuan(fight(), entry), FightUse::NoneLeft);
  EXPECT_EQ(entry.made_record->fuzhuan_has_num, 0);
  // Two uses of 17 bullets; the third, refused with NoneLeft, added none.
  EXPECT_EQ(fight().all_bullet.size(), 34u);
  // Spent records are offered no more.
  const std::vector<FightFuzhuanEntry> left = selection_entries(fight());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(left[0].made);
}

TEST_F(FightFuzhuanTest, StockNeverGoesBelowZero) {
  place("金", 2, 100000);
  const QString jq = QStringLiteral("金气符");
  game().bag.fight_fuzhuan_info[jq] = 1;
  fight().set_level_info(1);
  auto a = *FightFuzhuanEntry::base(jq, 1);
  auto b = a;  // two entries over one stock
  EXPECT_EQ(use_fight_fuzhuan(fight(), a), FightUse::Used);
  // The copy still holds has_num 1, so the refusal has to come from the bag's stock, which the
  // first use brought to 0. The energy is likewise taken once: 200, not 400.
  EXPECT_EQ(use_fight_fuzhuan(fight(), b), FightUse::NoneLeft);
  EXPECT_EQ(game().bag.fight_fuzhuan_info.value(jq), 0);
  EXPECT_EQ(game().player.player_used_lingqi, 200);

  // The talisman and its energy are saved together: a restart keeps both spent.
  auto again = tg.reopen();
  again->load_services();
  EXPECT_EQ(again->bag.fight_fuzhuan_info.value(jq), 0);
  EXPECT_EQ(again->player.player_used_lingqi, 200);
}

}  // namespace
}  // namespace lingfu
