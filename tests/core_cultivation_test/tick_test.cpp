#include <QJsonArray>

#include "cultivation_fixture.h"

namespace lingfu {
namespace {

using TickTest = CultivationTest;

TEST_F(TickTest, NewPlayerStaysIdleAndShowsNotStarted) {
  tg.confirm_clock();
  XiulianTick t(game().player);
  for (int i = 0; i < 5; ++i) t.tick();
  EXPECT_FALSE(t.in_xiulian);
  EXPECT_EQ(player().player_curr_state, QStringLiteral("未开始修炼"));
  EXPECT_EQ(player().playe_curr_pl_num, 100);
  EXPECT_EQ(view_of(t).realm_label, QStringLiteral("凡人"));
  EXPECT_EQ(view_of(t).progress_text, QStringLiteral("请在修炼之路中选择功法开始修炼"));
  EXPECT_EQ(view_of(t).rate_text, QStringLiteral("吸收率：0%"));
  EXPECT_EQ(view_of(t).amount_text, QStringLiteral("吸收量：0/s"));
  EXPECT_EQ(view_of(t).pl_text, QStringLiteral("疲劳值：100/100  -"));
  // An idle tick changes nothing worth a write.
  EXPECT_FALSE(saved(PlayerInfo::kSavePath));
}

// Rested and active: 100 ticks cultivate, 100 rest, then cultivation resumes. Resting ticks
// are written too.
TEST_F(TickTest, FatigueAlternatesHundredCultivatingHundredResting) {
  tg.confirm_clock();
  GongfaPtr g = placed_gongfa(1, kHuang);
  XiulianTick t(game().player);
  ASSERT_TRUE(t.in_xiulian);

  std::vector<bool> cultivated;
  for (int i = 1; i <= 201; ++i) {
    const int64_t before = g->gongfa_tupo_time_used;
    t.tick();
    cultivated.push_back(g->gongfa_tupo_time_used != before);
    const PlayerInfo& p = player();
    switch (i) {
      case 50:
        EXPECT_EQ(view_of(t).pl_text, QStringLiteral("疲劳值：50/100  ↓"));
        break;
      case 100:  // the tick that reaches 0 still cultivated; now the player rests
        EXPECT_EQ(p.playe_curr_pl_num, 0);
        EXPECT_EQ(p.player_pl_state, 1);
        EXPECT_EQ(view_of(t).pl_text, QStringLiteral("疲劳值：0/100  -"));
        EXPECT_EQ(view_of(t).pl_color.hue(), 0);
        break;
      case 150:
        EXPECT_EQ(view_of(t).pl_text, QStringLiteral("疲劳值：50/100  ↑"));
        EXPECT_EQ(view_of(t).state_label.left(3), QStringLiteral("休息中"));
        EXPECT_EQ(saved(PlayerInfo::kSavePath)->value("playe_curr_pl_num").toDouble(), 50);
        break;
      case 200:
        EXPECT_EQ(p.playe_curr_pl_num, 100);
        EXPECT_EQ(p.player_pl_state, 0);
        EXPECT_EQ(view_of(t).pl_text, QStringLiteral("疲劳值：100/100  -"));
        EXPECT_EQ(view_of(t).pl_color.hue(), 145);
        break;
    }
  }
  for (int i = 0; i < 201; ++i) EXPECT_EQ(cultivated[i], i < 100 || i == 200) << "tick " << i + 1;
}

// Breakthrough, then cultivation up to the capacity exactly, then idle; a realm advance right
// after starts in rest because fatigue is below the maximum.
TEST_F(TickTest, PhasesRunThroughTheTick) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  XiulianTick t(game().player);
  EXPECT_EQ(player().player_curr_state, QStringLiteral("突破中"));
  EXPECT_EQ(view_of(t).rate_text, QStringLiteral("突破吸收率：55%"));
  EXPECT_EQ(view_of(t).tupo_time_text, QStringLiteral("剩余时间：110"));
  EXPECT_EQ(view_of(t).realm_label, QStringLiteral("练气"));

  QStringList phases{player().player_curr_state};
  int steps_in_tupo = 0;
  int ticks = 0;
  for (; ticks < 5000 && t.in_xiulian; ++ticks) {
    const int64_t added = g->added_total_num;
    const bool in_tupo = player().player_curr_state == QStringLiteral("突破中");
    const int64_t used = g->gongfa_tupo_time_used;
    t.tick();
    if (in_tupo && g->gongfa_tupo_time_used != used) {
      ++steps_in_tupo;
      EXPECT_EQ(g->added_total_num - added, 5 * 55 / 100);
    }
    if (phases.back() != player().player_curr_state) {
      phases.append(player().player_curr_state);
      if (phases.back() == QStringLiteral("修炼中")) {
        EXPECT_EQ(view_of(t).rate_text, QStringLiteral("修炼吸收率：53%"));
        EXPECT_EQ(view_of(t).amount_text, QStringLiteral("吸收量：2/s"));
        EXPECT_TRUE(view_of(t).tupo_time_text.isEmpty());
      }
    }
  }
  EXPECT_EQ(phases, QStringList({"突破中", "修炼中", "等待突破"}));
  EXPECT_EQ(steps_in_tupo, 110);
  EXPECT_FALSE(t.in_xiulian);
  EXPECT_EQ(g->gongfa_main_total_num, 1607 + 110 * 2);
  EXPECT_EQ(g->gongfa_curr_total_num, g->gongfa_main_total_num);  // odd capacity: the last 2 overfilled
  EXPECT_EQ(view_of(t).rate_text, QStringLiteral("已停止吸收"));
  EXPECT_EQ(view_of(t).amount_text, QStringLiteral("吸收量：0/s"));
  EXPECT_EQ(player().get_max_lingqi(), g->gongfa_main_total_num);

