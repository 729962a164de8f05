#pragma once
#include <QString>
#include <QStringList>

#include "core/state/global.h"

namespace lingfu {

// The window after the start of play that tells what the time away gave. It reports what the
// global load credited; it credits nothing itself.
struct ReturnSummaryView {
  // Shorter absences are not worth a window.
  static constexpr double kMinAwaySeconds = 300;
  // The offline-time exchange pays one 一级灵石 per full 180 s.
  static constexpr int64_t kSecondsPerStone = 180;

  bool show = false;
  QString title;
  QString away;      // "离开了 2小时"
  QString credited;  // "离线时间 +1小时59分30秒"
  QString stones;    // "可获得一级灵石*39"
  QStringList notes;  // what was capped or refused
  QString exchange_button;
  QString close_button;

  // `offline_seconds` is the offline time held now (after the load's credit).
  static ReturnSummaryView build(const Global::Return& back, int64_t offline_seconds);
  // The game's way of telling a span: "1天2小时3分4秒", leading and zero parts left out.
  static QString span_text(double seconds);
};

}  // namespace lingfu
