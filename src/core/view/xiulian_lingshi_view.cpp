/*
 * Turns a stone's record into the texts and bar values its card draws. The remaining, total and
 * supplied amounts all pass through the same shortening function, which picks a unit by size.
 * Nothing here changes the stone or keeps state between calls.
 */
#include "core/view/xiulian_lingshi_view.h"

#include "core/model/lingshi.h"
#include "core/tools/elements.h"

namespace lingfu {

QString XiulianLingshiView::set_num_lingshi(int64_t n) {
  constexpr int64_t kWan = 10000;
  constexpr int64_t kBaiWan = 1000000;
  constexpr int64_t kQianWan = 10000000;
  constexpr int64_t kYi = 100000000;
  constexpr int64_t kBaiYi = 10000000000;
  constexpr int64_t kQianYi = 100000000000;
  if (n <= kWan) return QString::number(n);
  if (n < kBaiWan)
    return QString::number(static_cast<double>(n / 100) / 100.0, 'g', 6) + QStringLiteral("万");
  // From here on only whole units are kept, so 2900000 shows as 2百万.
  if (n > kBaiWan && n < kQianWan) return QString::number(n / kBaiWan) + QStringLiteral("百万");
  if (n > kQianWan && n < kYi) return QString::number(n / kQianWan) + QStringLiteral("千万");
  if (n > kYi && n < kBaiYi) return QString::number(n / kYi) + QStringLiteral("亿");
  if (n > kBaiYi && n < kQianYi) return QString::number(n / kBaiYi) + QStringLiteral("百亿");
  if (n > kQianYi) return QString::number(n / kQianYi) + QStringLiteral("千亿");
  return QString::number(n);
}

XiulianLingshiView xiulian_lingshi_view(const Lingshi& s) {
  XiulianLingshiView v;
  // The untouched defaults keep empty true and the bar at 0 of 1.
  if (s.lingshi_level == 0) return v;
  v.empty = false;
  v.name =
      numeral(static_cast<int>(s.lingshi_level)) + QStringLiteral("级·") + Lingshi::tier_name(s.lingshi_tier);
  v.bar_max = s.lingshi_total_lingqi;
  v.bar_value = s.lingshi_curr_lingqi;
  v.amount_text = XiulianLingshiView::set_num_lingshi(s.lingshi_curr_lingqi) + QStringLiteral("/") +
                  XiulianLingshiView::set_num_lingshi(s.lingshi_total_lingqi);
  v.supply_text = QStringLiteral("供量：") + XiulianLingshiView::set_num_lingshi(s.lingshi_give_lingqi);
  v.pic = s.lingshi_pic;
  v.spent = s.lingshi_curr_lingqi <= 0;
  return v;
}

}  // namespace lingfu
