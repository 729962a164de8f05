// The rolling generations kept beside the saves: what a start keeps, that playing on never
// changes a kept one, which ones are kept, the byte bound, and the generation that can stand in
// for a damaged document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/game.h"
#include "core/game_bundle.h"
#include "core_save_test/game_documents.h"
#include "core/tools/time_tool.h"
#include "core_save_test/save_files.h"
#include "platform/game_swap.h"
#include "platform/generations.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

void add_stone(TestGame& t, Game& game, int level) {
  auto s = std::make_shared<Lingshi>(game.saves(), level);
  t.random.push(90);
  s->open_lingshi();
  s->save_lingshi_info();
  game.bag.add_open_lingshi(s);
  game.bag.save_bag_info();
  game.player.save_player_info();
  game.io.flush();
}

// A fresh game whose (empty) start has been looked at: nothing is kept of it.
struct FreshGame : TestGame {
  FreshGame() { game->io.wait_generation(); }
};

TEST(Generations, EachStartKeepsTheGameAsItStoodAndPlayingOnNeverChangesIt) {
  FreshGame t;
  t.confirm_clock();
  add_stone(t, *t.game, 2);
  QImage picture(30, 40, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(20, 30, 200));
  MadeFuzhuan made = t.game->fuzhuan_store.make_maked_fuzhuan(QStringLiteral("金气符"), 1, {});
  ASSERT_TRUE(t.game->fuzhuan_store.save_picture(made.save_name, picture));
  t.game->fuzhuan_store.save_new_maked_fuzhuan(made);
  t.game->io.flush();
  t.game.reset();
  const auto before = documents_of(t.dir);

  t.clock.set(1767000000.5);
  t.game = t.reopen();
  t.game->io.wait_generation();
  const auto kept = game_bundle::generations(t.dir);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].name, QStringLiteral("start-1767000000500"));
  EXPECT_EQ(kept[0].date_ms, 1767000000500);
  const QString root = t.dir + "/backups/" + kept[0].name;
  EXPECT_EQ(documents_of(root), before);

  // Every document rewritten several times (the store recycles a backup's storage for the next
  // version): the kept files share storage with the game's, and must not follow it.
  t.game->global.load_game_info();
  t.confirm_clock();
  for (int i = 0; i < 4; ++i) {
    add_stone(t, *t.game, 3);
    t.game->player.save_player_info();
    t.game->global.save_global_info();
    t.game->io.flush();
  }
  t.game.reset();
  ASSERT_NE(documents_of(t.dir), before);
  EXPECT_EQ(documents_of(root), before);
  EXPECT_EQ(game_bundle::read_generation(t.dir, kTestPassphrase, kept[0].name).entries.size(), before.size());
}

TEST(Generations, AGameLeftRunningKeepsOneMoreWhenANewDayBeginsByTheNetworkTime) {
  FreshGame t;
  t.confirm_clock();
  add_stone(t, *t.game, 2);
  t.game.reset();
  t.game = t.reopen();
  t.game->global.load_game_info();
  // Midnight in the game's zone, ten days on from the device clock: answers an hour apart.
  const int64_t day = 86400;
  const int64_t midnight =
      (static_cast<int64_t>(t.clock.now_unix()) / day + 10) * day - Time_tool::kZoneOffset;
  t.game->global.set_last_save_time(midnight + 3600);
  t.game->global.set_last_save_time(midnight + 7200);
  t.game->io.wait_generation();
  ASSERT_EQ(game_bundle::generations(t.dir).size(), 1u);  // the start's

  add_stone(t, *t.game, 3);
  t.game->global.set_last_save_time(midnight + day + 60);
  const auto live = documents_of(t.dir);
  t.game->io.wait_generation();
  const auto kept = game_bundle::generations(t.dir);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].name, "day-" + QString::number((midnight + day + 60) * 1000));
  EXPECT_EQ(documents_of(t.dir + "/backups/" + kept[0].name), live);
}

TEST(Generations, TakenWhileTheGameCommitsEachHoldsTheDocumentsOfOneCommit) {
  QTemporaryDir tmp;
  IoTool io(tmp.path(), kTestPassphrase);
  io.set_saving_open(true);
  // Enough documents that a commit's renames and a generation's links take a while.
  QStringList paths;
  for (int i = 1; i <= 200; ++i) paths << "lingshi/" + QString::number(i);
  auto commit = [&](int n) {
    for (const QString& p : paths) io.save_event(QJsonObject{{"n", n}}, p);
    io.flush();
  };
  commit(0);
  std::atomic<bool> done{false};
  int taken = 0, mixed = 0;
  std::thread taker([&] {
    for (int i = 0; i < 6; ++i) {
      if (!generations::take(tmp.path(), 1000 + i, "mix", &io.commit_gate())) continue;
      const QString root = tmp.path() + "/backups/mix-" + QString::number(1000 + i);
      SealedStore store(kTestPassphrase, root);
      std::set<int> seen;
      for (const QString& p : paths)
        seen.insert(QJsonDocument::fromJson(store.read(p).payload).object().value("n").toInt(-1));
      ++taken;
      mixed += seen.size() != 1;
      QDir(root).removeRecursively();
    }
    done = true;
  });
  for (int n = 1; !done; ++n) commit(n);
  taker.join();
  EXPECT_GT(taken, 0);
  EXPECT_EQ(mixed, 0);
}

