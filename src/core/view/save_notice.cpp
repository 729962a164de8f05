/*
 * Maps save paths to the names players know and joins them into the damage notice. Matching is by
 * prefix, so the many files of one folder share one name.
 */
#include "core/view/save_notice.h"

namespace lingfu {

QString save_part_name(const QString& save_path) {
  struct Part {
    const char* prefix;
    const char* name;
  };
  static constexpr Part kParts[] = {
      {"auto_load_gs/global", "离线时长与设置"},
      {"auto_load_gs/shop_info", "功法商店"},
      {"auto_load_gs/bag_info", "背包"},
      {"auto_load_gs/player_info", "修炼进度"},
      {"auto_load_gs/fight", "仙途进度"},
      {"auto_load_gs/fuzhuan_data", "已制符篆"},
      {"gongfa/", "功法"},
      {"lingshi/", "灵石"},
  };
  // The first matching prefix wins, so a more specific prefix must stand before a shorter one that
  // covers it.
  for (const Part& p : kParts)
    if (save_path.startsWith(QLatin1String(p.prefix))) return QString::fromUtf8(p.name);
  return QStringLiteral("存档");
}

QString damaged_notice_text(const QStringList& save_paths) {
  QStringList parts;
  for (const QString& path : save_paths) {
    const QString name = save_part_name(path);
    // Two damaged files under gongfa/ add 功法 once.
    if (!parts.contains(name)) parts.append(name);
  }
  return QStringLiteral("存档损坏且无法恢复，已重新开始：\n") + parts.join(QStringLiteral("、"));
}

}  // namespace lingfu
