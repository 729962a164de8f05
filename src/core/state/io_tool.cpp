#include "core/state/io_tool.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include "platform/sealed_store.h"

namespace lingfu {

IoTool::IoTool(QString data_dir, const std::string& passphrase)
    : data_dir_(std::move(data_dir)), store_(std::make_unique<SealedStore>(passphrase, data_dir_)) {}

IoTool::~IoTool() = default;

bool IoTool::is_valid_save_path(const QString& save_path) {
  // Anchored on the whole text: a plain "$" would also let a trailing newline through.
  static const QRegularExpression kPath(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,64}/[A-Za-z0-9_]{1,64}")));
  return kPath.match(save_path).hasMatch();
}

QString IoTool::file_for(const QString& save_path) const { return store_->file_for(save_path); }

void IoTool::save_event(const QJsonObject& doc, const QString& save_path) {
  if (!saving_open()) return;
  if (!is_valid_save_path(save_path)) return;
  QStringList moved;
  const bool written = store_->write(save_path, QJsonDocument(doc).toJson(QJsonDocument::Compact), &moved);
  // The file on disk no longer opened: it was kept aside and the new document took its place.
  if (!moved.isEmpty()) report_damaged(save_path, false);
  if (!written) emit save_write_failed(save_path);
  if (save_failing_ == !written) return;
  save_failing_ = !written;
  emit save_failing_changed(save_failing_);
}

void IoTool::report_damaged(const QString& save_path, bool recovered) {
  damaged_files_.append(save_path);
  emit save_file_damaged(save_path, recovered);
}

std::optional<QJsonObject> IoTool::load_event(const QString& save_path) {
  if (!is_valid_save_path(save_path)) return std::nullopt;
  const SealedStore::ReadResult r = store_->read(save_path);
  switch (r.status) {
    case SealedStore::Status::Missing:
    case SealedStore::Status::Unreadable:  // left in place; the store never writes over it
      return std::nullopt;
    case SealedStore::Status::Damaged:
      report_damaged(save_path, false);
      return std::nullopt;
    case SealedStore::Status::Recovered:
      report_damaged(save_path, true);
      break;
    case SealedStore::Status::Ok:
      break;
  }
  QJsonParseError err{};
  const QJsonDocument d = QJsonDocument::fromJson(r.payload, &err);
  if (err.error != QJsonParseError::NoError || !d.isObject()) return QJsonObject{};
  return d.object();
}

void IoTool::remove_event(const QString& save_path) {
  if (!is_valid_save_path(save_path)) return;
  store_->remove(save_path);
}

void IoTool::make_not_exit_dir(const QString& full_path) {
  // Only directories inside the data directory are ever made.
  const QString dir = QFileInfo(full_path).absolutePath();
  const QString root = QDir(data_dir_).absolutePath();
  const QString clean = QDir::cleanPath(dir);
  if (clean != root && !clean.startsWith(root + QLatin1Char('/'))) return;
  QDir().mkpath(clean);
}

}  // namespace lingfu
