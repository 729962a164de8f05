#include <QSignalSpy>
#include <functional>
#include <random>

#include "core/flow/xiulian_forecast.h"
#include "core/view/xiulian_forecast_view.h"
#include "cultivation_fixture.h"

namespace lingfu {
namespace {

using ForecastTest = CultivationTest;

// What the live tick does, second by second: after which second the slots were empty for
// good and the technique full.
struct Played {
  std::optional<int64_t> lingshi_out;
  std::optional<int64_t> gongfa_full;
};
Played play(PlayerInfo& player, XiulianTick& t, int64_t seconds) {
  Played out;
  const bool had = !player.used_open_lingshi.empty();
  const bool wants = player.player_curr_gongfa && !gongfa_full(*player.player_curr_gongfa);
  for (int64_t s = 1; s <= seconds; ++s) {
    t.tick();
    if (had && !out.lingshi_out && player.used_open_lingshi.empty()) out.lingshi_out = s;
    if (wants && !out.gongfa_full && gongfa_full(*player.player_curr_gongfa)) out.gongfa_full = s;
  }
  return out;
}

struct Case {
  const char* name;
  std::function<void()> setup;
  int64_t seconds;
  bool lingshi_out;  // the stones run out within the seconds
  bool gongfa_full;  // the technique fills within them
  std::function<void()> then = {};  // after the tick settled the player
};

// The forecast is played on a copy; the live tick then plays the same seconds, and the stones
// run out and the technique fills at exactly the seconds foreseen.
TEST_F(ForecastTest, LiveTickMeetsTheForecastSecondForSecond) {
  const std::vector<Case> cases{
      {"stones run out first",
       [this] {
         placed_gongfa(1, kHuang);
         for (int i = 0; i < 2; ++i) player().used_open_lingshi.push_back(opened_stone(1, 0));
       },
       4000, true, true},
      {"technique fills first",
       [this] {
         player().player_curr_level = 1;
         GongfaPtr g = placed_gongfa(2, kDi);
         past_tupo(*g);
         g->gongfa_curr_total_num = g->gongfa_main_total_num - 700;
         for (int i = 0; i < 3; ++i) player().used_open_lingshi.push_back(opened_stone(3, 90));
       },
       4000, false, true},
      {"neither within the seconds",
       [this] {
         player().player_curr_level = 2;
         placed_gongfa(3, kTian);
         player().used_open_lingshi.push_back(opened_stone(2, 50));
       },
       60, false, false},
      {"slots already empty",
       [this] { past_tupo(*placed_gongfa(1, kXuan)); },
       2000, false, true},
      {"auto-fill refills from the lowest levels, recovery first",
       [this] {
         placed_gongfa(1, kHuang);
         for (int level : {2, 1, 1, 3, 1}) opened_stone(level, 0);
         player().auto_use_lingshi = true;
         player().player_used_lingqi = 40;
       },
       6000, true, true},
      {"auto-fill takes the highest levels, resting at the start",
       [this] {
         game().global.use_lingshi_info = 1;
         player().player_curr_level = 4;
         past_tupo(*placed_gongfa(5, kHuang));
         opened_stone(4, 0);
         player().auto_use_lingshi = true;
         player().playe_curr_pl_num = 40;
         player().player_pl_state = 1;
       },
       6000, true, false,
       // Unsealed since the last fill: the next second fills two slots from three that differ
       // (the highest two last 5 draws longer than the lowest two).
       [this] {
         opened_stone(1, 100);
         opened_stone(2, 0);
         opened_stone(3, 0);
       }},
      {"full already, nothing more to come",
       [this] {
         fill(*placed_gongfa(1, kHuang));
         player().used_open_lingshi.push_back(opened_stone(1, 0));
       },
       500, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tg.game = tg.reopen();
    c.setup();
    XiulianTick t(player());
    if (c.then) c.then();
    const QJsonObject before = player().to_json();
    QSignalSpy told(&player(), &PlayerInfo::player_info_changed);

    const XiulianForecast f = forecast_xiulian(XiulianCopy::of(player(), t.in_xiulian), c.seconds);

    // The copy changed nothing of the game and told no one.
    EXPECT_EQ(player().to_json(), before);
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(f.lingshi_out.has_value(), c.lingshi_out);
    EXPECT_EQ(f.gongfa_full.has_value(), c.gongfa_full);
    if (f.lingshi_out && f.gongfa_full && c.name == std::string("stones run out first"))
      EXPECT_LT(*f.lingshi_out, *f.gongfa_full);

    const Played p = play(player(), t, c.seconds);
    EXPECT_EQ(p.lingshi_out, f.lingshi_out);
    EXPECT_EQ(p.gongfa_full, f.gongfa_full);
  }
}

// States the table does not name, drawn from one seed: fatigue, pending energy, phases, slots
// partly filled, auto-fill either way. The live tick still meets every forecast second.
TEST_F(ForecastTest, DrawnStatesMeetTheLiveTick) {
  std::mt19937 rng(24);
  auto pick = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    tg.game = tg.reopen();
    const int64_t level = pick(1, 3);
    player().player_curr_level = level - 1;
    GongfaPtr g = placed_gongfa(level, pick(0, 500));
    if (pick(0, 1)) {
      past_tupo(*g);
      g->gongfa_curr_total_num = pick(0, g->gongfa_main_total_num);
    } else {
      g->gongfa_tupo_time_used = pick(0, g->gongfa_tupo_time);
    }
    const int64_t stones = pick(0, 9);
    for (int64_t i = 0; i < stones; ++i) {
      LingshiPtr s = opened_stone(pick(1, 3), pick(0, 100));
      if (pick(0, 1) && static_cast<int64_t>(player().used_open_lingshi.size()) < player().lingshi_slot_num())
        player().used_open_lingshi.push_back(s);
    }
    player().auto_use_lingshi = pick(0, 1) == 1;
    game().global.use_lingshi_info = static_cast<int>(pick(0, 1));
    player().player_used_lingqi = pick(0, 1) ? pick(1, 400) : 0;
    player().playe_curr_pl_num = pick(0, 100);
    player().player_pl_state = pick(0, 1);
    XiulianTick t(player());

    const XiulianForecast f = forecast_xiulian(XiulianCopy::of(player(), t.in_xiulian), 3000);
    const Played p = play(player(), t, 3000);
    EXPECT_EQ(p.lingshi_out, f.lingshi_out);
    EXPECT_EQ(p.gongfa_full, f.gongfa_full);
  }
}

// The panel's lines: the clock times of the foreseen seconds in the player's zone, the day's
// end, and the states that foresee nothing.
TEST_F(ForecastTest, LinesSayTheLocalClockTimeOrToday) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  past_tupo(*g);
  g->gongfa_curr_total_num = g->gongfa_main_total_num - 300;
  for (int i = 0; i < 2; ++i) player().used_open_lingshi.push_back(opened_stone(1, 0));
  XiulianTick t(player());
  const XiulianForecast f = forecast_xiulian(XiulianCopy::of(player(), t.in_xiulian), kForecastMaxSeconds);
  ASSERT_TRUE(f.lingshi_out && f.gongfa_full);

