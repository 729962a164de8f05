/*
 * Words the welcome-back window from the result of the global load and the offline time now held.
 * The texts are filled even when the absence is too short, so the caller must look at the show
 * flag.
 */
#include "core/view/return_summary.h"

#include <cmath>

namespace lingfu {

QString ReturnSummaryView::span_text(double seconds) {
  // The cap comes before the cast because converting a double beyond the int64_t range is
  // undefined. Negative spans and NaN fail the comparison and become 0.
  int64_t s = seconds > 0 ? static_cast<int64_t>(std::floor(std::min(seconds, 9.0e15))) : 0;
  if (s == 0) return QStringLiteral("0秒");
  const int64_t days = s / 86400, hours = s / 3600 % 24, minutes = s / 60 % 60, secs = s % 60;
  QString out;
  if (days) out += QString::number(days) + QStringLiteral("天");
  if (hours) out += QString::number(hours) + QStringLiteral("小时");
  if (minutes) out += QString::number(minutes) + QStringLiteral("分");
  if (secs) out += QString::number(secs) + QStringLiteral("秒");
  return out;
}

ReturnSummaryView ReturnSummaryView::build(const Global::Return& back, int64_t offline_seconds) {
  ReturnSummaryView v;
  v.show = back.away >= kMinAwaySeconds;
  v.title = QStringLiteral("欢迎回来");
  v.away = QStringLiteral("离开了 ") + span_text(back.away);
  v.credited = QStringLiteral("离线时间 +") + span_text(back.confirmed ? back.credited : 0);
  // Counts from the whole time held, not just this credit: 7170 s gives 39 stones, the remainder
  // being dropped.
  v.stones = QStringLiteral("可获得一级灵石*") + QString::number(std::max<int64_t>(offline_seconds, 0) / kSecondsPerStone);
  if (!back.confirmed) v.notes << QStringLiteral("时间未经网络确认，本次离线时间暂不计入");
  if (back.capped) v.notes << QStringLiteral("离线时间已达上限，超出部分未计入");
  v.exchange_button = QStringLiteral("前往兑换");
  v.close_button = QStringLiteral("关闭");
  return v;
}

}  // namespace lingfu
