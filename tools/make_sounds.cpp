// Writes the eleven element sounds, assets/sounds/<key>.wav, from the code that makes them.
// Usage: lingfu_make_sounds <directory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "core/tools/elements.h"
#include "ui/battle/battle_sound.h"

// Goes through the element table, builds each sound in memory and writes it to the given
// directory, which must already exist. The first failure ends the run with code 1.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: lingfu_make_sounds <directory>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  for (const lingfu::Element& e : lingfu::elements()) {
    QFile f(dir.filePath(e.key + QStringLiteral(".wav")));
    // WriteOnly truncates, so a rerun replaces the files of an earlier one.
    if (!f.open(QIODevice::WriteOnly) || f.write(lingfu::make_element_sound_wav(e.index)) < 0) {
      std::fprintf(stderr, "lingfu_make_sounds: cannot write %s\n", qPrintable(f.fileName()));
      return 1;
    }
  }
  return 0;
}
