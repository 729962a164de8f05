#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/generations.h"

namespace lingfu {

class SealedStore;

// The only road between the game's state and the disk. Every save is one whole JSON document
// in a sealed file "<data dir>/<dir>/<name>.sav"; writes go through only while saving is open,
// which the time check sets (closed until the clock is confirmed).
//
// Saves and removals raised during one turn of the event loop (a tick, a press) are gathered
// and made durable together at the end of the turn, in one commit of the store: a crash keeps
// every document as its old or its new version, and the documents at most one turn apart.
class IoTool : public QObject {
  Q_OBJECT
 public:
  IoTool(QString data_dir, const std::string& passphrase);
  // Save path -> the document as its text reads (`read_document`).
  using Documents = std::map<QString, QJsonObject>;
  // A store held in memory: loads give `documents` (shared, not copied), commits replace and
  // remove them, and no file is touched (the fuzz targets load many games a second this way).
  // Nothing is damaged or unreadable in memory; the gate and the gathering work as on disk.
  IoTool(QString data_dir, Documents documents);
  // How a save's text reads: its JSON object, or an empty one when the text is not one.
  static QJsonObject read_document(const QByteArray& text);
  // Writes what is still gathered (without signals: the listeners may be gone).
  ~IoTool() override;

  // Gathered until the end of this turn (or `flush`); a later save or removal of the same path
  // replaces it.
  void save_event(const QJsonObject& doc, const QString& save_path);
  // The file and its backup go once the turn's writes are durable. Dropped while saving is
  // closed, like writes: the disk then keeps the last saved state whole, in which the inventory
  // still lists the object.
  void remove_event(const QString& save_path);
  // Makes everything gathered durable now: the end of a turn, shutdown, tests and benchmarks.
  void flush();
  bool has_pending() const { return !pending_.empty(); }

  // False while the clock is unconfirmed, and for the rest of the run once a file could not be
  // read: every write is dropped, so callers on the tick's path skip building the document.
  bool saving_open() const { return saving_open_ && unreadable_.isEmpty(); }
  // Set by the time check: open while the clock is confirmed. Opening also reseals the files
  // that were read in the older format.
  void set_saving_open(bool open);
  // True from a commit in which a write failed (disk full, no permission, the directory gone)
  // until the next commit in which every write succeeds.
  bool save_failing() const { return save_failing_; }
  // Nothing when there is no file or it could not be read (see `unreadable_files`); an empty
  // document when the text is not a JSON object. A path with a save gathered gives that save.
  std::optional<QJsonObject> load_event(const QString& save_path);
  // The documents about to be loaded one after another (the inventory's stones): their files
  // are read and opened together now, and each `load_event` then takes its own, in the
  // caller's order, with every rule of a single load. `drop_prefetched` lets go of the rest.
  void prefetch(const QStringList& save_paths);
  void drop_prefetched();
  void make_not_exit_dir(const QString& full_path);

  // "dir/name" made only of the characters the game itself writes; anything else is refused.
  static bool is_valid_save_path(const QString& save_path);
  QString file_for(const QString& save_path) const;
  // Whether a save lies at the path: its file or a backup (which comes back at the next load).
  bool has_save(const QString& save_path) const;
  // The documents of a store in memory; nullptr for the sealed files.
  const Documents* documents() const { return memory_ ? &*memory_ : nullptr; }

  // Save files that could not be opened this run (each was moved aside, never overwritten).
  const QStringList& damaged_files() const { return damaged_files_; }
  // Save files that could not be read this run (permission, I/O error): left as they are, and
  // nothing is saved for the rest of the run, so no document is written over one it could not
  // see (the documents name each other: the inventory its stones, the player its technique).
  const QStringList& unreadable_files() const { return unreadable_; }
  const QString& data_dir() const { return data_dir_; }
  // The sealed files (not for a store in memory).
  SealedStore& store() { return *store_; }
  // Takes this start's generation of the whole game (platform/generations.h) on a thread, as
  // the files stand between two commits; commits wait for it only when they come too often.
  // A day's generation during play likewise (`generations::kDayPrefix`).
  void take_generation(qint64 now_ms, const char* kind = generations::kStartPrefix);
  // What a generation is taken between (generations::take).
  generations::CommitGate& commit_gate() { return commit_gate_; }
  // Until the generation being taken is whole and the old ones pruned (at once when none is).
  void wait_generation() { generation_.wait(); }

 signals:
  // A save file could not be opened and was moved aside; `recovered` tells whether its backup
  // was opened in its place. A save that finds its file damaged reports it with false.
  void save_file_damaged(const QString& save_path, bool recovered);
  // A save file could not be read; saving stays closed for the rest of the run.
  void save_load_failed(const QString& save_path);
  // A write failed; the file on disk is as it was (its backup may be gone: see SealedStore).
  void save_write_failed(const QString& save_path);
  // The first failure after good writes (true) and the first good write after failures (false).
  void save_failing_changed(bool failing);

 private:
  struct Pending {
    QString save_path;
    std::optional<QByteArray> payload;  // nothing: remove the file
  };
  void put(const QString& save_path, std::optional<QByteArray> payload);
  void reseal_legacy();
  void report_damaged(const QString& save_path, bool recovered);
  void commit_pending(bool tell);

  QString data_dir_;
  generations::CommitGate commit_gate_;
  generations::Taker generation_;  // its thread ends before the gate goes and after the store
  std::unique_ptr<SealedStore> store_;  // null for a store in memory
  std::optional<Documents> memory_;
  bool saving_open_ = false;
  bool save_failing_ = false;
  bool flush_queued_ = false;
  std::vector<Pending> pending_;
  QHash<QString, size_t> pending_at_;  // save path -> its place in pending_
  // Documents read in the older format, resealed as they were when saving opens.
  std::map<QString, QByteArray> legacy_;
  QStringList damaged_files_;
  QStringList unreadable_;
};

}  // namespace lingfu
