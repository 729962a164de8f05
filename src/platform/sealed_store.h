#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lingfu {

// Files sealed with a pass phrase below one root directory: "<root>/<save path>.sav", each
// holding one payload, encrypted and bound to its save path. Replacement is atomic and keeps
// the previous good version as "<file>.bak" (a write that fails after it began to overwrite
// the old backup's storage leaves the file as it was and no backup). A file that does not open is never overwritten
// or deleted: it is renamed to "<file>.damaged-<ms>[-n]". A file that cannot be read (an I/O
// error, no permission) is left exactly where it is and is never replaced.
//
// Save paths are "name" or "dir/name"; each part non-empty, not "." or "..", without '/'.
class SealedStore {
 public:
  SealedStore(std::string passphrase, QString root);
  ~SealedStore();
  SealedStore(const SealedStore&) = delete;
  SealedStore& operator=(const SealedStore&) = delete;

  // Anything larger is damage: it is moved aside without being read.
  static constexpr qint64 kMaxFileBytes = qint64{64} << 20;

  enum class Status {
    Ok,          // the file opened
    Missing,     // no file and no backup
    Recovered,   // the file was damaged and was moved aside; the backup opened instead
    Damaged,     // the file (or a lone backup) was damaged and was moved aside; nothing opened
    Unreadable,  // the file could not be read (I/O error, permission): left in place, nothing opened
  };
  struct ReadResult {
    Status status = Status::Missing;
    QByteArray payload;
    QStringList moved_aside;  // where damaged files were put
    bool legacy = false;      // opened from an older format: the next write reseals it
  };

  struct Write {
    QString save_path;
    QByteArray payload;
  };
  struct CommitResult {
    QStringList failed;       // save paths left as they were: an I/O error, or a file that could not be read
    QStringList damaged;      // save paths whose file did not open and was moved aside, then replaced
    QStringList moved_aside;  // where those files went
    bool ok() const { return failed.isEmpty(); }
  };

  // How a commit makes its new files durable before they take their names.
  enum class Barrier {
    FileFlush,   // fdatasync of every new file, in parallel
    FileSystem,  // one syncfs of the root's file system (also flushes everyone else's writes)
  };

  static bool is_valid_save_path(const QString& save_path);
  QString file_for(const QString& save_path) const;
  const QString& root() const { return root_; }
  void set_barrier(Barrier barrier) { barrier_ = barrier; }

  // Replaces every document with one durable barrier for all of them: each document ends as
  // its old or its new version whenever the program stops, and the documents of one commit are
  // at most one commit apart. A later write of the same path in the list wins.
  CommitResult commit(const std::vector<Write>& writes);
  // Returns once every commit so far would survive a power cut: a commit returns when its files
  // have their new names (a killed process keeps them), and its directories are flushed on a
  // thread of the store right after. The next commit, a removal and the store's end wait too.
  void wait_durable();
  // A commit of one document. False when it was left as it was.
  bool write(const QString& save_path, const QByteArray& payload, QStringList* moved_aside = nullptr);
  ReadResult read(const QString& save_path);
  // Reads and opens the files of these save paths at once on the store's threads, through one
  // handle of each directory; the next `read` of each path gives what was found here without
  // touching the disk. Only files that open are kept: anything else (missing, damaged, another
  // key) is read by `read` as ever, where damage is moved aside and backups restored. A commit
  // or removal drops what was kept.
  void prefetch(const QStringList& save_paths);
  // Removes the file and its backup (creating the directory, 0700). A missing file is no error.
  void remove(const QString& save_path);

  // Seals a payload for a save path into container bytes and opens it again (for tests and tools).
  QByteArray seal(const QString& save_path, const QByteArray& payload);
  bool open(const QString& save_path, const QByteArray& container, QByteArray* payload,
            bool* legacy = nullptr);

  // Argon2id derivations made so far (one per distinct salt met).
  int derivations() const { return static_cast<int>(keys_.size()); }

 private:
  struct Key;
  struct Dir;
  class FlushPool;
  class DirFlusher;
  // What a save file was when this run last wrote or opened it: while it is still that, it
  // opens (no need to read it again before it becomes the backup).
  struct FileId {
    dev_t dev;
    ino_t ino;
    off_t size;
    long mtime_s, mtime_ns, ctime_s, ctime_ns;
    bool operator==(const FileId&) const = default;
  };
  static FileId file_id(const struct stat& st);
  // Whether the file at `name` is still the one seen: the same inode with a single name,
  // untouched since (a change of content or of names moves its ctime, which no caller can set).
  static bool still_the_same(int dir_fd, const QByteArray& name, const FileId& seen);
  enum class Fetch { Ok, Missing, Damaged, Unreadable };
  enum class Salt { Unknown, Loaded, Absent, Unusable };

  FlushPool& pool();
  const Key& key_for_salt(const QByteArray& salt);
  // The salt of the data directory's master key, read from (or created as) "<root>/store.salt".
  void load_master_salt();
  const QByteArray& master_salt_for_writing();
  Fetch open_file(int dir_fd, const QByteArray& name, const QString& save_path, QByteArray* payload,
                  bool* legacy, FileId* id = nullptr);
  int open_root(bool create);
  int open_dir(int root_fd, const QByteArray& dir, bool create);
  void sweep_temporaries(int dir_fd, const QByteArray& dir);
  QString path_of(const QByteArray& dir, const QByteArray& name) const;
  QString move_aside(int dir_fd, const QByteArray& dir, const QByteArray& name);

  std::string passphrase_;
  QString root_;
  QByteArray native_root_;
  Barrier barrier_ = Barrier::FileFlush;
  Salt salt_state_ = Salt::Unknown;
  QByteArray master_salt_;
  std::map<QByteArray, std::unique_ptr<Key>> keys_;
  std::vector<QByteArray> swept_;  // directories cleared of stale temporaries this run
  // Threads kept for the barrier, so that a commit's flushes reach the disk together.
  std::unique_ptr<FlushPool> flush_pool_;
  std::unique_ptr<DirFlusher> dir_flusher_;
  std::map<QString, FileId> known_;  // save path -> its file as this run left or found it
  struct Prefetched {
    QByteArray payload;
    FileId id;
  };
  std::map<QString, Prefetched> prefetched_;
  bool no_exchange_ = false;  // the file system cannot trade two names in one step
};

}  // namespace lingfu
