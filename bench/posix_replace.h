#pragma once
// The baseline the save benchmarks measure against: a file replaced with plain POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <string>

namespace lingfu::bench {

// Write beside, fdatasync, rename over, and fsync the directory when `sync_dir` is set.
inline bool posix_replace(const std::string& dir, const std::string& file, const QByteArray& bytes,
                          bool sync_dir) {
  const std::string tmp = file + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
  ok = ::fdatasync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), file.c_str()) == 0;
  if (ok && sync_dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dfd >= 0 && ::fsync(dfd) == 0;
    if (dfd >= 0) ::close(dfd);
  }
  return ok;
}

}  // namespace lingfu::bench
