// The whole game as one bundle: what it holds, what the reader refuses (changing nothing), and
// an import that a kill at any moment leaves as the old game or the new one, whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>
#include <map>
#include <random>

#include "core/game.h"
#include "core/game_bundle.h"
#include "core_save_test/game_documents.h"
#include "platform/game_swap.h"
#include "platform/save_bundle.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"
#include "support/killed_child.h"

namespace lingfu::testing {
namespace {

using bundle::Refusal;

// Every file below the directory (backups and the lock aside) with its bytes.
std::map<QString, QByteArray> files_of(const QString& dir) {
  // A sorted map, so two snapshots compare equal whatever order the directory is walked in.
  std::map<QString, QByteArray> out;
  // Hidden and system files are included, so that a stray temporary file would show up as a change
  // too.
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString rel = QDir(dir).relativeFilePath(p);
    if (rel.startsWith("backups/")) continue;
    QFile f(p);
    // A file that can't be read still gets an entry, so it is not mistaken for a missing one.
    out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  }
  return out;
}

// A game with a technique, opened stones of two levels and one made talisman with its picture.
void play_some(TestGame& t, int stones) {
  Game& game = *t.game;
  t.confirm_clock();
  auto g = std::make_shared<Gongfa>(game.saves());
  t.random.push(496);
  g->create_gongfa_by_level(3);
  g->save_gongfa_info();
  game.bag.add_gongfa(g->gongfa_save_name);
  for (int i = 0; i < stones; ++i) {
    // Levels alternate 1, 2, 1 and so on: five stones make three of level 1 and two of level 2,
    // the counts the export's summary is checked for.
    auto s = std::make_shared<Lingshi>(game.saves(), 1 + i % 2);
    t.random.push(90);
    s->open_lingshi();
    s->save_lingshi_info();
    game.bag.add_open_lingshi(s);
  }
  game.bag.save_bag_info();
  MadeFuzhuan made = game.fuzhuan_store.make_maked_fuzhuan(QStringLiteral("金气符"), 2, {});
  QImage picture(40, 60, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(200, 30, 30));
  // The picture goes under the record's save name, so the record has to be made first. It is kept
  // in the store only once its picture is written.
  ASSERT_TRUE(game.fuzhuan_store.save_picture(made.save_name, picture));
  game.fuzhuan_store.save_new_maked_fuzhuan(made);
  game.player.player_curr_level = 3;
  game.player.save_player_info();
  // Callers read the directory right after this, so the saves must be on disk by now.
  game.io.flush();
}

TEST(Bundle, ExportThenImportGivesBackTheExportedGameAndTheOldOneIsAGenerationToRestore) {
  TestGame t;
  play_some(t, 5);
  // Beside the save directory, not in it, so the bundle is never counted among the game's own
  // documents.
  const QString file = t.dir + "/../export.lfb";
  ASSERT_TRUE(game_bundle::export_to(*t.game, file, 1767000000000));
  const auto exported = documents_of(t.dir);
  // Guards the comparisons below against passing on nearly empty sets.
  ASSERT_GE(exported.size(), 10u);

  game_bundle::Opened o = game_bundle::open_file(t.game->io, file);
  ASSERT_TRUE(o.ok()) << bundle::refusal_text(o.refusal).toStdString();
  EXPECT_EQ(o.contents.date_ms, 1767000000000);
  const QJsonObject s = o.contents.summary;
  EXPECT_EQ(s["realm"].toString(), PlayerInfo::realm_name(3));
  EXPECT_EQ(s["open_lingshi"].toArray()[0].toInt(), 3);
  EXPECT_EQ(s["open_lingshi"].toArray()[1].toInt(), 2);
  EXPECT_EQ(s["gongfa"].toInt(), 1);
  EXPECT_EQ(s["fuzhuan"].toInt(), 1);

  // Play on: more stones, then the import brings back the exported game exactly.
  {
    auto extra = std::make_shared<Lingshi>(t.game->saves(), 4);
    t.random.push(90);
    extra->open_lingshi();
    extra->save_lingshi_info();
    t.game->bag.add_open_lingshi(extra);
    t.game->bag.save_bag_info();
    t.game->io.flush();
  }
  const auto played_on = documents_of(t.dir);
  // Without a real difference here, an import that did nothing would pass.
  ASSERT_NE(played_on, exported);
  // The import works on the directory by its path. The running game is ended first, so that it
  // can't save into a directory that is being replaced.
  t.game.reset();
  ASSERT_TRUE(game_bundle::install(t.dir, kTestPassphrase, o.contents, "before-import"));
  EXPECT_EQ(documents_of(t.dir), exported);
  EXPECT_EQ(documents_of(t.dir + "/backups/before-import"), played_on);

  // The game it replaced is listed and comes back whole, through the same import.
  const auto listed = game_bundle::generations(t.dir);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, QStringLiteral("before-import"));
  // A generation name that climbs out of the backups folder is turned down, and the game stays as
  // it was.
  EXPECT_FALSE(game_bundle::restore_generation(t.dir, kTestPassphrase, "../..", "x"));
  // The first name is the generation to bring back, the second the one under which the replaced
  // game is kept. That is why the next call can return to the exported game through after-import.
  ASSERT_TRUE(game_bundle::restore_generation(t.dir, kTestPassphrase, "before-import", "after-import"));
  EXPECT_EQ(documents_of(t.dir), played_on);
  ASSERT_TRUE(game_bundle::restore_generation(t.dir, kTestPassphrase, "after-import", "again"));
  EXPECT_EQ(documents_of(t.dir), exported);