  t.tick();  // one idle tick of rest
  EXPECT_EQ(player().player_pl_state, 1);
  const int64_t pl_at_full = player().playe_curr_pl_num;
  ASSERT_LT(pl_at_full, 100);
  GongfaPtr next = placed_gongfa(2, kHuang);
  EXPECT_TRUE(t.in_xiulian);
  for (int64_t i = pl_at_full; i < 100; ++i) t.tick();
  EXPECT_EQ(next->gongfa_tupo_time_used, 0);  // rested up first
  t.tick();
  EXPECT_EQ(next->gongfa_tupo_time_used, 1);
}

TEST_F(TickTest, StateLabelCyclesItsDots) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_tupo_time_used = g->gongfa_tupo_time;
  XiulianTick t(game().player);
  ASSERT_EQ(player().player_curr_state, QStringLiteral("修炼中"));
  QStringList shown;
  for (int i = 0; i < 5; ++i) {
    t.tick();
    shown.append(view_of(t).state_label);
  }
  EXPECT_EQ(shown, QStringList({"修炼中", "修炼中.", "修炼中..", "修炼中...", "修炼中"}));
}

// Energy spent while waiting for breakthrough is recovered on the next active ticks, 5 × 63 / 100
// at a time, and never below 0; then the panel goes idle again and rest comes back while idle.
TEST_F(TickTest, RecoveryNeverGoesBelowZero) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  fill(*g);
  XiulianTick t(game().player);
  ASSERT_FALSE(t.in_xiulian);
  player().playe_curr_pl_num = 97;  // left over from cultivating
  player().player_used_lingqi = 8;

  t.tick();  // idle tick only switches to active
  EXPECT_TRUE(t.in_xiulian);
  EXPECT_EQ(player().player_used_lingqi, 8);
  EXPECT_EQ(player().playe_curr_pl_num, 97);

  std::vector<int64_t> used;
  for (int i = 0; i < 3; ++i) {
    t.tick();
    used.push_back(player().player_used_lingqi);
    if (i == 0) {
      EXPECT_EQ(player().player_curr_state, QStringLiteral("恢复中"));
      EXPECT_EQ(view_of(t).rate_text, QStringLiteral("恢复吸收率：63%"));
      EXPECT_EQ(view_of(t).amount_text, QStringLiteral("吸收量：3/s"));
      // The bar shows available over total energy, in white.
      EXPECT_EQ(view_of(t).progress_max, g->gongfa_main_total_num);
      EXPECT_EQ(view_of(t).progress_value, g->gongfa_main_total_num - 5);
      EXPECT_EQ(view_of(t).progress_color, QColor(Qt::white));
    }
  }
  EXPECT_EQ(used, (std::vector<int64_t>{5, 2, 0}));
  EXPECT_EQ(g->gongfa_curr_total_num, g->gongfa_main_total_num);  // recovery leaves the technique alone
  EXPECT_EQ(player().player_curr_state, QStringLiteral("等待突破"));
  EXPECT_FALSE(t.in_xiulian);

  for (int i = 0; i < 6; ++i) t.tick();  // idle ticks bring rest back: 94 to 100
  EXPECT_EQ(player().playe_curr_pl_num, 100);
  EXPECT_EQ(player().player_pl_state, 0);
}

// Every stone in use gives once per tick; one that runs dry leaves both lists and its file, and
// the stones after it still give in the same tick. Both uses of the energy draw the same way.
class StoneDryTest : public CultivationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoneDryTest, StoneRunningDryMidListLetsTheRestGive) {
  const bool recovering = GetParam();
  tg.confirm_clock();
  GongfaPtr g = placed_gongfa(1, kHuang);
  if (recovering) {
    fill(*g);
    player().player_used_lingqi = 1000;
  }
  LingshiPtr a = opened_stone(2), b = opened_stone(2), c = opened_stone(2, 90);
  a->lingshi_curr_lingqi = a->lingshi_give_lingqi;
  a->save_lingshi_info();
  player().used_open_lingshi = {b, a, c};
  XiulianTick t(game().player);
  ASSERT_TRUE(t.in_xiulian);
  const int64_t b_before = b->lingshi_curr_lingqi, c_before = c->lingshi_curr_lingqi;
  const int64_t energy = 5 + b->lingshi_give_lingqi + a->lingshi_give_lingqi + c->lingshi_give_lingqi;
  const int64_t added = g->added_total_num;

  t.tick();

  if (recovering)
    EXPECT_EQ(player().player_used_lingqi, 1000 - energy * 63 / 100);
  else
    EXPECT_EQ(g->added_total_num - added, energy * 55 / 100);
  EXPECT_EQ(a->lingshi_curr_lingqi, 0);
  EXPECT_EQ(b->lingshi_curr_lingqi, b_before - b->lingshi_give_lingqi);
  EXPECT_EQ(c->lingshi_curr_lingqi, c_before - c->lingshi_give_lingqi);
  EXPECT_EQ(player().used_open_lingshi, (LingshiList{b, c}));
  EXPECT_EQ(game().bag.lingshi_has_open, (LingshiList{b, c}));
  EXPECT_FALSE(saved(stone_path(a)));
  const QJsonArray in_use = saved(PlayerInfo::kSavePath)->value("used_open_lingshi").toArray();
  EXPECT_EQ(in_use, QJsonArray({b->lingshi_save_name, c->lingshi_save_name}));
  EXPECT_EQ(view_of(t).remain_text,
            QStringLiteral("余量：%1").arg(b->lingshi_curr_lingqi + c->lingshi_curr_lingqi));
}

INSTANTIATE_TEST_SUITE_P(BothUses, StoneDryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Recovery" : "Breakthrough"; });

}  // namespace
}  // namespace lingfu
