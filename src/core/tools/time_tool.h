#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <optional>

#include "platform/clock.h"

namespace lingfu {

// A refresh deadline: calendar fields of the UTC+8 zone, set and tested against its clock.
using Deadline = DateTime;
QJsonObject deadline_to_json(const Deadline& d);
// Reads the six fields (numbers may come back as reals); nothing when any is missing.
std::optional<Deadline> deadline_from_json(const QJsonValue& v);

class Time_tool {
 public:
  static constexpr int64_t kZoneOffset = 28800;  // UTC+8
  // Each gives nothing (or false) while the clock is unconfirmed (`check_time` of Global, which
  // callers hand in as `clock_confirmed`).
  static std::optional<Deadline> get_gongfa_shop_next_load_time(bool clock_confirmed, const Clock& clock);
  static std::optional<Deadline> get_lingshi_bag_next_load_time(bool clock_confirmed, const Clock& clock);
  static bool check_time_is_overed(bool clock_confirmed, const Clock& clock, const Deadline& deadline);
};

// The network time of an answer body in whole seconds, or nothing when the body is not a
// time answer. Times before the epoch or after the last second of year 9999 are not answers.
std::optional<int64_t> parse_time_answer(const QByteArray& body);
inline constexpr int64_t kMaxNetTimeMs = 253402300799999;  // 9999-12-31 23:59:59.999 UTC

// The device clock agrees with the network when they differ by strictly less than this.
inline constexpr double kTimeWindow = 15.0;


}  // namespace lingfu
