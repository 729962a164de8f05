/*
 * Checks how a network time answer is read, when it confirms the device clock, and how refresh
 * deadlines and calendar dates follow from that clock. An answer passes through the parser into
 * the handler, which compares it with the device and sets the check_time flag in the game's
 * globals. The deadline functions take that flag together with a clock and give nothing, or "not
 * passed", while it is false, so the tests confirm the clock before asking for a deadline. The
 * main screen's tick later clears the flag and requests a new answer. The tests run on a fake
 * clock whose time and zone can be set.
 */
#include "core/tools/time_tool.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <optional>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

constexpr int64_t kNet = 1767225600;  // 2026-01-01 00:00:00 UTC

// Takes any JSON value, so the cases can put text, numbers or a wrong type in the same place.
QByteArray answer_with_t(const QJsonValue& t) {
  return QJsonDocument(QJsonObject{{"data", QJsonObject{{"t", t}}}}).toJson(QJsonDocument::Compact);
}

// ---------------------------------------------------------------------------------------------
// Reading an answer

struct AnswerCase {
  const char* name;
  QByteArray body;
  // Empty when the body must be refused.
  std::optional<int64_t> seconds;
};

// The time counts milliseconds, as text or as a number, and is cut to whole seconds, not rounded:
// 1767225600999 gives 1767225600. The accepted range runs from 0 to the last millisecond of year
// 9999; 253402300800000 is the first one past it. A refusal is an empty optional and never 0,
// because 0 is itself a valid time.
TEST(TimeAnswer, ReadsOnlyAnswersThatCarryACurrentTime) {
  // Text such as nan, inf and hex is what C-style number parsing accepts, so these cases catch a
  // reader that takes more than plain decimal. The text with letters after the digits catches one
  // that stops at the first bad character and keeps the rest.
  const std::vector<AnswerCase> cases = {
      {"text, 999 ms dropped", answer_with_t("1767225600999"), kNet},
      {"number, 999 ms dropped", answer_with_t(1767225600999.0), kNet},
      {"text with a fraction of a ms", answer_with_t("1767225600999.9"), kNet},
      {"number with a fraction of a ms", answer_with_t(1767225600999.9), kNet},
      {"text with spaces around", answer_with_t(" 1767225601000 "), kNet + 1},
      {"other members are not read", R"({"code":500,"data":{"x":1,"t":"1767225600000"},"t":"5"})", kNet},
      {"the epoch itself", answer_with_t("0"), 0},
      {"last second of year 9999", answer_with_t("253402300799999"), 253402300799},
      {"empty body", "", std::nullopt},
      {"not JSON", "<html>busy</html>", std::nullopt},
      {"cut short", R"({"data":{"t":"17672256)", std::nullopt},
      {"JSON array", R"([{"data":{"t":"1767225600000"}}])", std::nullopt},
      {"JSON text", R"("1767225600000")", std::nullopt},
      {"no data", R"({"t":"1767225600000"})", std::nullopt},
      {"data is text", R"({"data":"1767225600000"})", std::nullopt},
      {"data is an array", R"({"data":[1767225600000]})", std::nullopt},
      {"no t", R"({"data":{"time":"1767225600000"}})", std::nullopt},
      {"t negative text", answer_with_t("-1000"), std::nullopt},
      {"t negative number", answer_with_t(-1000.0), std::nullopt},
      {"t past year 9999 text", answer_with_t("253402300800000"), std::nullopt},
      {"t absurd text", answer_with_t("99999999999999999999999"), std::nullopt},
      {"t absurd number", answer_with_t(1e300), std::nullopt},
      {"t text nan", answer_with_t("nan"), std::nullopt},
      {"t text inf", answer_with_t("inf"), std::nullopt},
      {"t text with garbage", answer_with_t("1767225600000abc"), std::nullopt},
      {"t text hex", answer_with_t("0x19b7a6e3c00"), std::nullopt},
      {"t empty text", answer_with_t(""), std::nullopt},
      {"t true", answer_with_t(true), std::nullopt},
      {"t null", answer_with_t(QJsonValue::Null), std::nullopt},
      {"t object", answer_with_t(QJsonObject{{"ms", 1}}), std::nullopt},
  };
  for (const AnswerCase& c : cases) {
    EXPECT_EQ(parse_time_answer(c.body), c.seconds) << c.name;
  }
}