  std::unique_ptr<Game> again = t.reopen();
  again->global.load_game_info();
  // Five stones, not six: the one opened after the export is gone.
  EXPECT_EQ(again->bag.lingshi_has_open.size(), 5u);
  EXPECT_EQ(again->player.player_curr_level, 3);
  EXPECT_EQ(again->fuzhuan_store.get_fuzhuan_total_has_num_by_name(QStringLiteral("金气符")), 1);
  EXPECT_TRUE(again->io.damaged_files().isEmpty());
}

TEST(Bundle, TheReaderRefusesWithItsMessageAndChangesNothing) {
  TestGame t;
  play_some(t, 2);
  bundle::Contents good = game_bundle::gather(*t.game, 1);
  const QByteArray sealed = bundle::seal(t.game->io.store(), good);
  const QString other_dir = t.dir + "/../other";
  SealedStore other_settings("another-pass-phrase-abcdef", other_dir);

  // Adds one entry to a good bundle and seals it properly, so a refusal can come only from the
  // entry's name or content, not from a broken seal.
  auto with_entry = [&](QString name, QByteArray bytes) {
    bundle::Contents c = good;
    c.entries.push_back({std::move(name), std::move(bytes)});
    return bundle::seal(t.game->io.store(), c);
  };
  QByteArray flipped = sealed;
  // Flips a single bit in the middle of the sealed bytes.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
  QByteArray other_format = sealed;
  other_format[4] = 2;
  const QByteArray pic = good.entries.back().bytes;

  // Each row expects its own kind of refusal: a bundle from other settings or in another format
  // must not be reported as merely damaged.
  const struct {
    const char* what;
    QByteArray bytes;
    Refusal refusal;
  } cases[] = {
      {"empty", QByteArray(), Refusal::Damaged},
      {"cut short", sealed.left(sealed.size() - 7), Refusal::Damaged},
      {"a byte changed", flipped, Refusal::Damaged},
      {"not a bundle", QByteArray("PK\3\4 a zip file"), Refusal::Damaged},
      {"another format", other_format, Refusal::OtherFormat},
      {"other build settings", bundle::seal(other_settings, good), Refusal::OtherSettings},
      {"a path up and out", with_entry("../../etc/x", "{}"), Refusal::ForeignEntry},
      {"an absolute path", with_entry("/tmp/x.sav", "{}"), Refusal::ForeignEntry},
      {"a document we never write", with_entry("auto_load_gs/cheat", "{}"), Refusal::ForeignEntry},
      {"a stone not named by digits", with_entry("lingshi/a.b", "{}"), Refusal::ForeignEntry},
      {"a picture out of its folder", with_entry("fuzhuan/../金气符.png", pic), Refusal::ForeignEntry},
      {"a document that is no JSON object", with_entry("gongfa/77", "[1,2]"), Refusal::Damaged},
  };
  // Taken once before all the rows; the comparison after the loop then covers every refusal
  // together, byte for byte.
  const auto before = files_of(t.dir);
  const QString file = t.dir + "/../in.lfb";
  for (const auto& c : cases) {
    QFile f(file);
    // All rows share one path, so it is truncated each time; otherwise a short row would keep the
    // tail of a longer one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    const game_bundle::Opened o = game_bundle::open_file(t.game->io, file);
    EXPECT_EQ(o.refusal, c.refusal) << c.what;
    EXPECT_FALSE(bundle::refusal_text(o.refusal).isEmpty()) << c.what;
    EXPECT_TRUE(o.contents.entries.empty()) << c.what;
  }
  EXPECT_EQ(files_of(t.dir), before);
  EXPECT_EQ(bundle::refusal_text(Refusal::Damaged), QStringLiteral("存档包已损坏，无法导入"));
}

TEST(Bundle, ASparseFileOfTenGibibytesIsRefusedFromItsSizeAlone) {
  TestGame t;
  const QString file = t.dir + "/../huge.lfb";
  {
    const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Only the length is set and no data is written, so the file takes up almost no disk space.
    // The shift is done in off_t because 10 << 30 is 10737418240, too large for a 32-bit int.
    ASSERT_EQ(::ftruncate(fd, off_t{10} << 30), 0);
    ::close(fd);
  }
  const auto before = files_of(t.dir);
  const game_bundle::Opened o = game_bundle::open_file(t.game->io, file);
  EXPECT_EQ(o.refusal, Refusal::TooLarge);
  EXPECT_EQ(bundle::refusal_text(o.refusal), QStringLiteral("存档包过大，不是本游戏的存档包"));
  EXPECT_EQ(files_of(t.dir), before);
  EXPECT_EQ(game_bundle::open_file(t.game->io, t.dir + "/../nothing.lfb").refusal, Refusal::Missing);
}

