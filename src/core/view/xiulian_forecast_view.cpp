/*
 * Tells the player when stones run out and when the technique fills, as clock times of the current
 * day. The forecaster keeps the last view and runs the simulation again only when its inputs
 * change, energy is charged or the view expires. A new forecast covers the seconds left until
 * local midnight, and the view turns its second numbers into times. Each view carries the moment
 * up to which it holds.
 */
#include "core/view/xiulian_forecast_view.h"

#include <algorithm>
#include <cmath>

#include "core/flow/xiulian_tick.h"
#include "core/state/bag_info.h"
#include "core/state/player_info.h"
#include "platform/clock.h"

namespace lingfu {

namespace {

QString hh_mm(double unix_time, int64_t local_offset) {
  // The offset is added before the UTC conversion, so the fields come out as local hours and
  // minutes.
  const DateTime t = Clock::unix_to_utc(static_cast<int64_t>(std::floor(unix_time)) + local_offset);
  return QStringLiteral("%1:%2").arg(t.hour, 2, 10, QLatin1Char('0')).arg(t.minute, 2, 10, QLatin1Char('0'));
}

}  // namespace

XiulianForecastView XiulianForecastView::of(const XiulianForecast& f, double next_second_at, int64_t local_offset,
                                            double midnight) {
  XiulianForecastView v;
  // Midnight is the latest expiry, because the texts speak of today; an event shown below brings
  // it forward to its own time.
  v.valid_until = midnight;
  // Second s of the forecast falls s - 1 seconds after the next one.
  auto at = [&](int64_t s) { return next_second_at + static_cast<double>(s - 1); };
  if (f.had_lingshi) {
    // An event at midnight or later belongs to tomorrow and is worded as not happening today.
    if (f.lingshi_out && at(*f.lingshi_out) < midnight) {
      v.lingshi_text = kLingshiOutText.arg(hh_mm(at(*f.lingshi_out), local_offset));
      v.valid_until = std::min(v.valid_until, at(*f.lingshi_out));
    } else {
      v.lingshi_text = kLingshiLastsText;
    }
  }
  if (f.has_gongfa) {
    if (f.already_full) {
      v.gongfa_text = kGongfaFullNowText;
    } else if (f.gongfa_full && at(*f.gongfa_full) < midnight) {
      v.gongfa_text = kGongfaFullText.arg(hh_mm(at(*f.gongfa_full), local_offset));
      v.valid_until = std::min(v.valid_until, at(*f.gongfa_full));
    } else {
      v.gongfa_text = kGongfaNotTodayText;
    }
  }
  return v;
}

int64_t local_offset_of(const Clock& clock) {
  const auto now = static_cast<int64_t>(std::floor(clock.now_unix()));
  const int64_t diff = Clock::utc_to_unix(clock.local_now()) - now;
  // The two readings may straddle a second: zones are whole minutes apart.
  return static_cast<int64_t>(std::llround(static_cast<double>(diff) / 60.0)) * 60;
}

XiulianForecaster::Inputs XiulianForecaster::inputs_of(const PlayerInfo& player, const BagInfo& bag) {
  Inputs in;
  in.gongfa = player.player_curr_gongfa.get();
  in.in_use.reserve(player.used_open_lingshi.size());
  for (const LingshiPtr& s : player.used_open_lingshi) in.in_use.push_back(s.get());
  in.auto_fill = player.auto_use_lingshi;
  in.opened = bag.lingshi_has_open.size();
  in.phase = xiulian_phase(player);
  return in;
}

bool XiulianForecaster::refresh(const PlayerInfo& player, const BagInfo& bag, const XiulianTick& tick,
                                const Clock& clock, double next_second_in) {
  const double now = clock.now_unix();
  Inputs in = inputs_of(player, bag);
  // The seconds only ever lower the used energy; a rise is a charge the forecast did not know.
  const bool charged = player.player_used_lingqi > used_lingqi_;
  // Stored before the early return so that the baseline follows each fall. Otherwise a drop from
  // 100 to 40 and a charge back to 80 would go unnoticed.
  used_lingqi_ = player.player_used_lingqi;
  // The first call has no view yet, so it computes regardless of the other tests.
  if (computations_ > 0 && in == inputs_ && !charged && now < view_.valid_until) return false;
  inputs_ = std::move(in);
  ++computations_;

  const int64_t offset = local_offset_of(clock);
  const int64_t local_now = static_cast<int64_t>(std::floor(now)) + offset;
  // The double remainder keeps the time of day positive before 1970 too: for -1 it is 86399, and
  // the day starts at -86400.
  const int64_t day_start = local_now - ((local_now % 86400) + 86400) % 86400;
  const double midnight = static_cast<double>(day_start + 86400 - offset);
  const double next_second_at = now + next_second_in;
  // Second s falls at next_second_at + s - 1: those before the midnight are today's.
  const double left = midnight - next_second_at;
  // With 10.5 s left, 11 seconds count, the last falling 10 s after the first. With exactly 10
  // left, the eleventh would land on midnight and is excluded.
  const int64_t seconds = left <= 0 ? 0 : std::min<int64_t>(kForecastMaxSeconds, static_cast<int64_t>(std::ceil(left)));
  const XiulianForecast f = forecast_xiulian(XiulianCopy::of(player, tick.in_xiulian), seconds);
  view_ = XiulianForecastView::of(f, next_second_at, offset, midnight);
  return true;
}

}  // namespace lingfu