// A generation of one small file named as it would be.
void plant_generation(const QString& data_dir, const QString& name, qint64 bytes = 10) {
  plant(data_dir + "/backups/" + name + "/auto_load_gs/global.sav", QByteArray(bytes, 'x'));
}

TEST(Generations, KeptAreTheLastThreeStartsTheNewestOfEachOfSevenDaysAndThreeOfEachOtherKind) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  constexpr qint64 kDay = 86'400'000;
  const qint64 now = QDateTime(QDate(2026, 12, 30), QTime(20, 0)).toMSecsSinceEpoch();
  std::set<QString> want;
  // Ten days back, two starts each (morning and evening), the evening one the day's newest.
  for (int d = 0; d < 10; ++d) {
    const qint64 evening = now - d * kDay - 60'000, morning = evening - 10 * 3'600'000;
    plant_generation(dir, "start-" + QString::number(evening));
    plant_generation(dir, "start-" + QString::number(morning));
    if (d < 7) want.insert("start-" + QString::number(evening));
    if (d == 0) want.insert("start-" + QString::number(morning));  // among the last three starts
  }
  for (int i = 0; i < 5; ++i) {
    plant_generation(dir, "import-" + QString::number(now - i * kDay));
    if (i < 3) want.insert("import-" + QString::number(now - i * kDay));
  }
  plant_generation(dir, "restore-" + QString::number(now - 20 * kDay));
  want.insert("restore-" + QString::number(now - 20 * kDay));
  // A generation a stopped start left half taken goes.
  plant(dir + "/backups/start-5.part/lingshi/1.sav", "x");

  generations::prune(dir, now);
  std::set<QString> kept;
  for (const generations::Kept& g : generations::list(dir)) kept.insert(g.name);
  EXPECT_EQ(kept, want);
  EXPECT_FALSE(QFileInfo::exists(dir + "/backups/start-5.part"));
}

TEST(Generations, TheOldestGoWhileAboveTheByteBoundAndSharedFilesCountOnce) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  constexpr qint64 kMiB = 1 << 20;
  const qint64 now = QDateTime(QDate(2026, 12, 30), QTime(20, 0)).toMSecsSinceEpoch();
  for (int i = 0; i < 3; ++i) plant_generation(dir, "start-" + QString::number(now - 3 - i), kMiB);
  // The newest two share their one big file: together they hold one MiB, not two.
  const QString shared = dir + "/backups/start-" + QString::number(now - 3) + "/auto_load_gs/global.sav";
  const QString second = dir + "/backups/start-" + QString::number(now - 4) + "/auto_load_gs/global.sav";
  QFile::remove(second);
  ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(second).constData()), 0);

  generations::prune(dir, now, kMiB + kMiB / 2);
  std::vector<QString> kept;
  for (const generations::Kept& g : generations::list(dir)) kept.push_back(g.name);
  EXPECT_EQ(kept, (std::vector<QString>{"start-" + QString::number(now - 3), "start-" + QString::number(now - 4)}));
  EXPECT_LE(generations::bytes_used(dir), kMiB + kMiB / 2);

  // Below even one generation's size the newest still stays.
  generations::prune(dir, now, 1);
  ASSERT_EQ(generations::list(dir).size(), 1u);
  EXPECT_EQ(generations::list(dir)[0].name, "start-" + QString::number(now - 3));
}

TEST(Generations, TheNewestGenerationInWhichTheDamagedDocumentOpensIsTheOneOffered) {
  FreshGame t;
  t.confirm_clock();
  add_stone(t, *t.game, 2);
  t.game.reset();
  const auto good = documents_of(t.dir);
  t.clock.advance(100);
  t.game = t.reopen();  // keeps a generation with a good player document
  t.game.reset();
  // The player document is damaged, its backup too; the next start keeps them as they are.
  plant(t.dir + "/auto_load_gs/player_info.sav", "torn");
  plant(t.dir + "/auto_load_gs/player_info.bak", "torn");
  t.clock.advance(100);
  t.game = t.reopen();
  t.game->io.wait_generation();
  const auto kept = game_bundle::generations(t.dir);
  ASSERT_EQ(kept.size(), 2u);

  const QString held = game_bundle::newest_holding(t.dir, kTestPassphrase, {"auto_load_gs/player_info"});
  EXPECT_EQ(held, kept[1].name);
  EXPECT_EQ(game_bundle::newest_holding(t.dir, kTestPassphrase, {"lingshi/999999"}), QString());

  t.game.reset();
  ASSERT_TRUE(game_bundle::restore_generation(t.dir, kTestPassphrase, held, "restore-1"));
  EXPECT_EQ(documents_of(t.dir), good);
}

}  // namespace
}  // namespace lingfu::testing
