#include "play.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/data/fuzhuan_store.h"
#include "platform/sealed_store.h"
#include "world.h"

namespace lingfu::fuzz {

namespace {

// One store for the whole run (its key is derived once). The world's documents are written
// once; before every input the fuzzed document takes its slot and any world file that play
// removed (a stone run dry, a dropped record) is written back, so each input meets the same files.
struct Harness {
  Harness() : root(scratch_dir("documents")) {
    world = make_world(root + QStringLiteral("/world"));
    game_dir = root + QStringLiteral("/game");
    writer = std::make_unique<SealedStore>(kPassphrase, game_dir);
    writer->set_barrier(SealedStore::Barrier::FileSystem);
    io = std::make_unique<IoTool>(game_dir, kPassphrase);
  }
  QString root;
  World world;
  QString game_dir;
  std::unique_ptr<SealedStore> writer;
  std::unique_ptr<IoTool> io;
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
  std::vector<SealedStore::Write> writes;
  for (const auto& [path, payload] : h.world.docs)
    if (path != target && !QFile::exists(h.writer->file_for(path))) writes.push_back({path, payload});
  writes.push_back({target, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))});
  h.writer->commit(writes);

  Surroundings s;
  h.io->set_saving_open(false);
  Game game(s.platform(h.game_dir), *h.io);
  start_play(game, s.clock);
  // Played with saving closed, as before a time check passes: the rules run the same, the
  // world stays as it was written, and the run is not spent writing files. The documents are
  // still built.
  game.global.check_time_fail();
  play_a_little(game, 3);
  // Time passes: the daily resets and the shelf's renewal come due.
  s.clock.now += 2 * 86400;
  game.global.check_time = true;
  play_a_little(game, 1);
  build_documents(game);
  return 0;
}

}  // namespace lingfu::fuzz
