#pragma once
#include <QString>
#include <vector>

#include "core/game_bundle.h"

namespace lingfu {

// The settings window's rows about the whole game: export, import and the kept generations.
namespace saves_view {

inline const QString kExportTitle = QStringLiteral("导出存档");
inline const QString kImportTitle = QStringLiteral("导入存档");
inline const QString kBackupsTitle = QStringLiteral("备份");
inline const QString kExportHint = QStringLiteral("把整个游戏存为一个存档包，可在另一台电脑上导入");
inline const QString kImportHint = QStringLiteral("先预览存档包，确定后当前进度存为备份，再整体替换");
inline const QString kBackupsHint = QStringLiteral("每次启动与每天的进度，可整体恢复");
inline const QString kNoBackups = QStringLiteral("还没有备份");
inline const QString kExportFailed = QStringLiteral("导出失败，请检查存储空间和所选位置");
inline const QString kCannotReplace = QStringLiteral("当前无法替换游戏，请重新启动后再试");
inline const QString kBackupUnreadable = QStringLiteral("这份备份无法读取，无法恢复");
inline const QString kInstallFailed = QStringLiteral("替换失败，原进度未变，请检查存储空间");
inline const QString kRestoreTitle = QStringLiteral("恢复备份");
inline const QString kBackupColumn = QStringLiteral("备份");
inline const QString kRestoreWarning = QStringLiteral("确定后当前进度将先保存为备份，再整体替换为这份备份");
inline const QString kBundleFilter = QStringLiteral("灵符存档包 (*.lfb)");

// "存档已导出：<file>"
QString exported_text(const QString& file_name);
// The default file name of an export made at `now_ms`: "灵符存档-20261230-2104.lfb".
QString export_file_name(qint64 now_ms, int zone_offset_s);

struct BackupRow {
  QString name;   // the generation's own name
  QString label;  // "2026-12-30 21:04 启动时"
};
// Newest first, as `generations` lists them; dates told on the game's zone.
std::vector<BackupRow> backup_rows(const std::vector<game_bundle::Generation>& generations, int zone_offset_s);

// The damaged-save notice when a kept generation holds the lost documents: what it says, and
// its two buttons.
QString damaged_restore_text(const QStringList& save_paths, qint64 generation_ms, int zone_offset_s);
inline const QString kRestoreButton = QStringLiteral("恢复备份");
inline const QString kFreshButton = QStringLiteral("重新开始");

}  // namespace saves_view
}  // namespace lingfu