// A body that can't be read must leave a fresh game as it was: no network time stored, the clock
// unconfirmed and the game not marked as loaded, whichever screen asked.
TEST(TimeAnswer, UnreadableAnswerChangesNothingOnEitherScreen) {
  for (const TimeScreen screen : {TimeScreen::Start, TimeScreen::Main}) {
    TestGame tg;
    EXPECT_FALSE(handle_time_answer(*tg.game, R"({"data":{}})", screen));
    EXPECT_FALSE(handle_time_answer(*tg.game, "", screen));
    EXPECT_FALSE(tg.game->global.time_on_net.has_value());
    EXPECT_FALSE(tg.game->global.check_time);
    EXPECT_FALSE(tg.game->global.has_load_game);
  }
}

// ---------------------------------------------------------------------------------------------
// The 15-second window

TEST(TimeAnswer, PassesOnlyStrictlyInsideFifteenSeconds) {
  struct Case {
    // Seconds the device runs ahead of the network; negative when it is behind.
    double device_minus_net;
    bool passes;
  };
  // Both edges are excluded: 14.999 passes and 15.0 fails in either direction. The cut to whole
  // seconds matters here. If the extra 999 ms counted, a device 14.9 seconds behind would be
  // 15.899 away and fail, and one 15 seconds ahead would be 14.001 away and pass.
  const std::vector<Case> cases = {{0, true},     {14.9, true},   {-14.9, true}, {14.999, true},
                                   {15.0, false}, {-15.0, false}, {15.1, false}, {-3600, false}};
  for (const Case& c : cases) {
    TestGame tg;
    tg.clock.set(static_cast<double>(kNet) + c.device_minus_net);
    // 999 ms on top of the whole second: the window is measured from the truncated time.
    const bool passed = handle_time_answer(*tg.game, answer_with_t("1767225600999"), TimeScreen::Start);
    EXPECT_EQ(passed, c.passes) << c.device_minus_net;
    EXPECT_EQ(tg.game->global.check_time, c.passes) << c.device_minus_net;
    EXPECT_EQ(tg.game->global.time_on_net, kNet) << "stored whether or not it passes";
    if (c.passes) {
      // The last save time takes the network's value and not the device's, which may be almost 15
      // seconds off.
      EXPECT_EQ(tg.game->global.last_save_time, static_cast<double>(kNet));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Deadlines

struct DeadlineCase {
  // Wall-clock time in the zone the fake device is set to.
  Deadline local_now;
  Deadline expected;
};

// The deadline is the start of the next half day. Noon itself already belongs to the second half,
// so 12:00:00 gives the coming midnight while 11:59:59 gives noon one second later. These cases
// set no zone, and their results hold only if the fake clock starts at UTC+8.
TEST(TimeToolDeadline, ShopRefreshesAtNoonAndMidnight) {
  const std::vector<DeadlineCase> cases = {
      {{2026, 3, 10, 0, 0, 0}, {2026, 3, 10, 12, 0, 0}}, {{2026, 3, 10, 11, 59, 59}, {2026, 3, 10, 12, 0, 0}},
      {{2026, 3, 10, 12, 0, 0}, {2026, 3, 11, 0, 0, 0}}, {{2026, 3, 10, 23, 59, 59}, {2026, 3, 11, 0, 0, 0}},
      {{2025, 12, 31, 18, 0, 0}, {2026, 1, 1, 0, 0, 0}}, {{2024, 2, 28, 13, 0, 0}, {2024, 2, 29, 0, 0, 0}},
  };
  for (const DeadlineCase& c : cases) {
    TestGame tg;
    tg.confirm_clock();
    // The clock jumps after it was confirmed. The flag isn't tied to the time, so the deadline
    // functions still answer.
    tg.clock.set_local(c.local_now);
    EXPECT_EQ(Time_tool::get_gongfa_shop_next_load_time(tg.game->global.check_time, tg.clock), c.expected)
        << c.local_now.year << "-" << c.local_now.month << "-" << c.local_now.day << " " << c.local_now.hour;
  }
}

// Noon plays no part here, and at midnight exactly the deadline is the next one, a full day away.
// The last row covers both century rules: 2100 isn't a leap year, so 28 February leads to 1 March,
// while 2000 is one and has a 29th.
TEST(TimeToolDeadline, BagRefreshesAtTheNextMidnightAcrossMonthAndYearEnds) {
  const std::vector<DeadlineCase> cases = {
      {{2026, 3, 10, 0, 0, 0}, {2026, 3, 11, 0, 0, 0}},  {{2026, 3, 10, 23, 59, 59}, {2026, 3, 11, 0, 0, 0}},
      {{2025, 12, 31, 10, 0, 0}, {2026, 1, 1, 0, 0, 0}}, {{2026, 1, 31, 8, 0, 0}, {2026, 2, 1, 0, 0, 0}},
      {{2026, 4, 30, 8, 0, 0}, {2026, 5, 1, 0, 0, 0}},   {{2025, 2, 28, 8, 0, 0}, {2025, 3, 1, 0, 0, 0}},
      {{2024, 2, 28, 8, 0, 0}, {2024, 2, 29, 0, 0, 0}},  {{2024, 2, 29, 8, 0, 0}, {2024, 3, 1, 0, 0, 0}},
      {{2100, 2, 28, 8, 0, 0}, {2100, 3, 1, 0, 0, 0}},   {{2000, 2, 28, 8, 0, 0}, {2000, 2, 29, 0, 0, 0}},
  };
  for (const DeadlineCase& c : cases) {
    TestGame tg;
    tg.confirm_clock();
    tg.clock.set_local(c.local_now);
    EXPECT_EQ(Time_tool::get_lingshi_bag_next_load_time(tg.game->global.check_time, tg.clock), c.expected)
        << c.local_now.year << "-" << c.local_now.month << "-" << c.local_now.day;
  }
}

// Deadlines name the noon or midnight of the UTC+8 zone whatever zone the device is set to,
// so a deadline just set never counts as passed (on a UTC device it used to for 16 hours a
// day: every opening renewed the shelf for free).
TEST(TimeToolDeadline, DeadlinesFollowTheUtcPlus8ClockInEveryZone) {
  struct Case {
    const char* name;
    int utc_offset;
    Deadline local_now;
    Deadline shop;
    Deadline bag;
  };
  // In the first case 17:00 on the 10th at UTC+0 is 01:00 on the 11th at UTC+8, so the shop renews
  // at noon on the 11th and the bag at the midnight that begins the 12th. In the last case 01:00
  // on the 11th at UTC+10 is still 23:00 on the 10th, and both deadlines fall on the same
  // midnight.
  const std::vector<Case> cases = {
      {"UTC+0 evening is the next UTC+8 morning",
       0,
       {2026, 3, 10, 17, 0, 0},
       {2026, 3, 11, 12, 0, 0},
       {2026, 3, 12, 0, 0, 0}},
      {"UTC+0 morning is the UTC+8 afternoon",
       0,
       {2026, 3, 10, 5, 0, 0},
       {2026, 3, 11, 0, 0, 0},
       {2026, 3, 11, 0, 0, 0}},
      {"UTC-5 on New Year's Eve",
       -5 * 3600,
       {2025, 12, 31, 12, 0, 0},
       {2026, 1, 1, 12, 0, 0},
       {2026, 1, 2, 0, 0, 0}},
      {"UTC+10 after midnight is still yesterday in UTC+8",
       10 * 3600,
       {2026, 3, 11, 1, 0, 0},
       {2026, 3, 11, 0, 0, 0},
       {2026, 3, 11, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestGame tg;
    tg.confirm_clock();
    // The zone is set first, since a wall-clock time names a moment only once its zone is known.
    tg.clock.set_utc_offset(c.utc_offset);
    tg.clock.set_local(c.local_now);
    EXPECT_EQ(Time_tool::get_gongfa_shop_next_load_time(tg.game->global.check_time, tg.clock), c.shop) << c.name;
    EXPECT_EQ(Time_tool::get_lingshi_bag_next_load_time(tg.game->global.check_time, tg.clock), c.bag) << c.name;
  }
  // Every hour of a day in every zone: a deadline just set is still ahead.
  for (int offset_h = -12; offset_h <= 14; ++offset_h) {
    // The offsets span the zones in civil use, UTC-12 to UTC+14. Starting at half past keeps the
    // clock off an exact noon or midnight, which the tests above cover.
    for (int hour = 0; hour < 24; ++hour) {
      TestGame tg;
      tg.confirm_clock();
      tg.clock.set_utc_offset(offset_h * 3600);
      tg.clock.set_local({2026, 3, 10, hour, 30, 0});
      const auto shop = Time_tool::get_gongfa_shop_next_load_time(tg.game->global.check_time, tg.clock);
      const auto bag = Time_tool::get_lingshi_bag_next_load_time(tg.game->global.check_time, tg.clock);
      // Fatal, because both optionals are dereferenced below.
      ASSERT_TRUE(shop && bag);
      EXPECT_FALSE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, *shop))
          << "UTC" << offset_h << " " << hour << ":30";
      EXPECT_FALSE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, *bag))
          << "UTC" << offset_h << " " << hour << ":30";
      // The shop's deadline is never more than twelve hours ahead, so one second beyond that
      // passes it from any start. The bag's can be nearly a day ahead, so it isn't checked again
      // here.
      tg.clock.advance(12 * 3600 + 1);  // half a day on, the shop's deadline has passed
      EXPECT_TRUE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, *shop))
          << "UTC" << offset_h << " " << hour << ":30";
    }
  }
}

