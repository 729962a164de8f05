#include "platform/sealed_store.h"

#include <sodium.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lingfu {

// Container layout:
//   "LFSV" | version (1 byte) | salt (16 bytes) | nonce (24 bytes) | ciphertext + tag (16 bytes)
// The header (magic, version, salt, nonce) is bound to the ciphertext as associated data.
namespace {
constexpr char kMagic[4] = {'L', 'F', 'S', 'V'};
constexpr unsigned char kVersion = 1;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;                   // 16
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;   // 16
constexpr size_t kHeaderBytes = sizeof(kMagic) + 1 + kSaltBytes + kNonceBytes;
// Argon2id with a modest cost: derivation happens once per salt per run, not per save.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 8u << 20;

bool write_all_synced(const QString& path, const QByteArray& bytes) {
  const QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      ::close(fd);
      return false;
    }
    p += n;
    left -= n;
  }
  bool ok = ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

void sync_dir(const QString& dir) {
  int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

struct SealedStore::Key {
  unsigned char bytes[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
};

SealedStore::SealedStore(std::string passphrase) : passphrase_(std::move(passphrase)) {
  if (sodium_init() < 0) std::abort();
  write_salt_.resize(kSaltBytes);
  randombytes_buf(write_salt_.data(), kSaltBytes);
}

SealedStore::~SealedStore() {
  for (auto& [salt, key] : keys_) {
    sodium_memzero(key->bytes, sizeof key->bytes);
    delete key;
  }
  sodium_memzero(passphrase_.data(), passphrase_.size());
}

const SealedStore::Key& SealedStore::key_for_salt(const QByteArray& salt) {
  auto it = keys_.find(salt);
  if (it != keys_.end()) return *it->second;
  auto* key = new Key;
  if (crypto_pwhash(key->bytes, sizeof key->bytes, passphrase_.data(), passphrase_.size(),
                    reinterpret_cast<const unsigned char*>(salt.constData()), kOpsLimit,
                    kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    std::abort();  // out of memory
  }
  keys_.emplace(salt, key);
  return *key;
}

QByteArray SealedStore::seal(const QByteArray& payload) {
  const Key& key = key_for_salt(write_salt_);
  QByteArray out;
  out.resize(static_cast<qsizetype>(kHeaderBytes + payload.size() + kTagBytes));
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  p[4] = kVersion;
  std::memcpy(p + 5, write_salt_.constData(), kSaltBytes);
  randombytes_buf(p + 5 + kSaltBytes, kNonceBytes);
  unsigned long long clen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      p + kHeaderBytes, &clen, reinterpret_cast<const unsigned char*>(payload.constData()),
      static_cast<unsigned long long>(payload.size()), p, kHeaderBytes, nullptr,
      p + 5 + kSaltBytes, key.bytes);
  return out;
}

bool SealedStore::open(const QByteArray& container, QByteArray* payload) {
  if (static_cast<size_t>(container.size()) < kHeaderBytes + kTagBytes) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(container.constData());
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || p[4] != kVersion) return false;
  const QByteArray salt(container.constData() + 5, kSaltBytes);
  const Key& key = key_for_salt(salt);
  const size_t clen = static_cast<size_t>(container.size()) - kHeaderBytes;
  QByteArray plain;
  plain.resize(static_cast<qsizetype>(clen - kTagBytes));
  unsigned long long mlen = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &mlen, nullptr, p + kHeaderBytes, clen,
          p, kHeaderBytes, p + 5 + kSaltBytes, key.bytes) != 0) {
    return false;
  }
  *payload = std::move(plain);
  return true;
}

bool SealedStore::write(const QString& file, const QByteArray& payload) {
  const QFileInfo info(file);
  const QString dir = info.absolutePath();
  if (!QDir().mkpath(dir)) return false;
  const QString tmp = file + ".tmp";
  if (!write_all_synced(tmp, seal(payload))) {
    QFile::remove(tmp);
    return false;
  }
  // The current file becomes the backup (a hard link, so there is never a moment without a
  // good copy), then the new one takes its name.
  const QByteArray nfile = QFile::encodeName(file);
  const QByteArray nbak = QFile::encodeName(file + ".bak");
  if (QFileInfo::exists(file)) {
    ::unlink(nbak.constData());
    if (::link(nfile.constData(), nbak.constData()) != 0) {
      QFile::remove(tmp);
      return false;
    }
  }
  if (::rename(QFile::encodeName(tmp).constData(), nfile.constData()) != 0) {
    QFile::remove(tmp);
    return false;
  }
  sync_dir(dir);
  return true;
}

SealedStore::ReadResult SealedStore::read(const QString& file) {
  ReadResult result;
  const QString bak = file + ".bak";
  auto try_open = [this](const QString& path, QByteArray* out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return open(f.readAll(), out);
  };
  if (!QFileInfo::exists(file)) {
    // A backup without its file means a write was cut short between link and rename.
    if (QFileInfo::exists(bak) && try_open(bak, &result.payload)) {
      result.status = Status::Ok;
    }
    return result;
  }
  if (try_open(file, &result.payload)) {
    result.status = Status::Ok;
    return result;
  }
  // Damaged: keep it for inspection under a new name, never overwrite it.
  const QString aside =
      file + ".damaged-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  if (QFile::rename(file, aside)) result.moved_to = aside;
  if (QFileInfo::exists(bak) && try_open(bak, &result.payload)) {
    // The backup becomes the file again, so the next write keeps a good backup.
    QFile::copy(bak, file);
    result.status = Status::Recovered;
  } else {
    result.payload.clear();
    result.status = Status::Damaged;
  }
  return result;
}

void SealedStore::remove(const QString& file) {
  QFile::remove(file);
  QFile::remove(file + ".bak");
}

}  // namespace lingfu
