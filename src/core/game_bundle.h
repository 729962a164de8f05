#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/save_bundle.h"

namespace lingfu {

class Game;
class IoTool;
struct Platform;

// The whole game as one bundle: export, the preview's reading, and import.
namespace game_bundle {

// Whether a bundle's entry is a file the game itself writes: one of its documents, a technique
// or a stone by its save name, or a made talisman's picture. Nothing else ever reaches the disk.
bool is_game_entry(const QString& name);
bool is_document(const QString& name);

// Every document (as the store reads it) and every picture of the game, with its summary, read
// from the game's own state. Gathered saves are flushed first.
bundle::Contents gather(Game& game, qint64 now_ms);
// The summary of a loaded game: realm, stones by level (sealed and opened), techniques, made
// talismans, the path level, the date.
QJsonObject summary_of(Game& game, qint64 now_ms);
// The summary of a game given as contents (a kept generation's), from loading it in memory
// over `platform`'s pieces: nothing is read from the disk or written.
QJsonObject summary_of_contents(const Platform& platform, const bundle::Contents& contents, qint64 date_ms);
// Writes the bundle durably; false when the file could not be written.
bool export_to(Game& game, const QString& path, qint64 now_ms);

struct Opened {
  bundle::Refusal refusal = bundle::Refusal::Missing;
  bundle::Contents contents;
  bool ok() const { return refusal == bundle::Refusal::None; }
};
// Reads and checks a bundle: refused whole when any entry is not ours or a document is no JSON
// object. Reads nothing of the game and changes nothing.
Opened open_file(IoTool& io, const QString& path);
Opened open_bytes(IoTool& io, const QByteArray& bytes);

// Replaces the whole game in `data_dir` with the bundle's (the old one kept under backups/
// as `backup_name`). No game may be open over the directory: the caller starts a fresh one
// afterwards. False, with the old game untouched, when the new one could not be made durable.
bool install(const QString& data_dir, const std::string& passphrase, const bundle::Contents& contents,
             const QString& backup_name);

// The generations kept beside the saves ("<data>/backups/<name>", each a whole game as it
// stood at a start or before it was replaced: platform/generations.h), newest first.
struct Generation {
  QString name;
  qint64 date_ms = 0;  // when it was put there
};
std::vector<Generation> generations(const QString& data_dir);
// A generation's documents and pictures, read as a bundle's (entries the game never writes are
// left out). Empty when the name is not a generation there.
bundle::Contents read_generation(const QString& data_dir, const std::string& passphrase, const QString& name);
// The newest generation in which every one of `save_paths` opens (so it can stand in for
// documents found damaged); empty when none does.
QString newest_holding(const QString& data_dir, const std::string& passphrase, const QStringList& save_paths);
// Restores a generation as a whole game, through the import (the current game kept in turn).
bool restore_generation(const QString& data_dir, const std::string& passphrase, const QString& name,
                        const QString& backup_name);

}  // namespace game_bundle
}  // namespace lingfu
