#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <memory>
#include <set>

#include "support/cultivation.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {
namespace {

// A game on the main screen with a technique and stones in use, played only by handing its
// clock time.
struct PlayedGame : CultivationFixture {
  PlayedGame() : CultivationFixture(true) {
    style::load_game_font();
    tg.confirm_clock();
    placed_gongfa(1, kXuan, 2);
    for (int i = 0; i < 8; ++i) opened_stone(1 + i % 3, i * 7);
    player().auto_use_lingshi = true;
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    time_changes = std::make_unique<QSignalSpy>(&game().bus, &SignalBus::time_changed);
  }
  void TestBody() override {}
  using CultivationFixture::game;
  using CultivationFixture::player;
  using CultivationFixture::tg;

  // Everything the hour changed, as the documents hold it.
  QByteArray documents() {
    QJsonArray all{player().to_json(), game().bag.to_json()};
    if (player().player_curr_gongfa) all.append(player().player_curr_gongfa->to_json());
    for (const LingshiPtr& s : game().bag.lingshi_has_open) all.append(s->to_json());
    all.append(QJsonArray{tg.time.requests, int(time_changes->count())});
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
  }

  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  std::unique_ptr<QSignalSpy> time_changes;
};

// An hour of cultivation handed in at once is the same hour as 3600 seconds one by one: the
// same ticks, re-checks and documents.
TEST(MainScreenClockTest, AnHourInOneAdvanceEqualsThreeThousandSixHundredSeconds) {
  PlayedGame at_once;
  at_once.game().game_clock.advance(std::chrono::hours(1));
  PlayedGame by_seconds;
  for (int i = 0; i < 3600; ++i) by_seconds.game().game_clock.advance(std::chrono::seconds(1));

  EXPECT_EQ(at_once.tg.time.requests, 1 + 120);       // the opening one and every 30th second
  EXPECT_EQ(at_once.time_changes->count(), 1200);
  EXPECT_GT(at_once.player().player_curr_gongfa->gongfa_tupo_time_used, 0) << "nothing cultivated";
  EXPECT_EQ(at_once.documents(), by_seconds.documents());
}

// The stage wakes for the clock, not at every frame: with only the second running and nothing
// drawing it sleeps as long as it may; a short period wakes it sooner.
TEST(MainScreenClockTest, TheStageWakesWhenTheClockNeedsIt) {
  GameClock clock;
  Stage stage;
  int seconds = 0;
  ClockTimer second(clock, std::chrono::seconds(1), [&] { ++seconds; });
  second.start();
  stage.drive(clock);
  // No frames: the wait is the second's.
  EXPECT_GT(stage.wake_interval_ms(), 900);
  stage.start_frames();
  stage.on_frame_timer();
  EXPECT_EQ(stage.wake_interval_ms(), Stage::kMaxSleepFrames * Stage::kFrameMs) << "nobody draws";
  ClockTimer charge(clock, std::chrono::milliseconds(4), [] {});
  charge.start();
  EXPECT_LE(stage.wake_interval_ms(), 5);
  stage.on_frame_timer();
  EXPECT_LE(stage.wake_interval_ms(), 5);
  charge.stop();
  stage.stop_frames();
  EXPECT_GT(stage.wake_interval_ms(), Stage::kMaxSleepFrames * Stage::kFrameMs);
  EXPECT_EQ(seconds, 0);
}

// Frames handed in all come, each with its time, through the wake-ups the clock would make
// (a handler that lets it sleep three frames gets them three at a wake-up); the game clock gets
// exactly their time, the real time that passed meanwhile counts for nothing.
TEST(MainScreenClockTest, HandedFramesComeWholeAndTheirTimeReachesTheClock) {
  GameClock clock;
  Stage stage;
  ASSERT_TRUE(stage.frames_handed_in());
  int seconds = 0;
  ClockTimer second(clock, std::chrono::seconds(1), [&] { ++seconds; });
  second.start();
  stage.drive(clock);
  stage.start_frames();
  std::vector<double> frames;
  std::set<int64_t> wakes;  // the clock's time at each frame: one a wake-up
  QObject::connect(&stage, &Stage::frame, [&](double dt) {
    frames.push_back(dt);
    wakes.insert(clock.now().count());
    stage.frames_not_needed(3);
  });
  stage.advance_frames(59);
  EXPECT_EQ(frames, std::vector<double>(59, Stage::kFrameMs / 1000.0));
  EXPECT_EQ(wakes.size(), 1u + 19 + 1);  // the first alone, then three at a time, one left
  EXPECT_EQ(clock.now(), std::chrono::milliseconds(59 * Stage::kFrameMs));
  EXPECT_EQ(seconds, 0);
  stage.advance_frames(4, 0.25);
  EXPECT_EQ(seconds, 1);
  EXPECT_EQ(frames.size(), 63u);
  EXPECT_EQ(frames.back(), 0.25);
}

}  // namespace
}  // namespace lingfu
