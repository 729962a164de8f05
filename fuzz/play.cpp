#include "play.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "core/data/fuzhuan_store.h"
#include "platform/sealed_store.h"
#include "world.h"

namespace lingfu::fuzz {

namespace {

// What one input plays once its documents are in place. The battle is most of an input's
// time and barely depends on the documents: the input played through sealed files fights two
// long battles, as a session does, every other input one short one.
void play(Game& game, Surroundings& s, bool whole) {
  start_play(game, s.clock);
  // Played with saving closed, as before a time check passes: the rules run the same, the
  // world stays as it was written, and the run is not spent writing files. The documents are
  // still built.
  game.global.check_time_fail();
  play_a_little(game, 3);
  fight_a_little(game, whole ? Battle::Long : Battle::Short);
  // Time passes: the daily resets and the shelf's renewal come due.
  s.clock.now += 2 * 86400;
  game.global.check_time = true;
  play_a_little(game, 1);
  if (whole) fight_a_little(game, Battle::Long);
  build_documents(game);
}

// The world is played once per run and kept in memory; an input is loaded from a copy of its
// documents (shared, so the copy costs little) with the fuzzed one in its slot. The store in
// memory skips what no document can change: the key derivation, sealing and the files.
struct Harness {
  Harness() : root(scratch_dir("documents")) {
    world = make_world(root + QStringLiteral("/world"));
    for (const auto& [path, payload] : world.docs) documents[path] = IoTool::read_document(payload);
    game_dir = root + QStringLiteral("/game");
    std::vector<SealedStore::Write> writes;
    for (const auto& [path, payload] : world.docs) writes.push_back({path, payload});
    SealedStore(kPassphrase, game_dir).commit(writes);
  }
  // The first input of a run goes through sealed files, as a game's start does, so that the
  // run also reaches the store's paths: the documents replaced (their backups kept) and read.
  void play_on_disk(const QString& target, const QByteArray& doc) {
    std::vector<SealedStore::Write> writes;
    for (const auto& [path, payload] : world.docs)
      if (path != target) writes.push_back({path, payload});
    writes.push_back({target, doc});
    SealedStore writer(kPassphrase, game_dir);
    writer.set_barrier(SealedStore::Barrier::FileSystem);
    writer.commit(writes);
    IoTool io(game_dir, kPassphrase);
    Surroundings s;
    Game game(s.platform(game_dir), io);
    play(game, s, true);
  }
  QString root;
  World world;
  IoTool::Documents documents;
  QString game_dir;
  bool played_on_disk = false;
};

Harness& harness() {
  static Harness h;
  return h;
}

}  // namespace

// Scratch folders go when the run ends: a fuzzer leaves no folders behind in /dev/shm.
struct ScratchDirs {
  ~ScratchDirs() {
    for (const QString& dir : dirs) QDir(dir).removeRecursively();
  }
  QStringList dirs;
};

QString scratch_dir(const char* name) {
  // Made before the caller's own static, so it is destroyed after it.
  static ScratchDirs scratch;
  const QString base =
      QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
  const QString dir = base + QStringLiteral("/lingfu-fuzz-%1-%2").arg(QLatin1String(name)).arg(::getpid());
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  scratch.dirs.push_back(dir);
  return dir;
}

QString path_of(Slot slot) {
  switch (slot) {
    case Slot::Global:
      return QString::fromLatin1(Global::kSavePath);
    case Slot::Player:
      return QString::fromLatin1(PlayerInfo::kSavePath);
    case Slot::Bag:
      return QString::fromLatin1(BagInfo::kSavePath);
    case Slot::Shop:
      return QString::fromLatin1(ShopInfo::kSavePath);
    case Slot::Gongfa:
      return harness().world.gongfa_path;
    case Slot::Lingshi:
      return harness().world.lingshi_path;
    case Slot::FuzhuanStore:
      return QString::fromLatin1(FuzhuanStore::kSavePath);
    case Slot::Fight:
      return QString::fromLatin1(FightInfo::kSavePath);
  }
  return {};
}

int play_document(Slot slot, const uint8_t* data, size_t size) {
  Harness& h = harness();
  const QString target = path_of(slot);
  QByteArray doc(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // libFuzzer's own first call is empty and counts no coverage: the next one goes to disk.
  if (!h.played_on_disk && size > 0) {
    h.played_on_disk = true;
    h.play_on_disk(target, doc);
    return 0;
  }
  IoTool::Documents documents = h.documents;
  documents[target] = IoTool::read_document(doc);
  IoTool io(h.game_dir, std::move(documents));
  io.set_saving_open(false);
  Surroundings s;
  Game game(s.platform(h.game_dir), io);
  play(game, s, false);
  return 0;
}

}  // namespace lingfu::fuzz
