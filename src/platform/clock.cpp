/*
 * Converts between calendar fields and Unix time by arithmetic alone, and reads the system's
 * clock. Both conversions count years from March and group them in 400-year eras of 146097 days.
 * SystemClock supplies the current moment, either as Unix time or as local fields.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <chrono>

namespace lingfu {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month lengths regular.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

int64_t Clock::utc_to_unix(const DateTime& t) {
  // Fields out of their usual range (a day 32, an hour 24) carry over like a calendar would.
  int64_t y = t.year;
  int64_t m0 = t.month - 1;
  // Month 14 becomes February of the next year, and month 0 becomes December of the previous one.
  y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
  m0 = ((m0 % 12) + 12) % 12;
  // Only the first of the month is converted and the day is added after it, so January 32 lands on
  // February 1.
  const int64_t days = days_from_civil(y, static_cast<unsigned>(m0 + 1), 1) + (t.day - 1);
  return days * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

DateTime Clock::unix_to_utc(int64_t t) {
  // Rounds down for times before 1970, which keeps secs from 0 to 86399: -1 gives day -1 and
  // 23:59:59.
  int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  int64_t secs = t - days * 86400;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime out;
  // Undoes the March start: January and February belong to the following calendar year.
  out.year = static_cast<int>(y + (m <= 2));
  out.month = static_cast<int>(m);
  out.day = static_cast<int>(d);
  out.hour = static_cast<int>(secs / 3600);
  out.minute = static_cast<int>(secs % 3600 / 60);
  out.second = static_cast<int>(secs % 60);
  return out;
}

double SystemClock::now_unix() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

DateTime SystemClock::local_now() const {
  // Read once, so the date and the time cannot come from different sides of midnight.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

}  // namespace lingfu
