/*
 * Reads small files whole under a size limit, and replaces files so that the old content stays
 * under its name until the new content is complete. Both paths open the directory first and work
 * relative to its descriptor, so later steps stay in the same directory. write_file fills a
 * temporary file, flushes it and renames it over the target. Something other than a regular file
 * at the target is renamed aside first.
 */
#include "platform/durable_file.h"

#include <fcntl.h>

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cerrno>

namespace lingfu::durable {

// Writes from offset 0 and does not shorten the file, so it expects an empty one. A short write
// continues where it stopped, and an interrupted call is repeated.
bool write_all_at(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  off_t at = 0;
  while (left > 0) {
    const ssize_t n = ::pwrite(fd, p, left, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// On failure errno tells the caller why: EEXIST means that the new name is taken, which move_aside
// relies on to try another.
bool rename_no_replace(int dir_fd, const char* from, const char* to) {
  if (::renameat2(dir_fd, from, dir_fd, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do it in one step; the game is the only writer in its directory.
  struct stat st;
  // Links are not followed, so even a link that points nowhere counts as a taken name.
  if (::fstatat(dir_fd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return ::renameat(dir_fd, from, dir_fd, to) == 0;
}

// The output is filled only on Got::Ok; on other results the caller's buffer stays as it was.
Got read_capped(int dir_fd, const char* name, qint64 cap, QByteArray* bytes, struct stat* st_out) {
  // O_NONBLOCK keeps the open from waiting when a pipe stands at the name. The regular-file test
  // below then rejects it.
  Fd fd(::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return Got::Missing;
    if (errno == ELOOP) return Got::Damaged;  // a symbolic link in place of the file
    return Got::Unreadable;
  }
  struct stat st;
  if (::fstat(fd.fd, &st) != 0) return Got::Unreadable;
  if (!S_ISREG(st.st_mode) || st.st_size > cap) return Got::Damaged;
  QByteArray out;
  out.resize(static_cast<qsizetype>(st.st_size) + 1);  // one more, to see a file that grew
  qsizetype got = 0;
  for (;;) {
    if (got == out.size()) {
      // The buffer never grows beyond cap + 1 bytes. Filling that extra byte proves the file is
      // over the limit: with a cap of 100, the 101st byte makes it Damaged.
      if (out.size() > cap) return Got::Damaged;
      out.resize(std::min<qsizetype>(out.size() * 2, cap + 1));
    }
    const ssize_t n = ::read(fd.fd, out.data() + got, static_cast<size_t>(out.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Got::Unreadable;
    if (n == 0) break;
    got += n;
  }
  if (got > cap) return Got::Damaged;
  out.truncate(got);
  *bytes = std::move(out);
  if (st_out) *st_out = st;
  return Got::Ok;
}

// Returns the new name, or an empty one on failure. If the time-stamped name is taken, suffixes
// from -1 to -999 are tried; an error other than a taken name ends the search at once.
QByteArray move_aside(int dir_fd, const QByteArray& name) {
  const QByteArray base = name + ".damaged-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
  for (int n = 0; n < 1000; ++n) {
    const QByteArray to = n == 0 ? base : base + '-' + QByteArray::number(n);
    if (rename_no_replace(dir_fd, name.constData(), to.constData())) return to;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool make_path(const QByteArray& path) {
  struct stat st;
  if (::stat(path.constData(), &st) == 0) return S_ISDIR(st.st_mode);
  const qsizetype slash = path.lastIndexOf('/');
  // Parents are made first, by recursion. The test for slash > 0 stops at the root or at the first
  // part of a relative path.
  if (slash > 0 && !make_path(path.left(slash))) return false;
  // EEXIST counts as success, since the directory may have appeared after the check above.
  return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

namespace {

// "<dir>/<name>" as the directory and the name, native encoded; no name for a path ending in '/'.
void split(const QString& path, QByteArray* dir, QByteArray* name) {
  const QByteArray native = QFile::encodeName(path);
  const qsizetype slash = native.lastIndexOf('/');
  *dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
  *name = native.mid(slash + 1);
}

// An empty name, "." or ".." would refer to a directory instead of an entry in it.
bool is_plain_name(const QByteArray& name) { return !name.isEmpty() && name != "." && name != ".."; }

}  // namespace

Got read_file(const QString& path, qint64 cap, QByteArray* bytes) {
  QByteArray dir, name;
  split(path, &dir, &name);
  if (!is_plain_name(name)) return Got::Damaged;
  Fd dfd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A missing directory is reported like a missing file, while other failures stay distinct from
  // absence.
  if (!dfd) return errno == ENOENT ? Got::Missing : Got::Unreadable;
  return read_capped(dfd.fd, name.constData(), cap, bytes);
}

Written write_file(const QString& path, const QByteArray& bytes) {
  Written result;
  QByteArray dir, name;
  split(path, &dir, &name);
  if (!is_plain_name(name)) return result;
  Fd dfd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The directory is created only when it was absent; another error, such as denied access, is not
  // answered by creating anything.
  if (!dfd && errno == ENOENT && make_path(dir)) dfd = Fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dfd) return result;
  // A link, a pipe or a directory at the name is kept for inspection, never written through.
  struct stat st;
  if (::fstatat(dfd.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    const QByteArray aside = move_aside(dfd.fd, name);
    if (aside.isEmpty()) return result;
    // Recorded at once, so the caller learns of the move even if a later step fails and ok is not
    // set.
    result.moved_aside = QFile::decodeName(dir + '/' + aside);
  }
  const QByteArray tmp = name + ".tmp";
  // O_EXCL makes sure that the bytes go into a newly created file, never into one that already
  // stood there.
  constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  Fd fd(::openat(dfd.fd, tmp.constData(), kCreate, 0600));
  // A temporary file left by an interrupted write is removed, and creation is tried once more.
  if (!fd && errno == EEXIST && ::unlinkat(dfd.fd, tmp.constData(), 0) == 0)
    fd = Fd(::openat(dfd.fd, tmp.constData(), kCreate, 0600));
  if (!fd) return result;
  // The data must reach the disk before the rename, or a power loss could leave the final name on
  // incomplete content.
  const bool written = write_all_at(fd.fd, bytes) && ::fdatasync(fd.fd) == 0;
  // Closed by hand because close can report a write error too, and that must prevent the rename.
  const bool closed = ::close(fd.fd) == 0;
  // The descriptor number may be reused after close, so the wrapper must no longer hold it.
  fd.fd = -1;
  // The rename replaces the name itself: whatever came to stand there meanwhile is not followed.
  if (!written || !closed || ::renameat(dfd.fd, tmp.constData(), dfd.fd, name.constData()) != 0) {
    ::unlinkat(dfd.fd, tmp.constData(), 0);
    return result;
  }
  ::fsync(dfd.fd);
  result.ok = true;
  return result;
}

}  // namespace lingfu::durable
