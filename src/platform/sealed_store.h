#pragma once
#include <QByteArray>
#include <QString>
#include <map>
#include <string>

namespace lingfu {

// Files sealed with a pass phrase: each holds one payload, encrypted and authenticated.
// Replacement is atomic and keeps the previous good version as "<file>.bak".
class SealedStore {
 public:
  explicit SealedStore(std::string passphrase);
  ~SealedStore();
  SealedStore(const SealedStore&) = delete;
  SealedStore& operator=(const SealedStore&) = delete;

  enum class Status {
    Ok,         // the file opened
    Missing,    // no file and no backup
    Recovered,  // the file was damaged and was moved aside; the backup opened instead
    Damaged,    // the file was damaged and was moved aside; no usable backup
  };
  struct ReadResult {
    Status status = Status::Missing;
    QByteArray payload;
    QString moved_to;  // where a damaged file was put, if one was
  };

  // Writes the payload to `file` (creating its directory). False on an I/O failure.
  bool write(const QString& file, const QByteArray& payload);
  ReadResult read(const QString& file);
  // Removes the file and its backup. A missing file is no error.
  void remove(const QString& file);

  // Seals a payload into container bytes and opens it again (exposed for tests and tools).
  QByteArray seal(const QByteArray& payload);
  bool open(const QByteArray& container, QByteArray* payload);

 private:
  struct Key;
  const Key& key_for_salt(const QByteArray& salt);

  std::string passphrase_;
  QByteArray write_salt_;
  std::map<QByteArray, Key*> keys_;
};

}  // namespace lingfu
