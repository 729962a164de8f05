#pragma once
// Seeing ahead on the cultivation panel: the cultivation second run forward on a plain copy of
// exactly what it reads and writes. The copy runs the rules of the live tick
// (core/flow/xiulian_second.h, core/model/xiulian_rules.h) and holds no object of the game:
// it cannot save, tell anyone or touch the store.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lingfu {

class PlayerInfo;

// A stone's two numbers the draw reads and writes.
struct ForecastLingshi {
  int64_t lingshi_curr_lingqi = 0;
  int64_t lingshi_give_lingqi = 0;
};
using ForecastLingshiList = std::vector<ForecastLingshi>;

// The tick's energy drawn from the copy's stones; the spent ones leave the list.
int64_t gather_tick_lingqi(ForecastLingshiList& in_use);

// The numbers of the current technique the tick reads and writes.
struct ForecastGongfa {
  int64_t base_total_num = 0;
  int64_t added_total_num = 0;
  int64_t xiulian_xishoulv = 0;
  int64_t huifu_xishoulv = 0;
  int64_t tupo_xishoulv = 0;
  int64_t gongfa_xishou_weizhi_num = 0;
  int64_t gongfa_tupo_time = 0;
  int64_t gongfa_tupo_time_used = 0;
  int64_t gongfa_main_total_num = 0;
  int64_t gongfa_curr_total_num = 0;

  bool start_xiulian(ForecastLingshiList& in_use);
};

// The player as the cultivation second sees it, with the tick's mode.
struct XiulianCopy {
  int64_t player_curr_level = 0;
  int64_t player_pl_state = 0;
  int64_t playe_max_pl_num = 100;
  int64_t playe_curr_pl_num = 100;
  int64_t player_has_lingshi_xishou_num = 0;
  int64_t player_used_lingqi = 0;
  bool auto_use_lingshi = false;
  std::optional<ForecastGongfa> player_curr_gongfa;
  ForecastLingshiList used_open_lingshi;
  bool in_xiulian = false;
  // Auto-fill's candidates in its order, taken once and then only used up: those in
  // [candidates_first, candidates_last) are still not in use. No stone is unsealed ahead.
  ForecastLingshiList candidates;
  std::size_t candidates_first = 0;
  std::size_t candidates_last = 0;
  bool from_top = false;

  // The live player and the tick's mode (`XiulianTick::in_xiulian`).
  static XiulianCopy of(const PlayerInfo& player, bool in_xiulian);

  // What the second calls: the step and auto-fill, neither saved.
  void xiulian_func();
  void set_load_lingshi();
};

// Seconds are counted from now: 1 is the next second of the cultivation timer.
struct XiulianForecast {
  bool had_lingshi = false;   // stones were in the slots
  bool has_gongfa = false;    // a current technique
  bool already_full = false;  // it was full already
  // The second after which the slots are empty for good / the technique is full, when that
  // falls within the seconds run.
  std::optional<int64_t> lingshi_out;
  std::optional<int64_t> gongfa_full;
  // Seconds played; fewer than asked once nothing more could happen.
  int64_t seconds_run = 0;
};

// Plays up to `seconds` cultivation seconds forward on the copy.
XiulianForecast forecast_xiulian(XiulianCopy copy, int64_t seconds);

inline constexpr int64_t kForecastMaxSeconds = 86400;

}  // namespace lingfu