TEST(Bundle, PayloadParserTakesBackWhatItWroteAndNothingElse) {
  bundle::Contents c;
  c.date_ms = 12345;
  c.summary.insert("realm", "筑基");
  // The second entry has a name outside ASCII and 300 bytes of content, more than a one-byte
  // length could hold.
  c.entries = {{"auto_load_gs/global", "{}"}, {"fuzhuan/金气符.png", QByteArray(300, 'x')}};
  const QByteArray p = bundle::encode_payload(c);
  bundle::Contents back;
  ASSERT_TRUE(bundle::decode_payload(p, &back));
  EXPECT_EQ(back.date_ms, 12345);
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].name, QStringLiteral("fuzhuan/金气符.png"));
  EXPECT_EQ(back.entries[1].bytes, QByteArray(300, 'x'));
  // Tries every seventh length from 0 up; each shortened payload must be refused, not read as a
  // smaller bundle.
  for (qsizetype cut = 0; cut < p.size(); cut += 7) EXPECT_FALSE(bundle::decode_payload(p.left(cut), &back));
  EXPECT_FALSE(bundle::decode_payload(p + "x", &back));
  bundle::Contents twice = c;
  // Two entries with the same name are refused, even though their bytes are the same.
  twice.entries.push_back(c.entries[0]);
  EXPECT_FALSE(bundle::decode_payload(bundle::encode_payload(twice), &back));
}

// The game's import in a child, killed at a random moment; each start finds one whole game.
TEST(GameCrash, KilledDuringAnImportEveryStartFindsTheOldGameOrTheNewOneWhole) {
  TestGame a;
  play_some(a, 3);
  // Gathering needs the live game, so both bundles are taken before the games are ended and their
  // documents read.
  const bundle::Contents game_a = game_bundle::gather(*a.game, 1);
  TestGame b;
  play_some(b, 6);
  const bundle::Contents game_b = game_bundle::gather(*b.game, 2);
  b.game.reset();
  const auto docs_b = documents_of(b.dir);
  a.game.reset();
  const auto docs_a = documents_of(a.dir);
  ASSERT_NE(docs_a, docs_b);

  // One measured import sets the range of the random moments.
  const QString dir = a.dir;
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(game_bundle::install(dir, kTestPassphrase, game_b, "b0"));
  const long long one_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_EQ(documents_of(dir), docs_b);
  std::printf("one import: %lld us\n", one_us);
  // Puts the first game back, so that the loop starts from the state holds_a claims.
  ASSERT_TRUE(game_bundle::install(dir, kTestPassphrase, game_a, "a0"));

  // The fixed seed repeats the same sequence of delays, though where each kill lands still depends
  // on the machine's timing.
  std::mt19937 rng(20261230);
  int found_new = 0, found_old = 0;
  bool holds_a = true;
  for (int kill = 0; kill < 500; ++kill) {
    // The import is always of the game not now in the directory, so the documents found afterwards
    // tell whether it took effect.
    const bundle::Contents& next = holds_a ? game_b : game_a;
    KilledChild installer([&dir, &next](int tell) {
      IoTool io(dir, kTestPassphrase);  // the start's own recovery, as the game makes it
      // Sent only after recovery, so the parent's random delay is spent on the import and not on
      // the start. The child leaves through _exit, which skips the exit handlers and buffers it
      // inherited from the test process.
      if (::write(tell, "s", 1) != 1) ::_exit(1);
      game_bundle::install(dir, kTestPassphrase, next, "k");
      ::_exit(0);
    });
    ASSERT_TRUE(installer.forked());
    ASSERT_TRUE(installer.next()) << "kill " << kill;
    // The range runs a fifth past the measured time: an import of 10000 us may be killed up to
    // 12000 us. Late moments can fall after its end, so a child that has already finished is
    // accepted.
    ASSERT_TRUE(installer.kill_within(one_us * 6 / 5, rng, KilledChild::Finish::Allowed)) << "kill " << kill;
    {
      // Constructing it finishes or undoes what the kill left behind; the block ends its life
      // before the documents are read.
      IoTool start(dir, kTestPassphrase);  // recovers
    }
    const auto found = documents_of(dir);
    const bool is_a = found == docs_a, is_b = found == docs_b;
    ASSERT_TRUE(is_a || is_b) << "a mix of games, kill " << kill;
    // If the directory held the first game and now holds the second, the import took effect; if it
    // still holds the first, the old game survived.
    const bool changed = is_a != holds_a;
    (changed ? found_new : found_old) += 1;
    holds_a = is_a;
    // The import's working directories must be gone after recovery, whichever game won.
    for (const char* name : {"import.new", "import.ready", "import.old"})
      ASSERT_FALSE(QFileInfo::exists(dir + '/' + name)) << name << ", kill " << kill;
  }
  // Both outcomes must turn up, or the kills all fell on one side of the swap and the test proved
  // little.
  EXPECT_GT(found_new, 0);
  EXPECT_GT(found_old, 0);
  std::printf("kills 500: the new game %d, the old one %d\n", found_new, found_old);
}

}  // namespace
}  // namespace lingfu::testing
