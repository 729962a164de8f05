#pragma once
#include <QString>
#include <QStringList>

namespace lingfu {

// What the player is told when the disk refuses a save: once per streak of failures.
inline const QString kSaveFailedText = QStringLiteral("存档失败，请检查存储空间");
// A save file could not be read (permission, disk error): nothing is written for the rest of
// the run, so the file stays as it is. Told once a run.
inline const QString kLoadFailedText = QStringLiteral("存档读取失败，本次进度暂不保存");

// The part of the game a save path holds, as the player knows it ("背包", "功法", ...).
QString save_part_name(const QString& save_path);
// The notice for documents that were damaged and had no usable backup: which parts started
// afresh, each named once, in the order given.
QString damaged_notice_text(const QStringList& save_paths);

}  // namespace lingfu
