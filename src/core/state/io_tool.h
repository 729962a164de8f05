#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lingfu {

class Game;
class SealedStore;

// The only road between the game's state and the disk. Every save is one whole JSON document
// in a sealed file "<data dir>/<dir>/<name>.sav"; writes go through only while the clock is
// confirmed.
class IoTool : public QObject {
  Q_OBJECT
 public:
  explicit IoTool(Game& game);
  ~IoTool() override;

  void save_event(const QJsonObject& doc, const QString& save_path);
  // False while the clock is unconfirmed: every write is dropped, so callers on the tick's path
  // skip building the document at all.
  bool saving_open() const;
  // Nothing when there is no file; an empty document when the text is not a JSON object.
  std::optional<QJsonObject> load_event(const QString& save_path);
  void remove_event(const QString& save_path);
  void make_not_exit_dir(const QString& full_path);

  // "dir/name" made only of the characters the game itself writes; anything else is refused.
  static bool is_valid_save_path(const QString& save_path);
  QString file_for(const QString& save_path) const;

  // Save files that could not be opened this run (each was moved aside, never overwritten).
  const QStringList& damaged_files() const { return damaged_files_; }

 signals:
  // A save file could not be opened and was moved aside; `recovered` tells whether its backup
  // was opened in its place. A save that finds its file damaged reports it with false.
  void save_file_damaged(const QString& save_path, bool recovered);

 private:
  void report_damaged(const QString& save_path, bool recovered);

  Game& game_;
  std::unique_ptr<SealedStore> store_;
  QStringList damaged_files_;
};

}  // namespace lingfu
