/*
 * Reads the simulator's arguments and guards the player's saves. parse_command_line turns the
 * arguments into a CommandLine or stops at the first one it cannot accept, leaving the message in
 * error. refuse_player_dir is a separate step for the caller, to be made with the parsed directory
 * before anything is played there.
 */
#include "command_line.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lingfu::sim {

// The limits and defaults are plain text here and do not follow the code: a change of kMaxDays has
// to be made in this text too.
QString help_text() {
  return QStringLiteral(
      "用法 (usage): lingfu-sim [--days N] [--strategy S] [--seed N] [--dir DIR] [--charts DIR]\n"
      "\n"
      "在没有窗口的情况下按策略运行游戏若干天，打印修炼进度表。\n"
      "Plays the game headless for N game days with a strategy and prints a progression table.\n"
      "\n"
      "  --days N       游戏天数，1 到 3650（默认 7） / game days, 1 to 3650 (default 7)\n"
      "  --strategy S   策略（默认 idle） / strategy (default idle):\n"
      "                   idle   只修炼第一部功法 / the first technique only\n"
      "                   shop   购买商店中最好的功法并自动补充灵石\n"
      "                          / buy the best technique offered, auto-fill stones\n"
      "                   craft  同上，解封灵石并每天制符 / the same, unseal stones and craft daily\n"
      "                   fight  同上，每天挑战下一关仙途 / the same, and fight the next stage daily\n"
      "  --seed N       随机种子（默认 1） / random seed (default 1)\n"
      "  --dir DIR      存档目录（默认新建临时目录；不要使用自己的存档目录）\n"
      "                 / data directory (default: a fresh temporary one; never your own saves)\n"
      "  --charts DIR   将 PNG 图表写入该目录 / write PNG charts into DIR\n"
      "  --help         显示本说明 / show this help\n"
      "\n"
      "参数错误时退出码为 2。 / Bad arguments exit with code 2.\n");
}

// Built from the generic data location, as the application-specific ones would depend on the
// simulator's own name.
QString player_data_dir() {
  // The game's organisation and application are both "lingfu".
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/lingfu/lingfu");
}

QString refuse_player_dir(const QString& dir, const QString& player_dir) {
  // An empty dir stands for a fresh temporary directory, so there is nothing to compare.
  if (dir.isEmpty() || player_dir.isEmpty()) return {};
  const QFileInfo a(dir), b(player_dir);
  // Canonical paths resolve links but are empty for a path that does not exist, and two missing
  // directories would then look the same. Those are compared as cleaned absolute paths instead.
  const QString pa = a.exists() ? a.canonicalFilePath() : QDir::cleanPath(a.absoluteFilePath());
  const QString pb = b.exists() ? b.canonicalFilePath() : QDir::cleanPath(b.absoluteFilePath());
  if (pa != pb) return {};
  return QStringLiteral("不能使用玩家自己的存档目录 (--dir is the player's own data directory): %1").arg(dir);
}

CommandLine parse_command_line(const QStringList& args) {
  CommandLine c;
  // Returns a copy of c with what was parsed so far, so a caller must look at error before using
  // the options.
  auto fail = [&](const QString& text) {
    c.error = text;
    return c;
  };
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Parsing goes on after a help request, so a wrong argument later in the line is still an
    // error.
    if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      c.help = true;
      continue;
    }
    const bool takes_value = a == QLatin1String("--days") || a == QLatin1String("--strategy") ||
                             a == QLatin1String("--seed") || a == QLatin1String("--dir") ||
                             a == QLatin1String("--charts");
    if (!takes_value) return fail(QStringLiteral("未知参数 (unknown argument): %1").arg(a));
    if (i + 1 >= args.size()) return fail(QStringLiteral("%1 缺少取值 (needs a value)").arg(a));
    // Steps over the value, so the next pass does not take it for an argument. When an option is
    // repeated, the last value stands.
    const QString v = args[++i];
    if (a == QLatin1String("--days")) {
      bool ok = false;
      const int d = v.toInt(&ok);
      // Text such as "7.5" fails the conversion; 0 and 3651 convert but are out of range.
      if (!ok || d < 1 || d > kMaxDays)
        return fail(QStringLiteral("天数须为 1 到 %1 的整数 (--days must be a whole number from 1 to %1): %2")
                        .arg(kMaxDays)
                        .arg(v));
      c.options.days = d;
    } else if (a == QLatin1String("--strategy")) {
      const auto s = strategy_from_name(v);
      if (!s)
        return fail(QStringLiteral("未知策略 (unknown strategy): %1；可选 idle、shop、craft、fight").arg(v));
      c.options.strategy = *s;
    } else if (a == QLatin1String("--seed")) {
      bool ok = false;
      const qulonglong s = v.toULongLong(&ok);
      // The conversion is unsigned, so "-1" is refused rather than wrapped to a huge seed.
      if (!ok) return fail(QStringLiteral("种子须为非负整数 (--seed must be a whole number): %1").arg(v));
      c.options.seed = s;
    } else if (a == QLatin1String("--dir")) {
      // An empty value would otherwise mean the default temporary directory; below, an empty
      // charts directory would mean no charts.
      if (v.isEmpty()) return fail(QStringLiteral("--dir 不能为空 (needs a directory)"));
      c.options.dir = v;
    } else {
      if (v.isEmpty()) return fail(QStringLiteral("--charts 不能为空 (needs a directory)"));
      c.charts_dir = v;
    }
  }
  return c;
}

}  // namespace lingfu::sim
