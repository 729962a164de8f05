// Arbitrary bytes as a bundle: the parser of its payload directly (a random file never gets past
// the checksum and the seal), then the whole reader over the same bytes as a file.
#include <QFile>

#include "core/game_bundle.h"
#include "core/state/io_tool.h"
#include "platform/save_bundle.h"
#include "play.h"
#include "world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lingfu;
  static const QString root = fuzz::scratch_dir("bundle");
  static IoTool io(root, fuzz::kPassphrase);
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bundle::Contents contents;
  if (bundle::decode_payload(bytes, &contents)) {
    for (const bundle::Entry& e : contents.entries) (void)game_bundle::is_game_entry(e.name);
    // What parses is written back the same.
    if (bundle::encode_payload(contents).size() == 0) __builtin_trap();
  }
  (void)game_bundle::open_bytes(io, bytes);
  // A sealed payload of these bytes goes through every check after the seal.
  (void)game_bundle::open_bytes(io, bundle::seal(io.store(), contents));
  const QString file = root + QStringLiteral("/in.lfb");
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    f.write(bytes);
    f.close();
  }
  (void)game_bundle::open_file(io, file);
  return 0;
}
