#pragma once
// Sealed files of the first format, as earlier builds wrote them: to check that they still open.
#include <sodium.h>

#include <QByteArray>
#include <cstring>
#include <string>

namespace lingfu::testing {

// "LFSV" | 1 | salt 16 | nonce 24 | ciphertext + tag, the header as associated data, the key
// Argon2id of the pass phrase and the salt.
inline QByteArray seal_v1(const std::string& passphrase, const QByteArray& payload, QByteArray salt = {}) {
  if (sodium_init() < 0) return {};
  if (salt.isEmpty()) {
    salt.resize(crypto_pwhash_SALTBYTES);
    randombytes_buf(salt.data(), crypto_pwhash_SALTBYTES);
  }
  unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  if (crypto_pwhash(key, sizeof key, passphrase.data(), passphrase.size(),
                    reinterpret_cast<const unsigned char*>(salt.constData()), 2, 8u << 20,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  constexpr size_t kHeader = 4 + 1 + crypto_pwhash_SALTBYTES + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  QByteArray out(static_cast<qsizetype>(kHeader + static_cast<size_t>(payload.size()) +
                                        crypto_aead_xchacha20poly1305_ietf_ABYTES),
                 '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, "LFSV", 4);
  p[4] = 1;
  std::memcpy(p + 5, salt.constData(), crypto_pwhash_SALTBYTES);
  randombytes_buf(p + 5 + crypto_pwhash_SALTBYTES, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  unsigned long long clen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(p + kHeader, &clen,
                                             reinterpret_cast<const unsigned char*>(payload.constData()),
                                             static_cast<unsigned long long>(payload.size()), p, kHeader,
                                             nullptr, p + 5 + crypto_pwhash_SALTBYTES, key);
  sodium_memzero(key, sizeof key);
  return out;
}

}  // namespace lingfu::testing
