#include "core/state/io_tool.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include "platform/game_swap.h"
#include "platform/sealed_store.h"

namespace lingfu {

namespace {
// An import stopped by a kill is finished (or dropped) before a single save is read.
std::unique_ptr<SealedStore> open_store(const std::string& passphrase, const QString& data_dir) {
  game_swap::recover(data_dir);
  return std::make_unique<SealedStore>(passphrase, data_dir);
}
}  // namespace

IoTool::IoTool(QString data_dir, const std::string& passphrase)
    : data_dir_(std::move(data_dir)), store_(open_store(passphrase, data_dir_)) {}

IoTool::IoTool(QString data_dir, Documents documents)
    : data_dir_(std::move(data_dir)), memory_(std::move(documents)) {}

IoTool::~IoTool() { commit_pending(false); }

void IoTool::take_generation(qint64 now_ms, const char* kind) {
  if (store_) generation_.start(data_dir_, now_ms, kind, &commit_gate_);
}

bool IoTool::is_valid_save_path(const QString& save_path) {
  // Anchored on the whole text: a plain "$" would also let a trailing newline through.
  static const QRegularExpression kPath(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,64}/[A-Za-z0-9_]{1,64}")));
  return kPath.match(save_path).hasMatch();
}

QString IoTool::file_for(const QString& save_path) const {
  if (memory_) return QDir(data_dir_).filePath(save_path + QStringLiteral(".sav"));
  return store_->file_for(save_path);
}

bool IoTool::has_save(const QString& save_path) const {
  if (memory_) return memory_->count(save_path) != 0;
  const QString file = store_->file_for(save_path);
  return QFileInfo::exists(file) || QFileInfo::exists(file + QStringLiteral(".bak"));
}

void IoTool::put(const QString& save_path, std::optional<QByteArray> payload) {
  legacy_.erase(save_path);  // what is written now replaces what was read
  const auto it = pending_at_.constFind(save_path);
  if (it != pending_at_.constEnd()) {
    pending_[*it].payload = std::move(payload);
  } else {
    pending_at_.insert(save_path, pending_.size());
    pending_.push_back({save_path, std::move(payload)});
  }
  if (flush_queued_) return;
  // The end of this turn of the event loop: after the tick or the press that raised the save.
  flush_queued_ = true;
  QMetaObject::invokeMethod(this, &IoTool::flush, Qt::QueuedConnection);
}

void IoTool::save_event(const QJsonObject& doc, const QString& save_path) {
  if (!saving_open()) return;
  if (!is_valid_save_path(save_path)) return;
  put(save_path, QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

void IoTool::remove_event(const QString& save_path) {
  if (!saving_open()) return;
  if (!is_valid_save_path(save_path)) return;
  put(save_path, std::nullopt);
}

void IoTool::set_saving_open(bool open) {
  saving_open_ = open;
  if (saving_open()) reseal_legacy();
}

void IoTool::reseal_legacy() {
  // Written as they were read, so that later starts derive one key whatever the history.
  std::map<QString, QByteArray> legacy = std::move(legacy_);
  legacy_.clear();
  for (auto& [path, payload] : legacy)
    if (!pending_at_.contains(path)) put(path, std::move(payload));
}

void IoTool::flush() {
  flush_queued_ = false;
  commit_pending(true);
}

void IoTool::commit_pending(bool tell) {
  if (pending_.empty()) return;
  std::vector<Pending> batch = std::move(pending_);
  pending_.clear();
  pending_at_.clear();
  std::vector<SealedStore::Write> writes;
  std::vector<const Pending*> removals;
  for (Pending& p : batch) {
    if (p.payload)
      writes.push_back({p.save_path, std::move(*p.payload)});
    else
      removals.push_back(&p);
  }
  if (memory_) {
    for (const SealedStore::Write& w : writes) (*memory_)[w.save_path] = read_document(w.payload);
    for (const Pending* p : removals) memory_->erase(p->save_path);
    return;
  }
  // A generation being taken links between two commits.
  commit_gate_.begin();
  const SealedStore::CommitResult r = store_->commit(writes);
  // Removals follow the writes that stop naming the object (the inventory's list), and only
  // when all of them held: a crash in between leaves a file nothing names, never a name
  // without its file. Otherwise they wait for the next commit.
  if (r.ok()) {
    for (const Pending* p : removals) store_->remove(p->save_path);
  }
  commit_gate_.end();
  if (!r.ok()) {
    for (const Pending* p : removals)
      if (!pending_at_.contains(p->save_path)) {
        pending_at_.insert(p->save_path, pending_.size());
        pending_.push_back(*p);
      }
  }
  if (!tell) return;
  // The files on disk no longer opened: each was kept aside and its new document took its place.
  for (const QString& path : r.damaged) report_damaged(path, false);
  for (const QString& path : r.failed) emit save_write_failed(path);
  if (writes.empty() || save_failing_ == !r.ok()) return;
  save_failing_ = !r.ok();
  emit save_failing_changed(save_failing_);
}

void IoTool::report_damaged(const QString& save_path, bool recovered) {
  damaged_files_.append(save_path);
  emit save_file_damaged(save_path, recovered);
}

std::optional<QJsonObject> IoTool::load_event(const QString& save_path) {
  if (!is_valid_save_path(save_path)) return std::nullopt;
  QByteArray payload;
  bool legacy = false;
  if (const auto it = pending_at_.constFind(save_path); it != pending_at_.constEnd()) {
    // Not on disk yet: what the game saved last is what it reads.
    if (!pending_[*it].payload) return std::nullopt;
    payload = *pending_[*it].payload;
  } else if (memory_) {
    const auto doc = memory_->find(save_path);
    if (doc == memory_->end()) return std::nullopt;
    return doc->second;
  } else {
    SealedStore::ReadResult r = store_->read(save_path);
    switch (r.status) {
      case SealedStore::Status::Missing:
        return std::nullopt;
      case SealedStore::Status::Unreadable:
        // Left in place. Nothing more is written this run: a document saved from defaults in
        // its place would be lost the day the file reads again, and the others name it.
        if (!unreadable_.contains(save_path)) unreadable_.append(save_path);
        pending_.clear();
        pending_at_.clear();
        legacy_.clear();
        emit save_load_failed(save_path);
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
    payload = std::move(r.payload);
    legacy = r.legacy;
  }
  if (legacy) {
    legacy_[save_path] = payload;
    if (saving_open()) reseal_legacy();
  }
  return read_document(payload);
}

QJsonObject IoTool::read_document(const QByteArray& text) {
  QJsonParseError err{};
  const QJsonDocument d = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !d.isObject()) return QJsonObject{};
  return d.object();
}

void IoTool::prefetch(const QStringList& save_paths) {
  if (!store_) return;  // documents held in memory are there already
  QStringList on_disk;
  on_disk.reserve(save_paths.size());
  for (const QString& p : save_paths)
    if (is_valid_save_path(p) && !pending_at_.contains(p)) on_disk.append(p);
  store_->prefetch(on_disk);
}

void IoTool::drop_prefetched() {
  if (store_) store_->prefetch({});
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
