#pragma once
#include <QByteArray>
#include <QDir>
#include <QString>
#include <map>

#include "core_save_test/save_files.h"
#include "platform/game_swap.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"

namespace lingfu::testing {

// The documents a store opens under `dir`, and the pictures, by save path: what "the same
// game" means to an import, a restore or a generation.
inline std::map<QString, QByteArray> documents_of(const QString& dir) {
  SealedStore store(kTestPassphrase, dir);
  std::map<QString, QByteArray> out;
  for (const char* d : game_swap::kGameDirs) {
    for (const QString& f : QDir(dir + '/' + d).entryList({"*.sav"}, QDir::Files)) {
      const QString path = QString::fromLatin1(d) + '/' + f.chopped(4);
      const SealedStore::ReadResult r = store.read(path);
      out[path] = r.status == SealedStore::Status::Ok ? r.payload : QByteArray("damaged");
    }
    for (const QString& f : QDir(dir + '/' + d).entryList({"*.png"}, QDir::Files))
      out[QString::fromLatin1(d) + '/' + f] = read_bytes(dir + '/' + d + '/' + f);
  }
  return out;
}

}  // namespace lingfu::testing