// Without a confirmed clock even a deadline in the year 2000 counts as not passed. A caller that
// gets false therefore can't tell "still ahead" from "clock not confirmed", and nothing renews in
// either case.
TEST(TimeToolDeadline, NothingWorksWhileTheClockIsUnconfirmed) {
  TestGame tg;
  const Deadline long_past{2000, 1, 1, 0, 0, 0};
  EXPECT_FALSE(Time_tool::get_gongfa_shop_next_load_time(tg.game->global.check_time, tg.clock).has_value());
  EXPECT_FALSE(Time_tool::get_lingshi_bag_next_load_time(tg.game->global.check_time, tg.clock).has_value());
  EXPECT_FALSE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, long_past));

  tg.confirm_clock();
  EXPECT_TRUE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, long_past));
  tg.game->global.check_time_fail();
  EXPECT_FALSE(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, long_past))
      << "a re-check closes it again";
  EXPECT_FALSE(Time_tool::get_lingshi_bag_next_load_time(tg.game->global.check_time, tg.clock).has_value());
}

// Passing means strictly later: at the exact second the deadline still stands, and a millisecond
// on it has passed. The record is in UTC+8, so its midnight on the 11th comes at 16:00 on the 10th
// at UTC+0 and at 11:00 at UTC-5.
TEST(TimeToolDeadline, PassesWhenTheUtcPlus8ClockGoesBeyondIt) {
  struct Case {
    const char* name;
    int utc_offset;
    Deadline local_now;
    double extra;  // seconds added after setting the local time
    bool passed;
  };
  const Deadline deadline{2026, 3, 11, 0, 0, 0};
  const std::vector<Case> cases = {
      {"UTC+0, a second early", 0, {2026, 3, 10, 15, 59, 59}, 0, false},
      {"UTC+0, exactly at it", 0, {2026, 3, 10, 16, 0, 0}, 0, false},
      {"UTC+0, just after", 0, {2026, 3, 10, 16, 0, 0}, 0.001, true},
      {"UTC+0, a second after", 0, {2026, 3, 10, 16, 0, 1}, 0, true},
      {"UTC+8, just before midnight", 8 * 3600, {2026, 3, 10, 23, 59, 59}, 0.999, false},
      {"UTC+8, just after midnight", 8 * 3600, {2026, 3, 11, 0, 0, 0}, 0.5, true},
      {"UTC-5, a second early", -5 * 3600, {2026, 3, 10, 10, 59, 59}, 0, false},
      {"UTC-5, a second after", -5 * 3600, {2026, 3, 10, 11, 0, 1}, 0, true},
      {"a deadline years ahead", 8 * 3600, {2020, 1, 1, 0, 0, 0}, 0, false},
  };
  for (const Case& c : cases) {
    TestGame tg;
    tg.confirm_clock();
    tg.clock.set_utc_offset(c.utc_offset);
    tg.clock.set_local(c.local_now);
    // The part below a second is added separately, because a Deadline holds whole seconds.
    tg.clock.advance(c.extra);
    EXPECT_EQ(Time_tool::check_time_is_overed(tg.game->global.check_time, tg.clock, deadline), c.passed) << c.name;
  }
}