  // A zone other than the deadlines' UTC+8: the player's own.
  tg.clock.set_utc_offset(-5 * 3600);
  tg.clock.set_local({2026, 3, 14, 9, 58, 30});
  // Second s falls s seconds from now; both fall after 10:00 here.
  auto hh_mm = [&](int64_t s) {
    const DateTime d = Clock::unix_to_utc(static_cast<int64_t>(tg.clock.now_unix()) + s - 5 * 3600);
    return QStringLiteral("%1:%2").arg(d.hour, 2, 10, QLatin1Char('0')).arg(d.minute, 2, 10, QLatin1Char('0'));
  };
  XiulianForecaster forecaster;
  ASSERT_TRUE(forecaster.refresh(player(), game().bag, t, tg.clock));
  EXPECT_EQ(forecaster.view().lingshi_text, QStringLiteral("灵石将于 %1 耗尽").arg(hh_mm(*f.lingshi_out)));
  EXPECT_EQ(forecaster.view().gongfa_text, QStringLiteral("功法将于 %1 圆满").arg(hh_mm(*f.gongfa_full)));
  EXPECT_EQ(forecaster.view().valid_until, tg.clock.now_unix() + static_cast<double>(*f.lingshi_out));

  // Near the end of the day the same seconds fall tomorrow.
  tg.clock.set_local({2026, 3, 14, 23, 59, 0});
  XiulianForecaster late;
  ASSERT_TRUE(late.refresh(player(), game().bag, t, tg.clock));
  EXPECT_EQ(late.view().lingshi_text, QStringLiteral("灵石今日不会耗尽"));
  EXPECT_EQ(late.view().gongfa_text, QStringLiteral("今日无法圆满"));
  EXPECT_EQ(late.view().valid_until, tg.clock.now_unix() + 60);

  // Full, and no stones: nothing to foresee.
  fill(*g);
  player().used_open_lingshi.clear();
  XiulianForecaster full;
  ASSERT_TRUE(full.refresh(player(), game().bag, t, tg.clock));
  EXPECT_TRUE(full.view().lingshi_text.isEmpty());
  EXPECT_EQ(full.view().gongfa_text, QStringLiteral("功法已圆满"));
}

// Worked out again only when the seconds could not have foreseen the change, or its moment
// passed; each second otherwise leaves it standing.
TEST_F(ForecastTest, ForecasterRecomputesOnChangesNotSeconds) {
  placed_gongfa(1, kHuang);
  for (int i = 0; i < 6; ++i) opened_stone(1, 0);
  player().used_open_lingshi.push_back(player().auto_fill_candidates().front());
  tg.clock.set_local({2026, 3, 14, 12, 0, 0});
  XiulianTick t(player());
  XiulianForecaster f;
  auto second = [&] {
    t.tick();
    tg.clock.advance(1);
    return f.refresh(player(), game().bag, t, tg.clock);
  };
  ASSERT_TRUE(f.refresh(player(), game().bag, t, tg.clock));
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(second()) << i;

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const std::vector<Change> changes{
      {"auto-fill switched on", [&] { t._on_auto_add_lingshi_pressed(); }},
      {"energy spent", [&] { player().charge_lingqi(50); }},
      {"a stone unsealed", [&] { opened_stone(2, 0); }},
      {"the day ended", [&] { tg.clock.set_local({2026, 3, 15, 0, 0, 0}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_TRUE(f.refresh(player(), game().bag, t, tg.clock));
    EXPECT_FALSE(second());
  }
  EXPECT_EQ(f.computations(), 5);
}

}  // namespace
}  // namespace lingfu
