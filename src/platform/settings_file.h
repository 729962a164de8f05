#pragma once
#include <QSize>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lingfu {

// The player's settings outside the saves (the window's size), in the INI layout earlier
// builds wrote through QSettings ("[window]" / "size=@Size(450 960)"), so either build reads
// the other's file. Read and written as the game's other files are (platform/durable_file.h):
// nothing at its name is followed, a write replaces the whole file. Keys of groups this build
// does not know are kept as they were.
class SettingsFile {
 public:
  explicit SettingsFile(QString path);

  const QString& path() const { return path_; }
  // "group/name" (or a bare name, kept under [General]); the value as written, unescaped.
  std::optional<QString> value(const QString& key) const;
  void set_value(const QString& key, const QString& value);
  std::optional<QSize> size(const QString& key) const;
  void set_size(const QString& key, const QSize& size);
  // Whether there are changes not written yet.
  bool dirty() const { return dirty_; }
  // Writes the file when anything changed; false when it could not be written.
  bool save();

  static constexpr qint64 kMaxFileBytes = 64 * 1024;

 private:
  QString path_;
  std::vector<std::pair<QString, QString>> entries_;  // "group/name" -> value, in file order
  bool dirty_ = false;
};

}  // namespace lingfu