// Six numeric fields are required. Fractions are cut and not rounded, so day 11.9 stays the 11th
// and 59.99 seconds become 59.
TEST(TimeToolDeadline, ReadsStoredRecords) {
  const Deadline d{2026, 3, 11, 12, 0, 0};
  EXPECT_EQ(deadline_from_json(deadline_to_json(d)), d);

  // Saved numbers come back as reals; they are truncated, and extra fields are not read.
  const QJsonObject reals{{"year", 2026.0}, {"month", 3.0},    {"day", 11.9},     {"hour", 12.5},
                          {"minute", 0.0},  {"second", 59.99}, {"weekday", "三"}, {"isdst", false}};
  EXPECT_EQ(deadline_from_json(reals), (Deadline{2026, 3, 11, 12, 0, 59}));

  // Each field is broken in turn, once by leaving it out and once by storing it as text. A reader
  // that fills a gap with 0 or converts the text fails under that field's name.
  for (const char* key : {"year", "month", "day", "hour", "minute", "second"}) {
    QJsonObject missing = deadline_to_json(d);
    missing.remove(key);
    EXPECT_FALSE(deadline_from_json(missing).has_value()) << "without " << key;
    QJsonObject text = deadline_to_json(d);
    text.insert(key, "12");
    EXPECT_FALSE(deadline_from_json(text).has_value()) << key << " as text";
  }
  // A value that isn't an object, or an object with no fields, must give no deadline instead of
  // one made of zeros.
  EXPECT_FALSE(deadline_from_json(QJsonValue(2026)).has_value());
  EXPECT_FALSE(deadline_from_json(QJsonValue()).has_value());
  EXPECT_FALSE(deadline_from_json(QJsonObject{}).has_value());
}

