#include "platform/game_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <atomic>
#include <thread>
#include <vector>
#include <QFile>

#include "platform/durable_file.h"

namespace lingfu::game_swap {
namespace {

QByteArray native(const QString& p) { return QFile::encodeName(p); }

bool exists(const QString& p) {
  struct stat st {};
  return ::lstat(native(p).constData(), &st) == 0;
}

bool sync_path(const QString& p) {
  durable::Fd fd(::open(native(p).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  return fd && ::fsync(fd.fd) == 0;
}

bool move(const QString& from, const QString& to) {
  return ::rename(native(from).constData(), native(to).constData()) == 0;
}

const QString kNew = QStringLiteral("import.new");
const QString kReady = QStringLiteral("import.ready");
const QString kOld = QStringLiteral("import.old");

// The old game, whole in import.old, becomes a backup generation.
void keep_old(const QString& data_dir, const QString& backup_name) {
  const QString old = data_dir + '/' + kOld;
  if (!exists(old)) return;
  const QString backups = data_dir + QStringLiteral("/backups");
  durable::make_path(native(backups));
  QString to = backups + '/' + backup_name;
  for (int n = 1; exists(to); ++n) to = backups + '/' + backup_name + '-' + QString::number(n);
  if (move(old, to)) {
    sync_path(backups);
    sync_path(data_dir);
  }
}

void roll_forward(const QString& data_dir, const QString& backup_name) {
  const QString ready = data_dir + '/' + kReady;
  const QString old = data_dir + '/' + kOld;
  durable::make_path(native(old));
  for (const char* d : kGameDirs) {
    const QString name = QString::fromLatin1(d);
    const QString fresh = ready + '/' + name;
    if (!exists(fresh)) continue;  // already in place
    const QString live = data_dir + '/' + name;
    // While its new version waits in import.ready, what stands at the name is the old one.
    if (exists(live) && !exists(old + '/' + name)) move(live, old + '/' + name);
    if (exists(live)) QDir(live).removeRecursively();  // a half-moved leftover of the old game
    move(fresh, live);
  }
  sync_path(old);
  sync_path(data_dir);
  ::rmdir(native(ready).constData());
  sync_path(data_dir);
  keep_old(data_dir, backup_name);
}

constexpr size_t kOneFlushFiles = 512;

bool sync_tree_dirs(const QString& dir) {
  bool ok = true;
  for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    if (!fi.isSymLink()) ok = sync_tree_dirs(fi.filePath()) && ok;
  return sync_path(dir) && ok;
}

}  // namespace

bool sync_tree(const QString& dir) {
  // Every file's own flush, several at once (a flush of the whole file system would also wait
  // for everyone else's writes), then each directory's names.
  std::vector<QString> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files.push_back(it.next());
  // A big game: one flush of the file system beats thousands of files' own.
  if (files.size() > kOneFlushFiles) {
    durable::Fd fd(::open(native(dir).constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NOFOLLOW));
    if (!fd || ::syncfs(fd.fd) != 0) return false;
    return sync_tree_dirs(dir);
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    for (size_t i; (i = next++) < files.size();) {
      durable::Fd fd(::open(native(files[i]).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
      if (!fd || ::fdatasync(fd.fd) != 0) ok = false;
    }
  };
  {
    std::vector<std::jthread> threads;
    const size_t n = std::min<size_t>(8, (files.size() + 63) / 64);
    for (size_t t = 1; t < n; ++t) threads.emplace_back(work);
    work();
  }
  return sync_tree_dirs(dir) && ok;
}

Staged begin(const QString& data_dir) {
  recover(data_dir);
  Staged s;
  s.dir = data_dir + '/' + kNew;
  // An old game that could not be put with the backups is never overwritten by the next one.
  if (exists(data_dir + '/' + kOld)) return s;
  if (exists(s.dir)) QDir(s.dir).removeRecursively();
  s.ok = true;
  for (const char* d : kGameDirs) s.ok = durable::make_path(native(s.dir + '/' + QString::fromLatin1(d))) && s.ok;
  return s;
}

bool commit(const QString& data_dir, const QString& backup_name) {
  const QString staged = data_dir + '/' + kNew;
  // Every byte of the new game is on the disk before the rename that decides.
  if (!sync_tree(staged)) return false;
  if (!durable::rename_no_replace(AT_FDCWD, native(staged).constData(), native(data_dir + '/' + kReady).constData()))
    return false;
  sync_path(data_dir);
  roll_forward(data_dir, backup_name);
  return true;
}

void recover(const QString& data_dir) {
  if (exists(data_dir + '/' + kReady)) {
    roll_forward(data_dir, QStringLiteral("import-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
  } else {
    keep_old(data_dir, QStringLiteral("import-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
  }
  const QString staged = data_dir + '/' + kNew;
  if (exists(staged)) QDir(staged).removeRecursively();
}

}  // namespace lingfu::game_swap
