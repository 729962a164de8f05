#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace lingfu {
class SealedStore;
}

// One sealed file holding a whole game: its documents and pictures, when it was made and a
// summary for the preview. The file is "LFBN" | format (u32 LE) | SHA-256 of the rest | a
// container sealed like the saves (so it opens wherever the build's pass phrase is the same).
// The checksum tells a damaged file from one sealed under other build settings.
namespace lingfu::bundle {

inline constexpr uint32_t kFormat = 1;
// Far above a real game (its pictures are most of it); anything larger is refused unread.
inline constexpr qint64 kMaxBytes = qint64{512} << 20;
inline constexpr uint32_t kMaxEntries = 1u << 20;

struct Entry {
  QString name;      // below the data directory: "dir/name" for a document, "fuzhuan/x.png" for a picture
  QByteArray bytes;  // a document's JSON text, or a picture's PNG
};

struct Contents {
  qint64 date_ms = 0;
  QJsonObject summary;
  std::vector<Entry> entries;
};

enum class Refusal {
  None,
  Missing,        // no file there
  Unreadable,     // the file system would not give it
  TooLarge,       // above kMaxBytes (or not a plain file)
  Damaged,        // torn, altered, or not a bundle at all
  OtherFormat,    // a bundle of another format version
  OtherSettings,  // intact, but sealed under another pass phrase
  ForeignEntry,   // names a file the game never writes (or a path outside the data directory)
};

// The player's message for a refusal.
QString refusal_text(Refusal r);

// The inner payload, without sealing: the fuzzer reaches the parser through these.
QByteArray encode_payload(const Contents& contents);
// False for anything not exactly as encode_payload writes it (lengths, counts, duplicates).
bool decode_payload(const QByteArray& payload, Contents* contents);

QByteArray seal(SealedStore& store, const Contents& contents);
// Checks in this order: size, magic, format, checksum, seal, payload. Entry names are the
// caller's to judge (the game knows which names it writes).
Refusal open(SealedStore& store, const QByteArray& file, Contents* contents);
// Reads at most kMaxBytes: a larger file (a sparse one of 10 GiB too) is refused from its size.
Refusal read_file(SealedStore& store, const QString& path, Contents* contents);

}  // namespace lingfu::bundle
