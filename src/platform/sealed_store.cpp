#include "platform/sealed_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lingfu {

// Container layout:
//   "LFSV" | version (1 byte) | salt (16 bytes) | nonce (24 bytes) | ciphertext + tag (16 bytes)
// The header (magic, version, salt, nonce) is bound to the ciphertext as associated data.
namespace {
constexpr char kMagic[4] = {'L', 'F', 'S', 'V'};
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;                        // 16
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;       // 16
constexpr size_t kSaltAt = sizeof(kMagic) + 1;
constexpr size_t kNonceAt = kSaltAt + kSaltBytes;
constexpr size_t kHeaderBytes = kNonceAt + kNonceBytes;
// Argon2id with a modest cost: derivation happens once per salt per run, not per save.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 8u << 20;

bool write_all(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void sync_dir(const QByteArray& dir) {
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

QByteArray dir_of(const QByteArray& native_file) {
  const qsizetype slash = native_file.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return native_file.left(slash);
}

// Renames without ever replacing what is already at `to`.
bool rename_no_replace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do it in one step; the game is the only writer in its directory.
  struct stat st;
  if (::lstat(to.constData(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return ::rename(from.constData(), to.constData()) == 0;
}
}  // namespace

struct SealedStore::Key {
  unsigned char bytes[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

SealedStore::SealedStore(std::string passphrase) : passphrase_(std::move(passphrase)) {
  if (sodium_init() < 0) std::abort();
  write_salt_.resize(kSaltBytes);
  randombytes_buf(write_salt_.data(), kSaltBytes);
}

SealedStore::~SealedStore() { sodium_memzero(passphrase_.data(), passphrase_.size()); }

const SealedStore::Key& SealedStore::key_for_salt(const QByteArray& salt) {
  auto it = keys_.find(salt);
  if (it != keys_.end()) return *it->second;
  auto key = std::make_unique<Key>();
  if (crypto_pwhash(key->bytes, sizeof key->bytes, passphrase_.data(), passphrase_.size(),
                    reinterpret_cast<const unsigned char*>(salt.constData()), kOpsLimit, kMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    std::abort();  // out of memory
  }
  return *keys_.emplace(salt, std::move(key)).first->second;
}

QByteArray SealedStore::seal(const QByteArray& payload) {
  const Key& key = key_for_salt(write_salt_);
  QByteArray out;
  out.resize(static_cast<qsizetype>(kHeaderBytes + static_cast<size_t>(payload.size()) + kTagBytes));
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  p[sizeof kMagic] = kVersion;
  std::memcpy(p + kSaltAt, write_salt_.constData(), kSaltBytes);
  randombytes_buf(p + kNonceAt, kNonceBytes);
  unsigned long long clen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      p + kHeaderBytes, &clen, reinterpret_cast<const unsigned char*>(payload.constData()),
      static_cast<unsigned long long>(payload.size()), p, kHeaderBytes, nullptr, p + kNonceAt, key.bytes);
  return out;
}

bool SealedStore::open(const QByteArray& container, QByteArray* payload) {
  if (static_cast<size_t>(container.size()) < kHeaderBytes + kTagBytes) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(container.constData());
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || p[sizeof kMagic] != kVersion) return false;
  const Key& key = key_for_salt(QByteArray(container.constData() + kSaltAt, kSaltBytes));
  const size_t clen = static_cast<size_t>(container.size()) - kHeaderBytes;
  QByteArray plain;
  plain.resize(static_cast<qsizetype>(clen - kTagBytes));
  unsigned long long mlen = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &mlen,
                                                 nullptr, p + kHeaderBytes, clen, p, kHeaderBytes,
                                                 p + kNonceAt, key.bytes) != 0) {
    return false;
  }
  *payload = std::move(plain);
  return true;
}

SealedStore::Fetch SealedStore::read_file(const QByteArray& native, QByteArray* bytes) {
  const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Fetch::Missing : Fetch::Failed;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fetch::Failed;
  }
  QByteArray out;
  out.resize(static_cast<qsizetype>(st.st_size));
  qsizetype got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 4096);  // grew since fstat
    const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(out.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Fetch::Failed;
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  out.truncate(got);
  *bytes = std::move(out);
  return Fetch::Ok;
}

SealedStore::Fetch SealedStore::open_file(const QByteArray& native, QByteArray* payload) {
  QByteArray bytes;
  const Fetch f = read_file(native, &bytes);
  if (f != Fetch::Ok) return f;
  return open(bytes, payload) ? Fetch::Ok : Fetch::Failed;
}

QString SealedStore::move_aside(const QString& file) {
  const QByteArray from = QFile::encodeName(file);
  const QString base =
      file + QStringLiteral(".damaged-") + QString::number(QDateTime::currentMSecsSinceEpoch());
  for (int n = 0; n < 1000; ++n) {
    const QString to = n == 0 ? base : base + QLatin1Char('-') + QString::number(n);
    if (rename_no_replace(from, QFile::encodeName(to))) return to;
    if (errno != EEXIST) return {};
  }
  return {};
}

bool SealedStore::write(const QString& file, const QByteArray& payload, QStringList* moved_aside) {
  const QByteArray nfile = QFile::encodeName(file);
  const QByteArray ntmp = nfile + ".tmp";
  const QByteArray nbak = nfile + ".bak";
  const QByteArray ndir = dir_of(nfile);

  int fd = ::open(ntmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT && QDir().mkpath(QFile::decodeName(ndir)))
    fd = ::open(ntmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write_all(fd, seal(payload)) && ::fdatasync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(ntmp.constData());
    return false;
  }

  // The current file becomes the backup (a hard link, so there is never a moment without a
  // good copy), then the new one takes its name. Only a file that opens may become the backup:
  // a damaged one would push out the last good copy and itself be lost at the next save. The
  // check costs a read and a decryption of a small file, far below the cost of the flush.
  QByteArray current;
  const Fetch now = open_file(nfile, &current);
  if (now == Fetch::Ok) {
    if ((::unlink(nbak.constData()) != 0 && errno != ENOENT) ||
        ::link(nfile.constData(), nbak.constData()) != 0) {
      ::unlink(ntmp.constData());
      return false;
    }
  } else if (now == Fetch::Failed) {
    const QString aside = move_aside(file);
    if (aside.isEmpty()) {  // never replace damaged bytes that could not be kept
      ::unlink(ntmp.constData());
      return false;
    }
    if (moved_aside) moved_aside->append(aside);
  }
  if (::rename(ntmp.constData(), nfile.constData()) != 0) {
    ::unlink(ntmp.constData());
    return false;
  }
  sync_dir(ndir);
  return true;
}

SealedStore::ReadResult SealedStore::read(const QString& file) {
  ReadResult result;
  const QByteArray nfile = QFile::encodeName(file);
  const QString bak = file + QStringLiteral(".bak");
  const QByteArray nbak = QFile::encodeName(bak);
  const Fetch got = open_file(nfile, &result.payload);
  if (got == Fetch::Ok) {
    result.status = Status::Ok;
    return result;
  }
  bool file_in_place = false;
  bool restored = false;
  if (got == Fetch::Failed) {
    // Damaged: keep it for inspection under a new name, never overwrite it.
    const QString aside = move_aside(file);
    if (aside.isEmpty())
      file_in_place = true;
    else
      result.moved_aside.append(aside);
  }

  const Fetch from_bak = open_file(nbak, &result.payload);
  if (from_bak == Fetch::Ok) {
    // The backup becomes the file again (a link, so both stay whole), so that the next write
    // keeps a good backup. A backup without its file is what a recovery cut short leaves.
    if (!file_in_place && ::link(nbak.constData(), nfile.constData()) == 0) restored = true;
    result.status = got == Fetch::Missing ? Status::Ok : Status::Recovered;
  } else {
    result.payload.clear();
    if (from_bak == Fetch::Failed) {
      // A damaged backup would be dropped by the next write; keep it too.
      const QString aside = move_aside(bak);
      if (!aside.isEmpty()) result.moved_aside.append(aside);
    }
    result.status = got == Fetch::Missing && from_bak == Fetch::Missing ? Status::Missing : Status::Damaged;
  }
  if (restored || !result.moved_aside.isEmpty()) sync_dir(dir_of(nfile));
  return result;
}

void SealedStore::remove(const QString& file) {
  const QByteArray nfile = QFile::encodeName(file);
  // The backup goes first: a backup left without its file would bring the object back.
  ::unlink((nfile + ".bak").constData());
  ::unlink(nfile.constData());
  sync_dir(dir_of(nfile));
}

}  // namespace lingfu
