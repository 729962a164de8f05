// The real game killed at random moments while it cultivates with eight stones: after each kill
// every document opens as its old or its new version, all of them at most one tick apart, and
// the next start goes on from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <map>
#include <random>

#include "core/game.h"
#include "core/flow/xiulian_tick.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"
#include "support/killed_child.h"

namespace lingfu::testing {
namespace {

constexpr int kStones = 8;
constexpr int64_t kFatigue = 100000;  // one point a tick: never tired within the test
constexpr int64_t kTupo = 1000000;    // the technique stays in its breakthrough
constexpr int kKills = 500;

// What a document tells of the ticks it has seen; -1 when it is not one the game wrote here.
struct Docs {
  std::map<QString, int64_t> ticks;  // save path -> ticks seen
  QStringList stones;                // the bag's opened stones
};

std::optional<QJsonObject> open_doc(SealedStore& store, const QString& path) {
  const SealedStore::ReadResult r = store.read(path);
  if (r.status != SealedStore::Status::Ok) return std::nullopt;
  const QJsonDocument d = QJsonDocument::fromJson(r.payload);
  if (!d.isObject()) return std::nullopt;
  return d.object();
}

// Reads every document; a failure names the path.
::testing::AssertionResult read_docs(SealedStore& store, const QStringList& stones, const QString& gongfa,
                                     Docs* out) {
  const auto bag = open_doc(store, BagInfo::kSavePath);
  if (!bag) return ::testing::AssertionFailure() << "the bag does not open";
  out->stones.clear();
  for (const QJsonValue& v : bag->value("lingshi_has_open").toArray()) out->stones << v.toString();
  for (const QString& name : stones) {
    const QString path = "lingshi/" + name;
    const auto s = open_doc(store, path);
    if (!s) return ::testing::AssertionFailure() << path.toStdString() << " does not open";
    out->ticks[path] = static_cast<int64_t>(s->value("lingshi_total_lingqi").toDouble() -
                                            s->value("lingshi_curr_lingqi").toDouble());
  }
  const QString gongfa_path = "gongfa/" + gongfa;
  const auto g = open_doc(store, gongfa_path);
  if (!g) return ::testing::AssertionFailure() << gongfa_path.toStdString() << " does not open";
  out->ticks[gongfa_path] = static_cast<int64_t>(g->value("gongfa_tupo_time_used").toDouble());
  const auto p = open_doc(store, PlayerInfo::kSavePath);
  if (!p) return ::testing::AssertionFailure() << "the player does not open";
  out->ticks[PlayerInfo::kSavePath] =
      kFatigue - static_cast<int64_t>(p->value("playe_curr_pl_num").toDouble());
  return ::testing::AssertionSuccess();
}

// A start of play over the directory, then ticks for ever, telling of each one made durable.
[[noreturn]] void cultivate(TestGame& t, int done_fd) {
  std::unique_ptr<Game> g = t.reopen();
  g->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  g->global.load_game_info();
  if (g->player.used_open_lingshi.size() != kStones || !g->player.player_curr_gongfa) ::_exit(3);
  XiulianTick tick(g->player);
  tick.in_xiulian = true;
  if (::write(done_fd, "s", 1) != 1) ::_exit(1);  // loaded
  for (;;) {
    tick.tick();
    g->io.flush();
    if (::write(done_fd, "c", 1) != 1) ::_exit(1);
  }
}

TEST(GameCrash, KilledWhileCultivatingEveryDocumentIsOldOrNewAndOneTickApart) {
  TestGame t;
  Game& game = *t.game;
  t.confirm_clock();
  // A placed technique in its breakthrough and eight stones that give one each tick.
  auto g = std::make_shared<Gongfa>(game.saves());
  t.random.push(496);
  g->create_gongfa_by_level(9);
  g->gongfa_tupo_time = kTupo;
  g->gongfa_main_total_num = g->base_total_num;
  g->gongfa_site = QStringLiteral("bag");
  game.bag.add_gongfa(g->gongfa_save_name);
  game.player.player_curr_level = 8;
  ASSERT_TRUE(game.player.select_xiulian_gongfa(g));
  game.player.playe_max_pl_num = kFatigue;
  game.player.playe_curr_pl_num = kFatigue;
  QStringList stones;
  for (int i = 0; i < kStones; ++i) {
    auto s = std::make_shared<Lingshi>(game.saves(), 9);
    t.random.push(90);
    s->open_lingshi();
    s->lingshi_give_lingqi = 1;
    s->save_lingshi_info();
    game.bag.add_open_lingshi(s);
    game.player.used_open_lingshi.push_back(s);
    stones << s->lingshi_save_name;
  }
  game.bag.save_bag_info();
  game.player.save_player_info();
  game.io.flush();

  SealedStore checker(kTestPassphrase, t.dir);
  Docs before;
  ASSERT_TRUE(read_docs(checker, stones, g->gongfa_save_name, &before));
  for (const auto& [path, n] : before.ticks) ASSERT_EQ(n, 0) << path.toStdString();

  std::mt19937 rng(20260102);
  int mixed = 0;
  int64_t ticks = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    KilledChild child([&t](int tell) { cultivate(t, tell); });
    ASSERT_TRUE(child.forked());
    // Killed at a random moment of the tick after the first that became durable.
    ASSERT_TRUE(child.next()) << "the game did not start, kill " << kill;
    const long long us = child.time_next();
    ASSERT_GE(us, 0) << "kill " << kill;
    ASSERT_TRUE(child.kill_within(us * 6 / 5, rng)) << "kill " << kill;
    const int64_t returned = 1 + child.unread();

    Docs after;
    ASSERT_TRUE(read_docs(checker, stones, g->gongfa_save_name, &after)) << "kill " << kill;
    ASSERT_EQ(after.stones, stones) << "kill " << kill;
    // Ticks this run wrote into each document: all the same, or one more for those renamed
    // before the kill in the tick it cut short; never fewer than the ticks that returned.
    int64_t lo = -1, hi = -1;
    for (const auto& [path, n] : after.ticks) {
      const int64_t w = n - before.ticks.at(path);
      lo = lo < 0 ? w : std::min(lo, w);
      hi = std::max(hi, w);
    }
    ASSERT_LE(hi - lo, 1) << "kill " << kill;
    ASSERT_GE(lo, returned) << "kill " << kill;
    ASSERT_LE(hi, returned + 1) << "kill " << kill;
    if (hi != lo) ++mixed;
    ticks += hi;
    before = after;
  }
  QDirIterator it(t.dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(".damaged-"));
  EXPECT_GT(mixed, 0) << "no kill landed among the renames of a tick";
  std::printf("kills %d, between the renames of a tick %d, ticks %lld\n", kKills, mixed,
              static_cast<long long>(ticks));
}

}  // namespace
}  // namespace lingfu::testing
