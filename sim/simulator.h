#pragma once
// Plays the real game headless for a number of days with a named strategy. Every rule is the
// game's own: the simulator only presses what a player would press (buy, choose, unseal, fight)
// and hands the game its time, one second at a time, as the main screen does.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lingfu {
class BagInfo;
}

namespace lingfu::sim {

enum class Strategy { Idle, Shop, Craft, Fight };

std::optional<Strategy> strategy_from_name(const QString& name);
QString strategy_name(Strategy s);

struct Options {
  int days = 7;
  Strategy strategy = Strategy::Idle;
  uint64_t seed = 1;
  QString dir;  // empty: a fresh temporary directory, removed afterwards
};

// The state at one moment, as the table and the charts show it.
struct Sample {
  int day = 0;      // whole days played
  int hour = 0;     // hours played in all
  int64_t realm = 0;
  int64_t energy = 0;       // available spirit energy
  int64_t energy_max = 0;   // what the placed techniques have absorbed
  std::array<int64_t, 9> sealed{};  // sealed stones by level
  int64_t opened = 0;       // unsealed stones held
  int64_t techniques = 0;   // placed and in the bag
  int64_t made = 0;         // talismans made by hand, held
  int64_t path_level = 1;
  int64_t stage = 1;        // the next stage of the path of immortals
  // Since the previous sample, in the worth of first-level stones (a stone of level L is worth
  // 10^(L-1), as the exchange trades them): sealed stones paid in purchases and unsealed. Then
  // the sealed stones unsealed, counted, and the stones that joined the opened list by it.
  int64_t spent = 0;
  int64_t unsealed_value = 0;
  int64_t unsealed = 0;
  int64_t newly_opened = 0;
  int64_t stages_won = 0;
  int64_t stages_lost = 0;

  bool operator==(const Sample&) const = default;
};

struct Result {
  std::vector<Sample> days;   // the start, then the end of each day
  std::vector<Sample> hours;  // the start, then the end of each hour (for the charts)
  int64_t simulated_seconds = 0;
};

// What the sealed stones are worth in first-level stones.
int64_t sealed_value(const BagInfo& bag);
int64_t sealed_value(const Sample& s);

// Runs the whole simulation. The data directory is never the player's: a fresh temporary one
// unless `options.dir` names another.
Result run(const Options& options);

// The progression table, one line per day.
QString format_table(const Result& r);

}  // namespace lingfu::sim
