/*
 * Turns a whole game into a flat list of named entries and back. gather and read_generation read
 * documents through a SealedStore and pictures as plain bytes, both keeping only names that
 * is_game_entry or is_document accepts. export_to seals such a list into one file, and open_bytes
 * and open_file take a bundle apart and apply the same name rules. install writes names as it gets
 * them, so its contents have to come through one of these; it builds the new game in a staged
 * directory and only then swaps it in. restore_generation is read_generation followed by install.
 */
#include "core/game_bundle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "core/game.h"
#include "core/tools/save_name.h"
#include "platform/durable_file.h"
#include "platform/game_swap.h"
#include "platform/generations.h"
#include "platform/sealed_store.h"

namespace lingfu::game_bundle {
namespace {

// The file names accepted below auto_load_gs. A document missing here is skipped by gather and
// read_generation, and a bundle that carries it is refused, so a new one has to be listed.
const QStringList kOwnDocuments{QStringLiteral("global"),      QStringLiteral("shop_info"),
                                QStringLiteral("bag_info"),    QStringLiteral("player_info"),
                                QStringLiteral("fight"),       QStringLiteral("fuzhuan_data")};
const QString kPng = QStringLiteral(".png");

// Sorted by name, so the same files give their entries in the same order each time. A directory
// that does not exist gives an empty list.
QStringList files_in(const QString& dir, const QString& pattern) {
  return QDir(dir).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

bool is_document(const QString& name) {
  const qsizetype slash = name.indexOf('/');
  // Exactly one slash is wanted: "gongfa" and "gongfa/a/b" both end here, and only "gongfa/a" goes
  // on to the tests by directory.
  if (slash < 0 || name.indexOf('/', slash + 1) >= 0) return false;
  const QString dir = name.left(slash), file = name.mid(slash + 1);
  if (dir == QLatin1String("auto_load_gs")) return kOwnDocuments.contains(file);
  if (dir == QLatin1String("gongfa") || dir == QLatin1String("lingshi")) return is_game_save_name(file);
  return false;
}

bool is_game_entry(const QString& name) {
  if (is_document(name)) return true;
  const QString prefix = QString::fromLatin1(FuzhuanStore::kPictureDir) + '/';
  if (!name.startsWith(prefix) || !name.endsWith(kPng)) return false;
  // The prefix ends in a slash and the suffix begins with a dot, so the two cannot overlap and the
  // length is at least zero.
  const QString save_name = name.mid(prefix.size(), name.size() - prefix.size() - kPng.size());
  return FuzhuanStore::is_fuzhuan_save_name(save_name);
}

QJsonObject summary_of(Game& game, qint64 now_ms) {
  QJsonObject s;
  s.insert(QStringLiteral("realm"), PlayerInfo::realm_name(game.player.player_curr_level));
  QJsonArray sealed, opened;
  for (int64_t level = 1; level <= 9; ++level) {
    // Index 0 of both arrays is level 1. The sealed stones are a count kept under a key for each
    // level, where a missing key means zero; the opened ones are counted one by one.
    const int64_t* n = game.bag.lingshi_not_open.find(BagInfo::level_key(level));
    sealed.append(static_cast<double>(n ? *n : 0));
    int64_t count = 0;
    for (const LingshiPtr& stone : game.bag.lingshi_has_open) count += stone->lingshi_level == level;
    opened.append(static_cast<double>(count));
  }
  s.insert(QStringLiteral("lingshi"), sealed);
  s.insert(QStringLiteral("open_lingshi"), opened);
  s.insert(QStringLiteral("gongfa"), static_cast<double>(game.bag.has_gongfa_info.size()));
  s.insert(QStringLiteral("path_level"), static_cast<double>(game.fight.xianlu_level));
  // Counts pieces, not kinds: two records holding 3 and 4 add 7.
  int64_t made = 0;
  for (const auto& [name, list] : game.fuzhuan_store.get_all_maked_fuzhuan())
    for (const MadeFuzhuanPtr& r : list) made += r->fuzhuan_has_num;
  s.insert(QStringLiteral("fuzhuan"), static_cast<double>(made));
  s.insert(QStringLiteral("date_ms"), static_cast<double>(now_ms));
  return s;
}

QJsonObject summary_of_contents(const Platform& platform, const bundle::Contents& contents, qint64 date_ms) {
  // Only documents are loaded; pictures are passed over, since the summary takes nothing from
  // them.
  IoTool::Documents documents;
  for (const bundle::Entry& e : contents.entries)
    if (is_document(e.name)) documents[e.name] = IoTool::read_document(e.bytes);
  IoTool io(platform.data_dir, std::move(documents));
  // Closed before the game is made, so that nothing done while it is built or loaded is saved. As
  // the store is borrowed, the Game constructor takes no generation either.
  io.set_saving_open(false);
  Game game(platform, io);
  game.global.load_game_info();
  return summary_of(game, date_ms);
}

bundle::Contents gather(Game& game, qint64 now_ms) {
  // The documents below are read back from the store's files while the summary comes from memory.
  // Without the flush and the wait, the entries could be older than the summary beside them.
  game.io.flush();
  game.io.store().wait_durable();
  bundle::Contents c;
  c.date_ms = now_ms;
  c.summary = summary_of(game, now_ms);
  const QString root = game.io.data_dir();
  for (const char* d : {"auto_load_gs", "gongfa", "lingshi"}) {
    const QString dir = QString::fromLatin1(d);
    for (const QString& file : files_in(root + '/' + dir, QStringLiteral("*.sav"))) {
      // Drops ".sav", so "gongfa/x.sav" becomes "gongfa/x", the path under which the store seals
      // and reads it.
      const QString path = dir + '/' + file.chopped(4);
      if (!is_document(path)) continue;
      SealedStore::ReadResult r = game.io.store().read(path);
      // A recovered document is as good as an intact one here. With another status the document is
      // left out and the rest is still gathered.
      if (r.status == SealedStore::Status::Ok || r.status == SealedStore::Status::Recovered)
        c.entries.push_back({path, std::move(r.payload)});
    }
  }
  const QString pictures = QString::fromLatin1(FuzhuanStore::kPictureDir);
  for (const QString& file : files_in(root + '/' + pictures, QStringLiteral("*.png"))) {
    const QString name = pictures + '/' + file;
    if (!is_game_entry(name)) continue;
    QByteArray bytes;
    if (durable::read_file(root + '/' + name, FuzhuanStore::kMaxPictureBytes, &bytes) == durable::Got::Ok)
      c.entries.push_back({name, std::move(bytes)});
  }
  return c;
}

bool export_to(Game& game, const QString& path, qint64 now_ms) {
  // Because gather flushes, an export also writes the game's own pending saves.
  return durable::write_file(path, bundle::seal(game.io.store(), gather(game, now_ms))).ok;
}

Opened open_bytes(IoTool& io, const QByteArray& bytes) {
  Opened o;
  o.refusal = bundle::open(io.store(), bytes, &o.contents);
  if (!o.ok()) return o;
  for (const bundle::Entry& e : o.contents.entries) {
    // The name is tested before the content, and the first bad entry settles the refusal. Pictures
    // are checked by name only.
    if (!is_game_entry(e.name)) {
      o.refusal = bundle::Refusal::ForeignEntry;
    } else if (is_document(e.name) && !QJsonDocument::fromJson(e.bytes).isObject()) {
      o.refusal = bundle::Refusal::Damaged;
    }
    if (!o.ok()) {
      // Emptied on refusal, so a caller never holds part of a refused bundle.
      o.contents = {};
      return o;
    }
  }
  return o;
}

Opened open_file(IoTool& io, const QString& path) {
  Opened o;
  o.refusal = bundle::read_file(io.store(), path, &o.contents);
  if (!o.ok()) return o;
  // The same checks as from memory, on what was read.
  bundle::Contents read = std::move(o.contents);
  o.contents = {};
  for (const bundle::Entry& e : read.entries) {
    if (!is_game_entry(e.name)) return {bundle::Refusal::ForeignEntry, {}};
    if (is_document(e.name) && !QJsonDocument::fromJson(e.bytes).isObject()) return {bundle::Refusal::Damaged, {}};
  }
  // Handed back only after each entry has passed; the early returns above carry empty contents.
  o.contents = std::move(read);
  return o;
}

namespace {

// Writes each staged file as it is (no flush: the swap flushes the whole staged game at once),
// several at a time.
bool write_staged(const QString& dir, const std::vector<std::pair<QString, QByteArray>>& files) {
  // Each increment gives an index to one worker only, so no two threads write the same entry.
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    // A failure anywhere stops every worker before its next file.
    for (size_t i; ok && (i = next++) < files.size();) {
      const QByteArray path = QFile::encodeName(dir + '/' + files[i].first);
      // O_EXCL makes a name that occurs twice fail the whole staging instead of overwriting the
      // first file. Nothing here creates directories, so the staged game must already have them.
      durable::Fd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      const QByteArray& bytes = files[i].second;
      // A short write counts as a failure and is not continued.
      if (!fd || ::write(fd.fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) ok = false;
    }
  };
  {
    // The threads are joined when this vector goes out of scope at the end of the block, so the
    // flag returned below is final.
    std::vector<std::jthread> threads;
    // One worker for each 256 files begun, at most eight: 256 files need one, 257 two, 600 three.
    // The calling thread is one of them, so 600 files start two more, and an empty list starts
    // none.
    const size_t n = std::min<size_t>(8, (files.size() + 255) / 256);
    for (size_t t = 1; t < n; ++t) threads.emplace_back(work);
    work();
  }
  return ok;
}

}  // namespace

bool install(const QString& data_dir, const std::string& passphrase, const bundle::Contents& contents,
             const QString& backup_name) {
  const game_swap::Staged staged = game_swap::begin(data_dir);
  if (!staged.ok) return false;
  // The new files are sealed under the directory's own salt: the next start derives one key.
  QByteArray salt;
  // Has to come before the SealedStore is made over the staged directory, which would otherwise
  // not find this salt there.
  if (durable::read_file(data_dir + QStringLiteral("/store.salt"), 4096, &salt) == durable::Got::Ok)
    durable::write_file(staged.dir + QStringLiteral("/store.salt"), salt);
  std::vector<std::pair<QString, QByteArray>> files;
  files.reserve(contents.entries.size());
  {
    // Sealed as the store would seal each document for its path; the files are written
    // straight into the staged game, with no backups to keep: it is new.
    SealedStore store(passphrase, staged.dir);
    for (const bundle::Entry& e : contents.entries) {
      // A document gains ".sav" and is sealed for its path; a picture's name already has its
      // ending and its bytes go in unchanged.
      if (is_document(e.name))
        files.emplace_back(e.name + QStringLiteral(".sav"), store.seal(e.name, e.bytes));
      else
        files.emplace_back(e.name, e.bytes);
    }
  }
  // The salt is the directory's, not the game's: it stays where it is.
  QFile::remove(staged.dir + QStringLiteral("/store.salt"));
  // All files must be written before the commit puts the staged game in place. Returning here
  // leaves the old game as it was.
  if (!write_staged(staged.dir, files)) return false;
  return game_swap::commit(data_dir, backup_name);
}

std::vector<Generation> generations(const QString& data_dir) {
  std::vector<Generation> out;
  // Before "::" only namespaces and types are looked up, so this reaches the namespace although
  // the function has the same name.
  for (const generations::Kept& g : generations::list(data_dir)) out.push_back({g.name, g.date_ms});
  return out;
}

bundle::Contents read_generation(const QString& data_dir, const std::string& passphrase, const QString& name) {
  bundle::Contents c;
  bool known = false;
  // Only a name that the list itself reports is used to build a path. The date and summary are not
  // filled in; summary_of_contents can make a summary from the result.
  for (const Generation& g : generations(data_dir)) known = known || g.name == name;
  if (!known) return c;
  const QString root = data_dir + QStringLiteral("/backups/") + name;
  SealedStore store(passphrase, root);
  for (const char* d : {"auto_load_gs", "gongfa", "lingshi"}) {
    const QString dir = QString::fromLatin1(d);
    for (const QString& file : files_in(root + '/' + dir, QStringLiteral("*.sav"))) {
      const QString path = dir + '/' + file.chopped(4);
      if (!is_document(path)) continue;
      SealedStore::ReadResult r = store.read(path);
      if (r.status == SealedStore::Status::Ok || r.status == SealedStore::Status::Recovered)
        c.entries.push_back({path, std::move(r.payload)});
    }
  }
  const QString pictures = QString::fromLatin1(FuzhuanStore::kPictureDir);
  for (const QString& file : files_in(root + '/' + pictures, QStringLiteral("*.png"))) {
    const QString entry = pictures + '/' + file;
    QByteArray bytes;
    if (is_game_entry(entry) &&
        durable::read_file(root + '/' + entry, FuzhuanStore::kMaxPictureBytes, &bytes) == durable::Got::Ok)
      c.entries.push_back({entry, std::move(bytes)});
  }
  return c;
}

QString newest_holding(const QString& data_dir, const std::string& passphrase, const QStringList& save_paths) {
  // The list runs from newest to oldest, so the first generation that passes is the answer.
  for (const Generation& g : generations(data_dir)) {
    SealedStore store(passphrase, data_dir + QStringLiteral("/backups/") + g.name);
    // Stays true when no paths are asked for, so an empty list gives the newest generation.
    bool all = true;
    for (const QString& path : save_paths) {
      const SealedStore::Status st = store.read(path).status;
      all = all && (st == SealedStore::Status::Ok || st == SealedStore::Status::Recovered);
    }
    if (all) return g.name;
  }
  return {};
}

bool restore_generation(const QString& data_dir, const std::string& passphrase, const QString& name,
                        const QString& backup_name) {
  // The generation is read into memory in full before install begins to change the directory.
  const bundle::Contents c = read_generation(data_dir, passphrase, name);
  // Covers an unknown name as well as a generation with nothing readable. Going on would replace
  // the current game with an empty one.
  if (c.entries.empty()) return false;
  return install(data_dir, passphrase, c, backup_name);
}

}  // namespace lingfu::game_bundle

