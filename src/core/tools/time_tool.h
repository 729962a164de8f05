#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <optional>

#include "platform/clock.h"

namespace lingfu {

class Game;

// A refresh deadline: local calendar fields, compared against the clock of the UTC+8 zone.
using Deadline = DateTime;
QJsonObject deadline_to_json(const Deadline& d);
// Reads the six fields (numbers may come back as reals); nothing when any is missing.
std::optional<Deadline> deadline_from_json(const QJsonValue& v);

class Time_tool {
 public:
  static constexpr int64_t kZoneOffset = 28800;  // UTC+8
  static std::optional<Deadline> get_gongfa_shop_next_load_time(const Game& game);
  static std::optional<Deadline> get_lingshi_bag_next_load_time(const Game& game);
  static bool check_time_is_overed(const Game& game, const Deadline& deadline);
};

// The network time of an answer body in whole seconds, or nothing when the body is not a
// time answer. Times before the epoch or after the last second of year 9999 are not answers.
std::optional<int64_t> parse_time_answer(const QByteArray& body);
inline constexpr int64_t kMaxNetTimeMs = 253402300799999;  // 9999-12-31 23:59:59.999 UTC

// The device clock agrees with the network when they differ by strictly less than this.
inline constexpr double kTimeWindow = 15.0;

enum class TimeScreen { Start, Main };
// What a screen does with a network-time answer. True when the answer confirmed the clock.
bool handle_time_answer(Game& game, const QByteArray& body, TimeScreen screen);

// The main screen's one-second rhythm: records the time of the last save, raises
// `time_changed` every third tick and starts the clock re-check at the thirtieth.
class MainTick {
 public:
  explicit MainTick(Game& game) : game_(game) {}
  void tick();
  int counter() const { return counter_; }
  static constexpr int kRecheckEvery = 30;

 private:
  Game& game_;
  int counter_ = 0;
};

}  // namespace lingfu
