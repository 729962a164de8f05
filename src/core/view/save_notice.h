#pragma once
#include <QString>
#include <QStringList>

namespace lingfu {

// What the player is told when the disk refuses a save: once per streak of failures.
inline const QString kSaveFailedText = QStringLiteral("存档失败，请检查存储空间");

// The part of the game a save path holds, as the player knows it ("背包", "功法", ...).
QString save_part_name(const QString& save_path);
// The notice for documents that were damaged and had no usable backup: which parts started
// afresh, each named once, in the order given.
QString damaged_notice_text(const QStringList& save_paths);

}  // namespace lingfu
