/*
 * Checks how network time answers control loading, saving and the credit for time spent away.
 * handle_time_answer compares an answer with the device clock: a passing one opens saving, and the
 * game's one load adds the gap since the stored save time to lixianshichang. The start screen
 * loads only on a passing answer, while the main screen also loads on a failing one. Tests usually
 * seed a document, drive the game with answers and clock changes, then read the disk through a
 * separate reopened game, so a value held only in memory cannot pass for a saved one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <optional>
#include <vector>

#include "core/tools/time_tool.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

constexpr int64_t kNet = 1767225600;  // 2026-01-01 00:00:00 UTC

// The time travels as a string of milliseconds under data.t, so kNet is sent as 1767225600000.
QByteArray answer_at(int64_t seconds) {
  return QJsonDocument(QJsonObject{{"data", QJsonObject{{"t", QString::number(seconds * 1000)}}}})
      .toJson(QJsonDocument::Compact);
}

// Writes the global document as an earlier run would have left it.
void seed_global(TestGame& tg, const QJsonObject& doc) {
  // A separate game does the writing, so the one under test stays unloaded. Its clock has to be
  // confirmed before save_event, because saving is closed until then and the document would be
  // dropped.
  auto writer = tg.reopen();
  writer->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
  writer->io.save_event(doc, Global::kSavePath);
}

// The global document on disk, read as the next run would read it.
std::optional<QJsonObject> stored_global(TestGame& tg) {
  // Gives nothing when no document was written, which lets tests tell an absent file from one that
  // holds default values.
  return tg.reopen()->io.load_event(Global::kSavePath);
}

// ---------------------------------------------------------------------------------------------
// Offline time at the start-of-play load

TEST(GlobalLoad, TurnsTheGapPastThirtySecondsIntoOfflineTime) {
  struct Case {
    const char* name;
    std::optional<double> saved_seconds_before;  // nothing: the document holds no last save time
    double added;
  };
  // The credit is the gap less 30 seconds and not below 0: 100 gives 70, 30.5 gives 0.5, 30 gives
  // 0. The -40 row puts the save time 40 seconds after kNet, so the gap is negative and adds
  // nothing.
  const std::vector<Case> cases = {
      {"100 s", 100, 70},      {"31 s", 31, 1},         {"30 s", 30, 0},
      {"0 s", 0, 0},           {"1.5 s", 1.5, 0},       {"30.5 s", 30.5, 0.5},
      {"a day", 86400, 86370}, {"saved ahead", -40, 0}, {"no saved time", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    TestGame tg;
    // Starting from 5 shows that the credit is added to the stored total and does not replace it:
    // the first row ends at 75. Music is stored as off because the default is on, so the loaded
    // value can be told apart.
    QJsonObject doc{{"music_state", false}, {"lixianshichang", 5.0}};
    if (c.saved_seconds_before)
      doc.insert("last_save_time", static_cast<double>(kNet) - *c.saved_seconds_before);
    seed_global(tg, doc);

    // The device runs 0.7 seconds ahead, which still passes. The gap is taken from the network
    // time; with the device's time the first row would add 70.7 instead of 70.
    tg.clock.set(static_cast<double>(kNet) + 0.7);
    Global& g = tg.game->global;
    // The spy must exist before the answer is handled, because the load itself emits the signal.
    QSignalSpy music(&g, &Global::music_state_change);
    ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start)) << c.name;
    EXPECT_TRUE(g.has_load_game);
    EXPECT_DOUBLE_EQ(g.lixianshichang, 5 + c.added) << c.name;
    EXPECT_FALSE(g.music_state) << c.name;
    EXPECT_EQ(music.count(), 1) << c.name;
  }
}

// With no document the defaults stand, yet the music signal still fires once, so listeners learn
// the state on a first start too.
TEST(GlobalLoad, FirstStartAccruesNothingAndStillAppliesTheMusicState) {
  TestGame tg;
  tg.clock.set(static_cast<double>(kNet));
  Global& g = tg.game->global;
  QSignalSpy music(&g, &Global::music_state_change);
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  EXPECT_TRUE(g.has_load_game);
  EXPECT_TRUE(g.check_time);
  EXPECT_EQ(g.lixianshichang, 0);
  EXPECT_TRUE(g.music_state);
  EXPECT_EQ(g.last_save_time, static_cast<double>(kNet)) << "as the passing check set it";
  EXPECT_EQ(music.count(), 1);
  EXPECT_FALSE(stored_global(tg).has_value()) << "loading writes nothing by itself";
}

TEST(GlobalLoad, RunsOnceEvenWhenTheFilesChangeMeanwhile) {
  TestGame tg;
  // 100 seconds away earn 70, and the stored 10 brings the total to 80.
  seed_global(tg, {{"last_save_time", double(kNet - 100)}, {"music_state", false}, {"lixianshichang", 10.0}});
  Global& g = tg.game->global;
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  ASSERT_DOUBLE_EQ(g.lixianshichang, 80);

  // The file and the network time both change here, so a second read could not go unnoticed: the
  // stored total alone is now 999.
  seed_global(tg,
              {{"last_save_time", double(kNet - 5000)}, {"music_state", true}, {"lixianshichang", 999.0}});
  g.time_on_net = kNet + 10000;
  QSignalSpy music(&g, &Global::music_state_change);
  // has_load_game is already set, so this call must leave the total, the music state and the save
  // time alone and emit nothing.
  g.load_game_info();
  EXPECT_DOUBLE_EQ(g.lixianshichang, 80);
  EXPECT_FALSE(g.music_state);
  EXPECT_EQ(g.last_save_time, static_cast<double>(kNet));
  EXPECT_EQ(music.count(), 0);
  EXPECT_TRUE(g.has_load_game);
}

// A start-screen load, then the main screen's first answer fails the window while saving is still
// open from the start screen. What that save writes must not credit the same gap at the next start.
TEST(GlobalLoad, OfflineGapIsCreditedOnlyOnce) {
  TestGame tg;
  seed_global(tg, {{"last_save_time", double(kNet - 100)}, {"music_state", true}, {"lixianshichang", 0.0}});
  tg.clock.set(static_cast<double>(kNet));
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  ASSERT_DOUBLE_EQ(tg.game->global.lixianshichang, 70);
  // Loading credits the gap and moves the save time in memory from kNet - 100 to kNet. The two
  // belong together: saving the new total beside the old time would let the same gap count again.
  EXPECT_EQ(tg.game->global.last_save_time, static_cast<double>(kNet));

  tg.clock.advance(20);  // the device clock jumps before the main screen's answer arrives
  // The device is at kNet + 20 and the answer says kNet + 1, 19 seconds apart, so the check fails.
  ASSERT_FALSE(handle_time_answer(*tg.game, answer_at(kNet + 1), TimeScreen::Main));
  const auto doc = stored_global(tg);
  ASSERT_TRUE(doc.has_value()) << "saving was still open";
  EXPECT_DOUBLE_EQ(doc->value("lixianshichang").toDouble(), 70);
  EXPECT_DOUBLE_EQ(doc->value("last_save_time").toDouble(), double(kNet));

  // Restart right away: nothing more is owed.
  tg.game = tg.reopen();
  tg.clock.set(static_cast<double>(kNet + 5));
  // The gap is now 5 seconds, below the 30 that earn nothing. Had kNet - 100 stayed on disk, it
  // would be 105 seconds and add 75 more, ending at 145.
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet + 5), TimeScreen::Start));
  EXPECT_DOUBLE_EQ(tg.game->global.lixianshichang, 70);
}

// The main screen ticks before its first answer, so the time it holds is the device's; a document
// that never recorded a save time must not be measured against that.
TEST(GlobalLoad, DocumentWithoutSaveTimeAccruesNothingOnTheMainScreen) {
  TestGame tg;
  seed_global(tg, {{"music_state", false}, {"lixianshichang", 12.0}});
  tg.clock.set(static_cast<double>(kNet) - 5000);  // device far behind
  MainTick tick(*tg.game);
  // The tick puts the device's time, kNet - 5000, into the game. Taken for a save time, it would
  // make a gap of 5000 seconds up to kNet and credit 4970.
  tick.tick();
  ASSERT_FALSE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Main));
  EXPECT_TRUE(tg.game->global.has_load_game);
  EXPECT_DOUBLE_EQ(tg.game->global.lixianshichang, 12);
}

// ---------------------------------------------------------------------------------------------
// Saving around the passing checks

TEST(GlobalSave, PassingCheckSavesOnlyOnceTheGameIsLoaded) {
  TestGame tg;
  Global& g = tg.game->global;
  BagInfo& bag = tg.game->bag;
  // A daily reset that is due: only a passing check after the load may run it.
  const Deadline past{2000, 1, 1, 0, 0, 0};
  bag.next_load_lingshi_time = past;
  bag.can_watch_ad_times = 0;
  // The check passes, but the game is not loaded yet. A save now would put the defaults over
  // whatever an earlier run had stored.
  g.set_last_save_time(kNet);
  EXPECT_TRUE(g.check_time);
  EXPECT_EQ(g.last_save_time, static_cast<double>(kNet));
  EXPECT_FALSE(stored_global(tg).has_value()) << "no save before the load";
  EXPECT_EQ(bag.can_watch_ad_times, 0) << "no daily check before the load";
  EXPECT_EQ(bag.next_load_lingshi_time, past);

  // Called directly, without an answer, to show that loading alone writes nothing and that the
  // next passing check does.
  g.load_game_info();
  EXPECT_FALSE(stored_global(tg).has_value());

  for (int64_t t : {kNet + 30, kNet + 60}) {
    // Made due again in each round, so the second pass has to run the daily check itself and
    // cannot inherit the first one's result.
    bag.next_load_lingshi_time = past;
    bag.can_watch_ad_times = 0;
    g.set_last_save_time(t);
    EXPECT_EQ(bag.can_watch_ad_times, BagInfo::kDailyAdTimes) << "the daily check ran";
    EXPECT_NE(bag.next_load_lingshi_time, past);
    const auto doc = stored_global(tg);
    ASSERT_TRUE(doc.has_value());
    EXPECT_DOUBLE_EQ(doc->value("last_save_time").toDouble(), double(t));
    // The fallback differs from the expected value here and in the next check, so a missing key
    // fails the test instead of passing as a default.
    EXPECT_EQ(doc->value("music_state").toBool(false), true);
    EXPECT_DOUBLE_EQ(doc->value("lixianshichang").toDouble(-1), 0);
  }
}

TEST(GlobalSave, MusicSwitchRestoresAfterTwoTogglesAndWritesEachTime) {
  TestGame tg;
  tg.clock.set(static_cast<double>(kNet));
  // One passing start answer both loads the game and opens saving, so each toggle below reaches
  // the disk without a further answer.
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  Global& g = tg.game->global;
  QSignalSpy music(&g, &Global::music_state_change);

  g.change_music_state();
  EXPECT_FALSE(g.music_state);
  auto doc = stored_global(tg);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->value("music_state"), QJsonValue(false));

  g.change_music_state();
  EXPECT_TRUE(g.music_state);
  doc = stored_global(tg);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->value("music_state"), QJsonValue(true));
  EXPECT_EQ(music.count(), 2);

  // A restart reads the switch back.
  g.change_music_state();
  // g and the spy belong to the game being replaced here, so what follows must go through tg.game.
  tg.game = tg.reopen();
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  EXPECT_FALSE(tg.game->global.music_state);
}

// No answer has passed in this game, so the switch flips and signals but leaves no document
// behind.
TEST(GlobalSave, MusicSwitchWithSavingClosedChangesOnlyMemory) {
  TestGame tg;
  QSignalSpy music(&tg.game->global, &Global::music_state_change);
  tg.game->global.change_music_state();
  EXPECT_FALSE(tg.game->global.music_state);
  EXPECT_EQ(music.count(), 1);
  EXPECT_FALSE(stored_global(tg).has_value());
}

// ---------------------------------------------------------------------------------------------
// The two screens' answers

TEST(GlobalScreens, StartScreenIgnoresAFailingAnswerAndMainScreenLoadsWithoutSaving) {
  TestGame tg;
  // Kept as a whole object so that later checks can compare the complete document and catch a
  // change to any key.
  const QJsonObject seeded{
      {"last_save_time", double(kNet - 1000)}, {"music_state", false}, {"lixianshichang", 0.0}};
  seed_global(tg, seeded);
  tg.clock.set(static_cast<double>(kNet) + 60);  // device a minute ahead
  Global& g = tg.game->global;

  EXPECT_FALSE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  EXPECT_FALSE(g.has_load_game);
  EXPECT_FALSE(g.check_time);
  EXPECT_TRUE(g.music_state) << "still on the defaults";

  // An answer that does not read is not an answer: it loads nothing on the main screen either.
  EXPECT_FALSE(handle_time_answer(*tg.game, "", TimeScreen::Main));
  EXPECT_FALSE(g.has_load_game);

  EXPECT_FALSE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Main));
  EXPECT_TRUE(g.has_load_game);
  EXPECT_FALSE(g.check_time);
  EXPECT_FALSE(g.music_state);
  // 1000 - 30 = 970. The device is a minute ahead, so its time would have given 1030.
  EXPECT_DOUBLE_EQ(g.lixianshichang, 970) << "measured against the network time, not the device's";
  EXPECT_EQ(stored_global(tg), seeded) << "nothing written while the clock is off";

  // Turns music from the loaded false to true in memory only. The next answer says kNet + 30 while
  // the device is at kNet + 60, 30 seconds apart, so saving stays closed.
  g.change_music_state();
  EXPECT_FALSE(handle_time_answer(*tg.game, answer_at(kNet + 30), TimeScreen::Main));
  EXPECT_EQ(stored_global(tg), seeded);

  // Once an answer passes, the whole state goes out.
  tg.clock.set(static_cast<double>(kNet) + 62);
  // Two seconds apart is close enough to pass. The toggle made while saving was closed is still in
  // memory and is written now, and the credit stays at 970 because the load does not run again.
  EXPECT_TRUE(handle_time_answer(*tg.game, answer_at(kNet + 60), TimeScreen::Main));
  const auto doc = stored_global(tg);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->value("music_state"), QJsonValue(true));
  EXPECT_DOUBLE_EQ(doc->value("lixianshichang").toDouble(), 970);
  EXPECT_DOUBLE_EQ(doc->value("last_save_time").toDouble(), double(kNet + 60));
}

TEST(GlobalScreens, ReCheckClosesSavingUntilTheNextPassingAnswer) {
  TestGame tg;
  tg.clock.set(static_cast<double>(kNet));
  ASSERT_TRUE(handle_time_answer(*tg.game, answer_at(kNet), TimeScreen::Start));
  Global& g = tg.game->global;
  g.change_music_state();  // saved: music off
  ASSERT_EQ(stored_global(tg)->value("music_state"), QJsonValue(false));

  QSignalSpy fail(&g, &Global::time_check_fail);
  // Closes saving without touching the rest of the state: later changes are kept in memory and
  // wait for an answer that passes.
  g.check_time_fail();
  EXPECT_FALSE(g.check_time);
  EXPECT_EQ(fail.count(), 1);

  // Memory now says true while the disk keeps false, which is how the checks below tell whether a
  // write took place.
  g.change_music_state();  // dropped
  EXPECT_EQ(stored_global(tg)->value("music_state"), QJsonValue(false));
  tg.clock.set(static_cast<double>(kNet) + 45);
  EXPECT_FALSE(handle_time_answer(*tg.game, answer_at(kNet + 30), TimeScreen::Main));  // 15 s off
  EXPECT_FALSE(g.check_time);
  EXPECT_EQ(stored_global(tg)->value("music_state"), QJsonValue(false));

  tg.clock.set(static_cast<double>(kNet) + 60.5);
  // Half a second apart passes and opens saving again. The whole state goes out with it, so the
  // value from the dropped write reaches the disk without another toggle.
  EXPECT_TRUE(handle_time_answer(*tg.game, answer_at(kNet + 60), TimeScreen::Main));
  EXPECT_TRUE(g.check_time);
  const auto doc = stored_global(tg);
  EXPECT_EQ(doc->value("music_state"), QJsonValue(true));
  EXPECT_DOUBLE_EQ(doc->value("last_save_time").toDouble(), double(kNet + 60));
}

}  // namespace
}  // namespace lingfu
