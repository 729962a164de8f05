/*
 * Builds the texts for exporting a save and for listing or offering backups. Dates pass through
 * one helper that applies the zone offset given by the caller, so file names, rows and notices
 * agree on the time whatever the machine's own zone is.
 */
#include "core/view/saves_view.h"

#include <QDateTime>
#include <QTimeZone>

#include "core/view/save_notice.h"

namespace lingfu::saves_view {
namespace {

QString told(qint64 ms, int zone_offset_s, const QString& format) {
  // Shifts the instant and then formats it as UTC: with an offset of 28800 s, 13:04 UTC is told as
  // 21:04. Using local time here would apply a zone twice.
  return QDateTime::fromMSecsSinceEpoch(ms + qint64{zone_offset_s} * 1000, QTimeZone::utc()).toString(format);
}

// The reason for a backup is read from its name's prefix; a name with another start gets the
// general word.
QString kind_of(const QString& name) {
  if (name.startsWith(QLatin1String("start-"))) return QStringLiteral("启动时");
  if (name.startsWith(QLatin1String("day-"))) return QStringLiteral("每日");
  if (name.startsWith(QLatin1String("import-"))) return QStringLiteral("导入前");
  if (name.startsWith(QLatin1String("restore-"))) return QStringLiteral("恢复前");
  return QStringLiteral("备份");
}

}  // namespace

QString exported_text(const QString& file_name) { return QStringLiteral("存档已导出：") + file_name; }

QString export_file_name(qint64 now_ms, int zone_offset_s) {
  return QStringLiteral("灵符存档-") + told(now_ms, zone_offset_s, QStringLiteral("yyyyMMdd-HHmm")) +
         QStringLiteral(".lfb");
}

std::vector<BackupRow> backup_rows(const std::vector<game_bundle::Generation>& generations, int zone_offset_s) {
  std::vector<BackupRow> rows;
  for (const game_bundle::Generation& g : generations)
    rows.push_back({g.name, told(g.date_ms, zone_offset_s, QStringLiteral("yyyy-MM-dd HH:mm")) + ' ' + kind_of(g.name)});
  return rows;
}

QString damaged_restore_text(const QStringList& save_paths, qint64 generation_ms, int zone_offset_s) {
  QStringList parts;
  // Several lost files of one part are named once, at the place of the first.
  for (const QString& path : save_paths)
    if (const QString name = save_part_name(path); !parts.contains(name)) parts.append(name);
  return QStringLiteral("存档损坏：") + parts.join(QStringLiteral("、")) + QStringLiteral("\n可恢复 ") +
         told(generation_ms, zone_offset_s, QStringLiteral("yyyy-MM-dd HH:mm")) +
         QStringLiteral(" 的整个游戏备份，或就此重新开始");
}

}  // namespace lingfu::saves_view
