/*
 * Packs a game's contents into one byte string and takes them back out. On the way out,
 * encode_payload lays down a JSON head and length-prefixed entries, and seal passes that through
 * the store and puts a plain header in front. On the way in, read_file loads a bounded file and
 * open checks header, hash, seal and payload in turn. The first check that fails picks the
 * Refusal, so their order decides what the player is told.
 */
#include "platform/save_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <cstring>
#include <set>

#include "platform/durable_file.h"
#include "platform/sealed_store.h"

namespace lingfu::bundle {
namespace {

constexpr char kMagic[4] = {'L', 'F', 'B', 'N'};
constexpr qsizetype kHashBytes = 32;
// Magic at 0, format at 4, hash at 8, sealed bytes from 40; open reads by these same offsets.
constexpr qsizetype kHeaderBytes = 4 + 4 + kHashBytes;
// The container is bound to this name as a save file is to its path.
const QString kSealPath = QStringLiteral("bundle/game");

// Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
void put_u32(QByteArray& out, uint32_t v) {
  char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  out.append(b, 4);
}

bool get_u32(const QByteArray& in, qsizetype& at, uint32_t* v) {
  if (in.size() - at < 4) return false;
  uint32_t r = 0;
  for (int i = 0; i < 4; ++i) r |= uint32_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  at += 4;
  *v = r;
  return true;
}

bool get_bytes(const QByteArray& in, qsizetype& at, QByteArray* out) {
  uint32_t n = 0;
  // The length is compared with the bytes left, so a huge n is refused before anything is copied.
  // On failure `at` may already be past the length, so callers must give up.
  if (!get_u32(in, at, &n) || static_cast<quint64>(in.size() - at) < n) return false;
  *out = in.mid(at, static_cast<qsizetype>(n));
  at += static_cast<qsizetype>(n);
  return true;
}

}  // namespace

QString refusal_text(Refusal r) {
  switch (r) {
    case Refusal::None: return {};
    case Refusal::Missing: return QStringLiteral("找不到存档包");
    case Refusal::Unreadable: return QStringLiteral("存档包无法读取");
    case Refusal::TooLarge: return QStringLiteral("存档包过大，不是本游戏的存档包");
    case Refusal::Damaged: return QStringLiteral("存档包已损坏，无法导入");
    case Refusal::OtherFormat: return QStringLiteral("存档包来自其他版本的游戏，无法导入");
    case Refusal::OtherSettings: return QStringLiteral("存档包来自其他设置的游戏，无法打开");
    case Refusal::ForeignEntry: return QStringLiteral("存档包含有不属于游戏的文件，无法导入");
  }
  return {};
}

QByteArray encode_payload(const Contents& c) {
  QJsonObject head;
  // JSON numbers are doubles, exact for whole milliseconds up to 2^53, the bound decode_payload
  // enforces.
  head.insert(QStringLiteral("date_ms"), static_cast<double>(c.date_ms));
  head.insert(QStringLiteral("summary"), c.summary);
  QByteArray out;
  qsizetype total = 64;
  // Three bytes per UTF-16 unit covers the longest UTF-8 form, and 8 the entry's two lengths. This
  // only sizes the buffer; a longer head makes it grow.
  for (const Entry& e : c.entries) total += e.bytes.size() + e.name.size() * 3 + 8;
  out.reserve(total);
  const QByteArray head_text = QJsonDocument(head).toJson(QJsonDocument::Compact);
  put_u32(out, static_cast<uint32_t>(head_text.size()));
  out.append(head_text);
  put_u32(out, static_cast<uint32_t>(c.entries.size()));
  for (const Entry& e : c.entries) {
    const QByteArray name = e.name.toUtf8();
    put_u32(out, static_cast<uint32_t>(name.size()));
    out.append(name);
    put_u32(out, static_cast<uint32_t>(e.bytes.size()));
    out.append(e.bytes);
  }
  return out;
}

// Builds into a local and moves it to `c` at the very end, so a refused payload leaves the
// caller's contents untouched.
bool decode_payload(const QByteArray& in, Contents* c) {
  qsizetype at = 0;
  QByteArray head_text;
  if (!get_bytes(in, at, &head_text)) return false;
  QJsonParseError err{};
  const QJsonDocument head = QJsonDocument::fromJson(head_text, &err);
  if (err.error != QJsonParseError::NoError || !head.isObject()) return false;
  const QJsonValue date = head.object().value(QStringLiteral("date_ms"));
  const QJsonValue summary = head.object().value(QStringLiteral("summary"));
  if (!date.isDouble() || !summary.isObject()) return false;
  const double d = date.toDouble();
  // Bounds the value before the cast to qint64, which is undefined for a double out of range.
  if (!(d >= 0 && d <= 9007199254740992.0)) return false;
  uint32_t count = 0;
  if (!get_u32(in, at, &count) || count > kMaxEntries) return false;
  Contents out;
  out.date_ms = static_cast<qint64>(d);
  out.summary = summary.toObject();
  // Every entry takes at least 8 bytes: a count beyond what is left is a lie.
  if (static_cast<quint64>(in.size() - at) / 8 < count) return false;
  // With 80 bytes left, a count of 11 has already failed (80 / 8 = 10), so this reservation is
  // backed by real input.
  out.entries.reserve(count);
  std::set<QString> seen;
  for (uint32_t i = 0; i < count; ++i) {
    QByteArray name;
    Entry e;
    if (!get_bytes(in, at, &name) || !get_bytes(in, at, &e.bytes)) return false;
    e.name = QString::fromUtf8(name);
    // Invalid UTF-8 decodes to replacement characters and no longer encodes to the same bytes, so
    // the round trip refuses it. Empty and repeated names are refused too.
    if (e.name.isEmpty() || e.name.toUtf8() != name || !seen.insert(e.name).second) return false;
    out.entries.push_back(std::move(e));
  }
  // Bytes after the last entry mean the lengths do not describe this payload.
  if (at != in.size()) return false;
  *c = std::move(out);
  return true;
}

QByteArray seal(SealedStore& store, const Contents& contents) {
  const QByteArray sealed = store.seal(kSealPath, encode_payload(contents));
  QByteArray out;
  out.reserve(kHeaderBytes + sealed.size());
  out.append(kMagic, 4);
  put_u32(out, kFormat);
  // Taken over the sealed bytes, so open can detect damage without the store and tell it apart
  // from a seal the store won't open.
  out.append(QCryptographicHash::hash(sealed, QCryptographicHash::Sha256));
  out.append(sealed);
  return out;
}

Refusal open(SealedStore& store, const QByteArray& file, Contents* contents) {
  if (file.size() > kMaxBytes) return Refusal::TooLarge;
  // The size test comes first: memcmp and the get_u32 below rely on a full header being there.
  if (file.size() < kHeaderBytes || std::memcmp(file.constData(), kMagic, 4) != 0) return Refusal::Damaged;
  qsizetype at = 4;
  uint32_t format = 0;
  get_u32(file, at, &format);
  // Tested before the hash, so another format is reported as such and not as damage.
  if (format != kFormat) return Refusal::OtherFormat;
  const QByteArrayView sealed_view(file.constData() + kHeaderBytes, file.size() - kHeaderBytes);
  if (QCryptographicHash::hash(sealed_view, QCryptographicHash::Sha256) != file.mid(8, kHashBytes))
    return Refusal::Damaged;
  QByteArray payload;
  // The hash has matched by now, so a failure here is put down to the store's settings, not to a
  // broken file.
  if (!store.open(kSealPath, file.mid(kHeaderBytes), &payload)) return Refusal::OtherSettings;
  if (!decode_payload(payload, contents)) return Refusal::Damaged;
  return Refusal::None;
}

Refusal read_file(SealedStore& store, const QString& path, Contents* contents) {
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer.
  durable::Fd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return errno == ENOENT ? Refusal::Missing : Refusal::Unreadable;
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0) return Refusal::Unreadable;
  // Runs before the resize, so the buffer never exceeds kMaxBytes. Directories and pipes share
  // this refusal, whose text also says the file is not the game's bundle.
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxBytes) return Refusal::TooLarge;
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(st.st_size));
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refusal::Unreadable;
    // The file shrank after fstat; the truncated bytes go on to open's checks.
    if (n == 0) break;
    got += n;
  }
  bytes.truncate(got);
  return open(store, bytes, contents);
}

}  // namespace lingfu::bundle
