#pragma once
#include <cstdint>

namespace lingfu {

// A calendar date and time, as read from a clock or as stored in a deadline.
struct DateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix time in seconds, with its fraction.
  virtual double now_unix() const = 0;
  // The device's local calendar date and time.
  virtual DateTime local_now() const = 0;
  // Reads the fields as a UTC date-time and gives its Unix time.
  static int64_t utc_to_unix(const DateTime& t);
  // The UTC fields of a Unix time (whole seconds).
  static DateTime unix_to_utc(int64_t t);
};

class SystemClock final : public Clock {
 public:
  double now_unix() const override;
  DateTime local_now() const override;
};

}  // namespace lingfu
