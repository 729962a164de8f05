/*
 * Accepts only plain decimal text as a save name and hands out unused numbers by counting upward.
 */
#include "core/tools/save_name.h"

#include "core/state/io_tool.h"

namespace lingfu {

bool is_game_save_name(const QString& name) {
  // 19 digits hold every non-negative 64-bit number.
  if (name.isEmpty() || name.size() > 19) return false;
  for (const QChar c : name)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

QString SaveNameBook::claim(const IoTool& io, const QString& dir, int64_t candidate) {
  if (candidate < 0) candidate = 0;
  for (;; ++candidate) {
    const QString name = QString::number(candidate);
    const QString path = dir + QLatin1Char('/') + name;
    if (taken_.contains(path) || io.has_save(path)) continue;
    // Recorded before any file exists, so the next claim in this directory moves on to a higher
    // number.
    taken_.insert(path);
    return name;
  }
}

}  // namespace lingfu
