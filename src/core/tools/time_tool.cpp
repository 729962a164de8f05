#include "core/tools/time_tool.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>


namespace lingfu {

namespace {
// The calendar of the zone the deadlines are kept in, whatever zone the device is set to: a
// deadline worked out from another zone's date would already lie behind the UTC+8 clock that
// tests it, or far ahead of it.
DateTime zone_now(const Clock& clock) {
  const auto now = static_cast<int64_t>(std::floor(clock.now_unix()));
  return Clock::unix_to_utc(now + Time_tool::kZoneOffset);
}

DateTime next_day(DateTime d) {
  // Through Unix time, so month and year ends carry over.
  DateTime n = Clock::unix_to_utc(Clock::utc_to_unix({d.year, d.month, d.day, 0, 0, 0}) + 86400);
  return n;
}
}  // namespace

QJsonObject deadline_to_json(const Deadline& d) {
  return QJsonObject{{"year", d.year}, {"month", d.month},   {"day", d.day},
                     {"hour", d.hour}, {"minute", d.minute}, {"second", d.second}};
}

std::optional<Deadline> deadline_from_json(const QJsonValue& v) {
  if (!v.isObject()) return std::nullopt;
  const QJsonObject o = v.toObject();
  int f[6];
  const char* keys[6] = {"year", "month", "day", "hour", "minute", "second"};
  for (int i = 0; i < 6; ++i) {
    const QJsonValue x = o.value(keys[i]);
    if (!x.isDouble() || !std::isfinite(x.toDouble()) || std::abs(x.toDouble()) > 1e7) return std::nullopt;
    f[i] = static_cast<int>(x.toDouble());
  }
  return Deadline{f[0], f[1], f[2], f[3], f[4], f[5]};
}

std::optional<Deadline> Time_tool::get_gongfa_shop_next_load_time(bool clock_confirmed, const Clock& clock) {
  if (!clock_confirmed) return std::nullopt;
  const DateTime now = zone_now(clock);
  if (now.hour < 12) return Deadline{now.year, now.month, now.day, 12, 0, 0};
  return next_day(now);
}

std::optional<Deadline> Time_tool::get_lingshi_bag_next_load_time(bool clock_confirmed, const Clock& clock) {
  if (!clock_confirmed) return std::nullopt;
  return next_day(zone_now(clock));
}

bool Time_tool::check_time_is_overed(bool clock_confirmed, const Clock& clock, const Deadline& deadline) {
  if (!clock_confirmed) return false;
  const double deadline_s = static_cast<double>(Clock::utc_to_unix(deadline));
  const double now_zone = clock.now_unix() + static_cast<double>(kZoneOffset);
  return now_zone - deadline_s > 0;
}

std::optional<int64_t> parse_time_answer(const QByteArray& body) {
  if (body.isEmpty()) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) return std::nullopt;
  const QJsonValue data = doc.object().value("data");
  if (!data.isObject()) return std::nullopt;
  const QJsonValue t = data.toObject().value("t");
  int64_t ms = 0;
  if (t.isDouble()) {
    const double v = t.toDouble();
    if (!std::isfinite(v) || v < 0 || v > static_cast<double>(kMaxNetTimeMs)) return std::nullopt;
    ms = static_cast<int64_t>(v);  // the fraction of a millisecond is dropped
  } else if (t.isString()) {
    const QString text = t.toString().trimmed();
    bool ok = false;
    ms = text.toLongLong(&ok);
    if (!ok) {
      // A decimal text may still carry a fraction or an exponent.
      const double v = text.toDouble(&ok);
      if (!ok || !std::isfinite(v) || v < 0 || v > static_cast<double>(kMaxNetTimeMs)) return std::nullopt;
      ms = static_cast<int64_t>(v);
    }
  } else {
    return std::nullopt;
  }
  // Before the epoch or past the calendar's end is no current time: a broken service, not a clock.
  if (ms < 0 || ms > kMaxNetTimeMs) return std::nullopt;
  return ms / 1000;  // whole seconds; the remainder is dropped, not rounded
}


}  // namespace lingfu
