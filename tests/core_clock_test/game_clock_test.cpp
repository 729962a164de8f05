#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock/game_clock.h"

namespace lingfu {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// What fired, and when, in milliseconds of game time.
struct Log {
  std::vector<std::string> events;
  void add(const GameClock& c, const std::string& what) {
    events.push_back(what + "@" + std::to_string(std::chrono::duration_cast<milliseconds>(c.now()).count()));
  }
};

TEST(GameClockTest, OneAdvanceFiresEveryDuePeriodEarliestFirstTiesInTheOrderTheTimersWereMade) {
  GameClock clock;
  Log log;
  // The main screen's second and the start screen's tick, both due at 1 s, 2 s, ...; infusion's
  // 400 ms falls between them and on them.
  ClockTimer second(clock, seconds(1), [&] { log.add(clock, "second"); });
  ClockTimer tick(clock, seconds(1), [&] { log.add(clock, "tick"); });
  ClockTimer fast(clock, milliseconds(400), [&] { log.add(clock, "fast"); });
  second.start();
  tick.start();
  fast.start();
  EXPECT_EQ(clock.next_due(), milliseconds(400));
  EXPECT_EQ(clock.latest_wake(), milliseconds(440));  // a tenth of its period late at most
  clock.advance(milliseconds(2000));
  EXPECT_EQ(log.events, (std::vector<std::string>{"fast@400", "fast@800", "second@1000", "tick@1000", "fast@1200",
                                                   "fast@1600", "second@2000", "tick@2000", "fast@2000"}));
  EXPECT_EQ(clock.now(), seconds(2));
  EXPECT_EQ(clock.next_due(), milliseconds(400));
  // Nothing due: time passes, nothing fires; a stopped timer never does.
  fast.stop();
  log.events.clear();
  clock.advance(milliseconds(999));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(clock.next_due(), milliseconds(1));
}

TEST(GameClockTest, WhatAHandlerStartsStopsOrDestroysCountsFromThatMoment) {
  GameClock clock;
  Log log;
  // A screen with its own timer, as the start screen gives way to the main screen.
  struct Screen {
    Screen(GameClock& c, Log& log, std::string name)
        : timer(c, seconds(1), [&c, &log, name] { log.add(c, name); }) {
      timer.start();
    }
    ClockTimer timer;
  };
  auto start_screen = std::make_unique<Screen>(clock, log, "start");
  std::unique_ptr<Screen> main_screen;
  ClockTimer later(clock, milliseconds(500), [&] { log.add(clock, "later"); });
  later.start();
  // At 2.5 s the start screen goes and the main screen comes; the same moment pauses `later`.
  ClockTimer swap(clock, milliseconds(2500), [&] {
    log.add(clock, "swap");
    start_screen.reset();
    main_screen = std::make_unique<Screen>(clock, log, "main");
    swap.stop();
    later.stop();
  });
  swap.start();
  ClockTimer resume(clock, milliseconds(4200), [&] {
    log.add(clock, "resume");
    resume.stop();
    later.start();
  });
  resume.start();
  clock.advance(seconds(5));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"later@500", "start@1000", "later@1000", "later@1500", "start@2000",
                                      "later@2000", "later@2500", "swap@2500", "main@3500", "resume@4200",
                                      "main@4500", "later@4700"}));
}

// However the time is cut into frames, the same periods fall due: integer microseconds keep
// 4 ms steps exact over any number of 16 ms or 50 ms frames.
TEST(GameClockTest, FramesOfAnyLengthDeliverTheSameSteps) {
  const struct {
    microseconds frame;
    int frames;
    int steps;
  } cases[] = {
      {milliseconds(16), 625, 2500},           // 10 s in the window's frames
      {milliseconds(50), 1, 12},               // one long frame: twelve 4 ms steps, 2 ms carried
      {milliseconds(50), 2, 25},               // and the carried 2 ms make the 25th
      {microseconds(16667), 600, 2500},        // 60 Hz, not a whole millisecond
      {seconds(10), 1, 2500},                  // all at once
      {microseconds(1), 4000 * 3, 3},          // a microsecond at a time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame.count());
    GameClock clock;
    int steps = 0;
    ClockTimer charge(clock, milliseconds(4), [&] { ++steps; });
    charge.start();
    for (int i = 0; i < c.frames; ++i) clock.advance(c.frame);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(GameClockTest, AnAdvanceFromInsideAHandlerJoinsTheRunningOne) {
  GameClock clock;
  Log log;
  bool nested = false;
  ClockTimer a(clock, seconds(1), [&] {
    log.add(clock, "a");
    // A nested event loop hands in time of its own.
    if (!nested) {
      nested = true;
      clock.advance(seconds(1));
    }
  });
  a.start();
  clock.advance(seconds(1));
  EXPECT_EQ(log.events, (std::vector<std::string>{"a@1000", "a@2000"}));
  EXPECT_EQ(clock.now(), seconds(2));
}

TEST(GameClockTest, TheOneWhoHandsInTimeHearsOfEveryStart) {
  GameClock clock;
  std::vector<microseconds> told;
  clock.set_on_start([&](GameClock::Duration d) { told.push_back(d); });
  ClockTimer t(clock, milliseconds(4), [] {});
  t.start();
  EXPECT_EQ(told, (std::vector<microseconds>{microseconds(4400)}));
}

// A game thrown away before the screen that used its clock (a test reopening its game, a
// screen deleted later): the timer stays stopped and leaves nothing to reach back into.
TEST(GameClockTest, ATimerThatOutlivesItsClockStaysStopped) {
  int fired = 0;
  auto clock = std::make_unique<GameClock>();
  ClockTimer t(*clock, milliseconds(10), [&] { ++fired; });
  t.start();
  clock.reset();
  EXPECT_FALSE(t.isActive());
  t.start();
  EXPECT_FALSE(t.isActive());
  EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace lingfu