// ---------------------------------------------------------------------------------------------
// Calendar arithmetic

TEST(ClockCalendar, KnownDates) {
  struct Case {
    int64_t unix;
    DateTime utc;
  };
  // Times before 1970 need division that rounds down: -1 is the last second of the previous day,
  // while C++ division, which rounds toward zero, would leave it on day 0. The calendar also has a
  // year 0 and negative years. Year 0 is a leap year, so it starts 366 days before year 1, which
  // is 31622400 seconds.
  const std::vector<Case> cases = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {-86400, {1969, 12, 31, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {-2203891200, {1900, 3, 1, 0, 0, 0}},
      {-11670998400, {1600, 2, 29, 0, 0, 0}},
      {-62135596800, {1, 1, 1, 0, 0, 0}},
      {-62167219200, {0, 1, 1, 0, 0, 0}},
      {-62198755200, {-1, 1, 1, 0, 0, 0}},
      {kNet, {2026, 1, 1, 0, 0, 0}},
      {253402300799, {9999, 12, 31, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clock::unix_to_utc(c.unix), c.utc) << c.unix;
    EXPECT_EQ(Clock::utc_to_unix(c.utc), c.unix) << c.unix;
  }
  // Fields past their range carry over as on a calendar.
  EXPECT_EQ(Clock::utc_to_unix({2025, 13, 1, 0, 0, 0}), kNet);
  EXPECT_EQ(Clock::utc_to_unix({2025, 12, 32, 0, 0, 0}), kNet);
  EXPECT_EQ(Clock::utc_to_unix({2025, 12, 31, 24, 0, 0}), kNet);
  // Months at or below zero count back from January: month 0 of 2026 is December 2025, and month
  // -12 is December 2024.
  EXPECT_EQ(Clock::utc_to_unix({2026, 0, 1, 0, 0, 0}), Clock::utc_to_unix({2025, 12, 1, 0, 0, 0}));
  EXPECT_EQ(Clock::utc_to_unix({2026, -12, 1, 0, 0, 0}), Clock::utc_to_unix({2024, 12, 1, 0, 0, 0}));
}

// Checks two things at many points: converting there and back returns the same second, and adding
// 86400 seconds moves the date by one calendar day and keeps the hour. A round trip alone would
// miss an error that both conversions share.
TEST(ClockCalendar, RoundTripsAndStepsOneDayAtATime) {
  // From about 2500 BC to AD 4500, at an odd step so every time of day and month is met.
  for (int64_t t = -141'000'000'000; t <= 80'000'000'000; t += 9'876'543) {
    // The step comes to 114 days, 7 hours, 29 minutes and 3 seconds, so the time of day shifts
    // from one sample to the next.
    const DateTime d = Clock::unix_to_utc(t);
    ASSERT_EQ(Clock::utc_to_unix(d), t) << t;
    // The round trip can't stand in for this, because utc_to_unix accepts fields past their range:
    // a date with month 13 would convert back to the right second.
    ASSERT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour >= 0 && d.hour < 24 &&
                d.minute >= 0 && d.minute < 60 && d.second >= 0 && d.second < 60)
        << t;
    // The next day is one later, or the first of the next month.
    const DateTime n = Clock::unix_to_utc(t + 86400);
    const bool same_month = n.year == d.year && n.month == d.month && n.day == d.day + 1;
    const bool next_month = n.day == 1 && ((n.year == d.year && n.month == d.month + 1) ||
                                           (n.year == d.year + 1 && n.month == 1 && d.month == 12));
    ASSERT_TRUE(same_month || next_month) << t;
    ASSERT_EQ(n.hour, d.hour);
  }
}

// ---------------------------------------------------------------------------------------------
// The main screen's tick

TEST(MainTickTest, RaisesTimeChangedEveryThirdTickAndRechecksAtTheThirtieth) {
  TestGame tg;
  tg.confirm_clock();
  Game& game = *tg.game;
  // Both signals go into one list, so their order can be checked as well as their number.
  std::vector<std::string> events;
  QObject::connect(&game.bus, &SignalBus::time_changed, [&] { events.push_back("time_changed"); });
  // The handler runs inside the emit, so it sees the flag as a listener does at that moment.
  // Checking after the tick wouldn't show whether the flag was cleared before the signal or after
  // it.
  QObject::connect(&game.global, &Global::time_check_fail, [&] {
    events.push_back("time_check_fail");
    EXPECT_FALSE(game.global.check_time) << "saving is closed when the re-check begins";
  });

  MainTick tick(game);
  EXPECT_EQ(tick.counter(), 0);
  // Ticks 3, 6 and so on to 27 raise nine signals, and the thirtieth raises the tenth and then
  // starts the re-check. The second round shows that the counter really starts over and that
  // ticking goes on while the clock is unconfirmed.
  for (int round = 0; round < 2; ++round) {
    events.clear();
    for (int i = 1; i <= 29; ++i) {
      // A step with a fraction exposes a save time that is cut to whole seconds.
      tg.clock.advance(1.25);
      tick.tick();
      ASSERT_EQ(tick.counter(), i);
      EXPECT_EQ(game.global.last_save_time, tg.clock.now_unix()) << "device time with its fraction";
    }
    EXPECT_EQ(events, std::vector<std::string>(9, "time_changed"));
    EXPECT_EQ(tg.time.requests, round);
    // Nothing answers the request made at the end of the first round, so the flag is still false
    // in the second.
    if (round == 0) {
      EXPECT_TRUE(game.global.check_time);
    }

    events.clear();
    tg.clock.advance(1.25);
    tick.tick();
    // The thirtieth tick is also a third tick, so time_changed comes first and the re-check
    // follows it.
    EXPECT_EQ(events, (std::vector<std::string>{"time_changed", "time_check_fail"}));
    EXPECT_FALSE(game.global.check_time);
    EXPECT_EQ(tg.time.requests, round + 1);
    EXPECT_EQ(tick.counter(), 0);
    EXPECT_EQ(game.global.last_save_time, tg.clock.now_unix());
  }
}

}  // namespace
}  // namespace lingfu
