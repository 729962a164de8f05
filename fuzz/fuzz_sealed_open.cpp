// Arbitrary bytes as a sealed file: opened from memory, then planted as the file and read the
// way a load reads it (checked, moved aside when it does not open).
#include <QDir>
#include <QFile>
#include <memory>

#include "platform/sealed_store.h"
#include "play.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lingfu;
  static const QString root = fuzz::scratch_dir("sealed");
  static SealedStore store(fuzz::kPassphrase, root);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = QStringLiteral("auto_load_gs/bag_info");
  QByteArray payload;
  bool legacy = false;
  (void)store.open(path, bytes, &payload, &legacy);

  QDir(root + QStringLiteral("/auto_load_gs")).removeRecursively();
  QDir().mkpath(root + QStringLiteral("/auto_load_gs"));
  QFile f(store.file_for(path));
  if (f.open(QIODevice::WriteOnly)) {
    f.write(bytes);
    f.close();
  }
  (void)store.read(path);
  return 0;
}
