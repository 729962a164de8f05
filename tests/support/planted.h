#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// What a hostile local process may leave at the name of a file the game writes.
namespace lingfu::testing {

enum class Planted { Link, Fifo, Directory };

inline const char* planted_name(Planted p) {
  switch (p) {
    case Planted::Link:
      return "a link out of the data directory";
    case Planted::Fifo:
      return "a FIFO";
    case Planted::Directory:
      return "a directory";
  }
  return "";
}

// Puts `what` at `path` (a link points at `target`); the parent directory is made.
inline bool plant(Planted what, const QString& path, const QString& target = {}) {
  QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
  const QByteArray p = QFile::encodeName(path);
  switch (what) {
    case Planted::Link:
      return ::symlink(QFile::encodeName(target).constData(), p.constData()) == 0;
    case Planted::Fifo:
      return ::mkfifo(p.constData(), 0600) == 0;
    case Planted::Directory:
      return ::mkdir(p.constData(), 0700) == 0;
  }
  return false;
}

inline bool is_plain_file(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names beside `path` that it was moved aside to.
inline QStringList moved_aside(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return QDir(path.left(slash), path.mid(slash + 1) + QStringLiteral(".damaged-*"), QDir::Name,
              QDir::AllEntries | QDir::System | QDir::Hidden)
      .entryList();
}

}  // namespace lingfu::testing
