#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <utility>

// Files the game keeps beside its sealed saves (pictures, the sandbox's login, the window's
// size), read and written the way the save store handles its own: nothing at a file's name is
// ever followed, a reader takes only a plain file of bounded size, and a write either leaves
// the old file or puts the whole new one in its place.
namespace lingfu::durable {

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  explicit operator bool() const { return fd >= 0; }
};

enum class Got {
  Ok,
  Missing,
  Damaged,     // a link, a pipe, a directory or a file larger than the cap
  Unreadable,  // an error of the file system (permission, I/O)
};

// Writes the whole of `bytes` from the start of the file.
bool write_all_at(int fd, const QByteArray& bytes);
// Renames within a directory without ever replacing what is already at `to`.
bool rename_no_replace(int dir_fd, const char* from, const char* to);
// Opens without following a link or blocking on a pipe, and reads a plain file no larger than
// `cap` whole.
Got read_capped(int dir_fd, const char* name, qint64 cap, QByteArray* bytes, struct stat* st_out = nullptr);
// Renames `name` to "<name>.damaged-<ms>[-n]", never over anything; the new name, or empty.
QByteArray move_aside(int dir_fd, const QByteArray& name);
// Makes the directory and its parents, 0700 where they are new.
bool make_path(const QByteArray& native_path);

// The same by path: reads "<dir>/<name>".
Got read_file(const QString& path, qint64 cap, QByteArray* bytes);

struct Written {
  bool ok = false;
  QString moved_aside;  // where what stood at the name (a link, a pipe, a directory) went
};
// Replaces the file with `bytes`: a temporary beside it (0600, never through a link), written
// and flushed, renamed over the name, the directory flushed. The directory is made (0700) when
// missing. Anything but a plain file at the name is moved aside first, never followed.
Written write_file(const QString& path, const QByteArray& bytes);

}  // namespace lingfu::durable
