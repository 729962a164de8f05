#include "core/flow/xiulian_forecast.h"

#include "core/flow/xiulian_second.h"
#include "core/model/xiulian_rules.h"
#include "core/state/player_info.h"

namespace lingfu {

int64_t gather_tick_lingqi(ForecastLingshiList& in_use) {
  // Each stone draws once in list order; the spent ones are squeezed out as the walk passes.
  std::size_t kept = 0;
  const int64_t energy = tick_lingqi([&](auto&& give) {
    for (std::size_t i = 0; i < in_use.size(); ++i) {
      const LingshiDraw d = lingshi_draw(in_use[i].lingshi_curr_lingqi, in_use[i].lingshi_give_lingqi);
      give(d.given);
      // Moved only past a spent one: copying a stone onto itself right after its draw wrote
      // it stalls on the store (most of the day's cost).
      if (!d.dry) {
        if (kept != i) in_use[kept] = in_use[i];
        ++kept;
      }
    }
  });
  in_use.resize(kept);
  return energy;
}

bool ForecastGongfa::start_xiulian(ForecastLingshiList& in_use) {
  return gongfa_tick(*this, [&in_use] { return gather_tick_lingqi(in_use); });
}

void XiulianCopy::xiulian_func() {
  player_step(*this, [this] { return gather_tick_lingqi(used_open_lingshi); });
}

void XiulianCopy::set_load_lingshi() {
  const int64_t missing = auto_fill_missing(*this);
  if (missing <= 0) return;
  const AutoFillTake take = auto_fill_take(missing, candidates_last - candidates_first, from_top);
  if (take.count == 0) return;
  const std::size_t from = candidates_first + take.first;
  used_open_lingshi.insert(used_open_lingshi.end(), candidates.begin() + static_cast<std::ptrdiff_t>(from),
                           candidates.begin() + static_cast<std::ptrdiff_t>(from + take.count));
  // The taken ones are the front or the back of what is left.
  if (take.first == 0)
    candidates_first += take.count;
  else
    candidates_last -= take.count;
}

namespace {
ForecastLingshi copy_of(const Lingshi& s) { return {s.lingshi_curr_lingqi, s.lingshi_give_lingqi}; }
}  // namespace

XiulianCopy XiulianCopy::of(const PlayerInfo& player, bool in_xiulian) {
  XiulianCopy c;
  c.player_curr_level = player.player_curr_level;
  c.player_pl_state = player.player_pl_state;
  c.playe_max_pl_num = player.playe_max_pl_num;
  c.playe_curr_pl_num = player.playe_curr_pl_num;
  c.player_has_lingshi_xishou_num = player.player_has_lingshi_xishou_num;
  c.player_used_lingqi = player.player_used_lingqi;
  c.auto_use_lingshi = player.auto_use_lingshi;
  c.in_xiulian = in_xiulian;
  if (const GongfaPtr& g = player.player_curr_gongfa) {
    c.player_curr_gongfa = ForecastGongfa{g->base_total_num,
                                          g->added_total_num,
                                          g->xiulian_xishoulv,
                                          g->huifu_xishoulv,
                                          g->tupo_xishoulv,
                                          g->gongfa_xishou_weizhi_num,
                                          g->gongfa_tupo_time,
                                          g->gongfa_tupo_time_used,
                                          g->gongfa_main_total_num,
                                          g->gongfa_curr_total_num};
  }
  c.used_open_lingshi.reserve(player.used_open_lingshi.size() + 8);
  for (const LingshiPtr& s : player.used_open_lingshi)
    if (s) c.used_open_lingshi.push_back(copy_of(*s));
  // Only auto-fill ever adds to the slots, so the candidates matter only while it is on.
  if (c.auto_use_lingshi && c.player_curr_gongfa) {
    const LingshiList candidates = player.auto_fill_candidates();
    c.candidates.reserve(candidates.size());
    for (const LingshiPtr& s : candidates) c.candidates.push_back(copy_of(*s));
    c.candidates_last = c.candidates.size();
    c.from_top = player.auto_fill_from_top();
    c.used_open_lingshi.reserve(static_cast<std::size_t>(std::max<int64_t>(0, lingshi_slots(c))));
  }
  return c;
}

XiulianForecast forecast_xiulian(XiulianCopy c, int64_t seconds) {
  XiulianForecast f;
  f.had_lingshi = !c.used_open_lingshi.empty();
  f.has_gongfa = c.player_curr_gongfa.has_value();
  f.already_full = f.has_gongfa && gongfa_full(*c.player_curr_gongfa);
  const bool wants_full = f.has_gongfa && !f.already_full;
  XiulianPhase phase{};
  for (int64_t s = 1; s <= seconds; ++s) {
    xiulian_second(c, c.in_xiulian, phase);
    f.seconds_run = s;
    if (f.had_lingshi && !f.lingshi_out && c.used_open_lingshi.empty()) f.lingshi_out = s;
    if (wants_full && !f.gongfa_full && gongfa_full(*c.player_curr_gongfa)) f.gongfa_full = s;
    const bool lingshi_known = !f.had_lingshi || f.lingshi_out;
    const bool full_known = !wants_full || f.gongfa_full;
    if (lingshi_known && full_known) break;
    // Idle with nothing to recover: only fatigue moves from here on, nothing else can happen.
    if (!c.in_xiulian && c.player_used_lingqi == 0) break;
  }
  return f;
}

}  // namespace lingfu
