#pragma once
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <ostream>

namespace lingfu::testing {

inline QByteArray read_bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Puts bytes at `path` as a new file. The old name is unlinked first: after a recovery the
// file and its backup may share storage, and writing in place would change both.
inline void plant(const QString& path, const QByteArray& bytes) {
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Every file below `root`, as paths relative to it, sorted; the generations each start keeps
// under backups/ aside (tests/core_save_test/generations_test.cpp looks at those).
inline QStringList files_below(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    if (const QString rel = QDir(root).relativeFilePath(it.next()); !rel.startsWith(QLatin1String("backups/")))
      out << rel;
  out.sort();
  return out;
}

// The files a damaged `file` was moved aside to.
inline QStringList damaged_copies(const QString& file) {
  const QFileInfo info(file);
  QStringList out;
  for (const QString& name :
       QDir(info.absolutePath()).entryList({info.fileName() + ".damaged-*"}, QDir::Files))
    out << info.absolutePath() + "/" + name;
  return out;
}

}  // namespace lingfu::testing

// Readable failure messages for paths and lists of paths.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
