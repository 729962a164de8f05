#include "platform/generations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "platform/durable_file.h"
#include "platform/game_swap.h"

namespace lingfu::generations {
namespace {

QByteArray native(const QString& p) { return QFile::encodeName(p); }

const QString kPart = QStringLiteral(".part");

QString backups_of(const QString& data_dir) { return data_dir + QStringLiteral("/backups"); }

bool sync_path(const QString& p) {
  durable::Fd fd(::open(native(p).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  return fd && ::fsync(fd.fd) == 0;
}

// A plain file of the game at `from` gets a second name at `to`; a copy where the file system
// has no links.
bool link_or_copy(const QString& from, const QString& to) {
  struct stat st {};
  if (::lstat(native(from).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::link(native(from).constData(), native(to).constData()) == 0) return true;
  return errno != EEXIST && QFile::copy(from, to);
}

qint64 name_date(const QString& name) {
  static const QRegularExpression dated(QStringLiteral("^[a-z]+-(\\d{1,15})(?:-\\d+)?$"));
  const QRegularExpressionMatch m = dated.match(name);
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool is_start(const QString& name) { return name.startsWith(QLatin1String(kStartPrefix) + '-'); }
bool is_day(const QString& name) { return name.startsWith(QLatin1String(kDayPrefix) + '-'); }

void drop(const QString& dir) { QDir(dir).removeRecursively(); }

}  // namespace

std::vector<Kept> list(const QString& data_dir) {
  std::vector<Kept> out;
  const QDir backups(backups_of(data_dir));
  for (const QFileInfo& fi : backups.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (fi.isSymLink() || fi.fileName().endsWith(kPart)) continue;
    const qint64 named = name_date(fi.fileName());
    out.push_back({fi.fileName(), named >= 0 ? named : fi.lastModified().toMSecsSinceEpoch()});
  }
  std::stable_sort(out.begin(), out.end(), [](const Kept& a, const Kept& b) {
    return a.date_ms != b.date_ms ? a.date_ms > b.date_ms : a.name > b.name;
  });
  return out;
}

bool take(const QString& data_dir, qint64 now_ms, const char* kind, CommitGate* gate) {
  const QString backups = backups_of(data_dir);
  const QString name = QLatin1String(kind) + '-' + QString::number(now_ms);
  const QString part = backups + '/' + name + kPart;
  struct Release {
    CommitGate* gate;
    ~Release() {
      if (gate) gate->hold = false;
    }
  } release{gate};
  for (int attempt = 0;; ++attempt) {
    uint64_t before = 0;
    // The game commits more often than the links take: the next commits wait for this try.
    if (gate && attempt >= kFreeAttempts) gate->hold = true;
    if (gate)
      while ((before = gate->count.load()) & 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (QFileInfo::exists(part)) drop(part);
    bool any = false;
    for (const char* d : game_swap::kGameDirs) {
      const QString dir = QString::fromLatin1(d);
      // Only the current version of each file: backups, temporaries and damaged files stay out.
      const QString pattern = dir == QLatin1String("fuzhuan") ? QStringLiteral("*.png") : QStringLiteral("*.sav");
      const QStringList files = QDir(data_dir + '/' + dir).entryList({pattern}, QDir::Files | QDir::Hidden);
      if (files.isEmpty()) continue;  // nothing is made for a game not yet saved
      if (!durable::make_path(native(part + '/' + dir))) return false;
      for (const QString& f : files)
        any = link_or_copy(data_dir + '/' + dir + '/' + f, part + '/' + dir + '/' + f) || any;
    }
    if (!any) {
      drop(part);
      return false;
    }
    // A commit renamed files while they were linked: the set may mix two commits.
    if (!gate || gate->count.load() == before) break;
  }
  // Files name their salt; the salt beside them saves the reader a search.
  link_or_copy(data_dir + QStringLiteral("/store.salt"), part + QStringLiteral("/store.salt"));
  for (const char* d : game_swap::kGameDirs) sync_path(part + '/' + QString::fromLatin1(d));
  sync_path(part);
  QString to = backups + '/' + name;
  for (int n = 1; QFileInfo::exists(to); ++n) to = backups + '/' + name + '-' + QString::number(n);
  if (::rename(native(part).constData(), native(to).constData()) != 0) {
    drop(part);
    return false;
  }
  sync_path(backups);
  return true;
}

qint64 bytes_used(const QString& data_dir) {
  std::set<std::pair<dev_t, ino_t>> seen;
  qint64 total = 0;
  QDirIterator it(backups_of(data_dir), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    struct stat st {};
    if (::lstat(native(it.next()).constData(), &st) != 0) continue;
    if (seen.insert({st.st_dev, st.st_ino}).second) total += qint64{st.st_blocks} * 512;
  }
  return total;
}

void prune(const QString& data_dir, qint64 now_ms, qint64 max_bytes) {
  const QString backups = backups_of(data_dir);
  // A generation a stopped start left half taken is not one.
  for (const QFileInfo& fi : QDir(backups).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (!fi.isSymLink() && fi.fileName().endsWith(kPart)) drop(fi.filePath());

  const std::vector<Kept> all = list(data_dir);  // newest first
  const QDate today = QDateTime::fromMSecsSinceEpoch(now_ms).date();
  std::set<QString> keep;
  std::set<QDate> days;
  std::map<QString, int> others;  // by kind: the name up to its first '-'
  int starts = 0;
  for (const Kept& g : all) {
    if (!is_start(g.name) && !is_day(g.name)) {
      if (others[g.name.section('-', 0, 0)]++ < kOthersKept) keep.insert(g.name);
      continue;
    }
    if (is_start(g.name) && starts++ < kStartsKept) keep.insert(g.name);
    const QDate day = QDateTime::fromMSecsSinceEpoch(g.date_ms).date();
    if (day.daysTo(today) < kDaysKept && days.insert(day).second) keep.insert(g.name);
  }
  std::vector<Kept> kept;
  for (const Kept& g : all) {
    if (keep.contains(g.name))
      kept.push_back(g);
    else
      drop(backups + '/' + g.name);
  }

  // The byte bound: each file counted once; a file's bytes come back when its last name goes.
  std::map<std::pair<dev_t, ino_t>, std::pair<int, qint64>> files;  // names there, bytes
  std::vector<std::vector<std::pair<dev_t, ino_t>>> held(kept.size());
  qint64 total = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    QDirIterator it(backups + '/' + kept[i].name, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      struct stat st {};
      if (::lstat(native(it.next()).constData(), &st) != 0) continue;
      auto [at, fresh] = files.try_emplace({st.st_dev, st.st_ino}, 0, qint64{st.st_blocks} * 512);
      if (fresh) total += at->second.second;
      ++at->second.first;
      held[i].push_back(at->first);
    }
  }
  for (size_t i = kept.size(); i-- > 1 && total > max_bytes;) {
    drop(backups + '/' + kept[i].name);
    for (const auto& id : held[i]) {
      auto& [names, bytes] = files[id];
      if (--names == 0) total -= bytes;
    }
  }
}

void Taker::start(const QString& data_dir, qint64 now_ms, const char* kind, CommitGate* gate) {
  wait();
  thread_ = std::thread([data_dir, now_ms, kind, gate] {
    take(data_dir, now_ms, kind, gate);
    prune(data_dir, now_ms);
  });
}

}  // namespace lingfu::generations
