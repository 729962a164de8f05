#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

namespace lingfu {

class SealedStore;

// The only road between the game's state and the disk. Every save is one whole JSON document
// in a sealed file "<data dir>/<dir>/<name>.sav"; writes go through only while saving is open,
// which the time check sets (closed until the clock is confirmed).
class IoTool : public QObject {
  Q_OBJECT
 public:
  IoTool(QString data_dir, const std::string& passphrase);
  ~IoTool() override;

  void save_event(const QJsonObject& doc, const QString& save_path);
  // False while the clock is unconfirmed: every write is dropped, so callers on the tick's path
  // skip building the document at all.
  bool saving_open() const { return saving_open_; }
  // Set by the time check: open while the clock is confirmed.
  void set_saving_open(bool open) { saving_open_ = open; }
  // True from a write that failed (disk full, no permission, the directory gone) until the
  // next write that succeeds.
  bool save_failing() const { return save_failing_; }
  // Nothing when there is no file; an empty document when the text is not a JSON object.
  std::optional<QJsonObject> load_event(const QString& save_path);
  void remove_event(const QString& save_path);
  void make_not_exit_dir(const QString& full_path);

  // "dir/name" made only of the characters the game itself writes; anything else is refused.
  static bool is_valid_save_path(const QString& save_path);
  QString file_for(const QString& save_path) const;

  // Save files that could not be opened this run (each was moved aside, never overwritten).
  const QStringList& damaged_files() const { return damaged_files_; }
  const QString& data_dir() const { return data_dir_; }

 signals:
  // A save file could not be opened and was moved aside; `recovered` tells whether its backup
  // was opened in its place. A save that finds its file damaged reports it with false.
  void save_file_damaged(const QString& save_path, bool recovered);
  // A write failed; the file on disk (and its backup) are as they were.
  void save_write_failed(const QString& save_path);
  // The first failure after good writes (true) and the first good write after failures (false).
  void save_failing_changed(bool failing);

 private:
  void report_damaged(const QString& save_path, bool recovered);

  QString data_dir_;
  std::unique_ptr<SealedStore> store_;
  bool saving_open_ = false;
  bool save_failing_ = false;
  QStringList damaged_files_;
};

}  // namespace lingfu
