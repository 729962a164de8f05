#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>

namespace lingfu {

// Files sealed with a pass phrase: each holds one payload, encrypted and authenticated.
// Replacement is atomic and keeps the previous good version as "<file>.bak". A file that does
// not open is never overwritten or deleted: it is renamed to "<file>.damaged-<ms>[-n]".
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
    Damaged,    // the file (or a lone backup) was damaged and was moved aside; nothing opened
  };
  struct ReadResult {
    Status status = Status::Missing;
    QByteArray payload;
    QStringList moved_aside;  // where damaged files were put
  };

  // Writes the payload to `file` (creating its directory). False on an I/O failure, in which
  // case the file is as it was. A current file that does not open is moved aside instead of
  // becoming the backup; its new name is added to `moved_aside`.
  bool write(const QString& file, const QByteArray& payload, QStringList* moved_aside = nullptr);
  ReadResult read(const QString& file);
  // Removes the file and its backup. A missing file is no error.
  void remove(const QString& file);

  // Seals a payload into container bytes and opens it again (exposed for tests and tools).
  QByteArray seal(const QByteArray& payload);
  bool open(const QByteArray& container, QByteArray* payload);

 private:
  struct Key;
  enum class Fetch { Ok, Missing, Failed };

  const Key& key_for_salt(const QByteArray& salt);
  static Fetch read_file(const QByteArray& native, QByteArray* bytes);
  // Reads and opens a container file: Failed when it cannot be read or does not open.
  Fetch open_file(const QByteArray& native, QByteArray* payload);
  // Renames a damaged file out of the way; empty when it could not be moved.
  static QString move_aside(const QString& file);

  std::string passphrase_;
  QByteArray write_salt_;
  std::map<QByteArray, std::unique_ptr<Key>> keys_;
};

}  // namespace lingfu
