#pragma once
#include <QString>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/flow/xiulian_forecast.h"
#include "core/flow/xiulian_second.h"

namespace lingfu {

class BagInfo;
class Clock;
class Gongfa;
class Lingshi;
class PlayerInfo;
class XiulianTick;

// The forecast's two lines on the cultivation panel, in the player's local time, for today.
struct XiulianForecastView {
  QString lingshi_text;  // empty while no stone is in the slots
  QString gongfa_text;   // empty without a technique
  // Unix time when these lines must be worked out again: the earlier of their moments and the
  // local midnight, which ends the day they speak of.
  double valid_until = std::numeric_limits<double>::infinity();

  // `next_second_at`: the Unix time of the next cultivation second (second 1 of the forecast);
  // `local_offset`: seconds the player's local time is ahead of UTC; `midnight`: the Unix time
  // that ends the player's day (the forecast was run up to it).
  static XiulianForecastView of(const XiulianForecast& f, double next_second_at, int64_t local_offset,
                                double midnight);

  static inline const QString kLingshiOutText = QStringLiteral("灵石将于 %1 耗尽");
  static inline const QString kLingshiLastsText = QStringLiteral("灵石今日不会耗尽");
  static inline const QString kGongfaFullText = QStringLiteral("功法将于 %1 圆满");
  static inline const QString kGongfaNotTodayText = QStringLiteral("今日无法圆满");
  static inline const QString kGongfaFullNowText = QStringLiteral("功法已圆满");
};

// Seconds the clock's local time is ahead of UTC, to the minute.
int64_t local_offset_of(const Clock& clock);

// Keeps the panel's forecast and works it out again only when it has to: when what it was run
// from changed other than by the seconds it foresaw (another technique, other stones in the
// slots, the switch, the opened stones, energy spent, the phase), or its moment passed.
class XiulianForecaster {
 public:
  // True when it worked the forecast out again. `next_second_in`: seconds until the next
  // cultivation second (the panel refreshes just after one, so a whole second).
  bool refresh(const PlayerInfo& player, const BagInfo& bag, const XiulianTick& tick, const Clock& clock,
               double next_second_in = 1.0);
  const XiulianForecastView& view() const { return view_; }
  // How often it was worked out.
  int computations() const { return computations_; }

 private:
  struct Inputs {
    const Gongfa* gongfa = nullptr;
    std::vector<const Lingshi*> in_use;
    bool auto_fill = false;
    std::size_t opened = 0;
    XiulianPhase phase = XiulianPhase::NotStarted;
    bool operator==(const Inputs&) const = default;
  };
  static Inputs inputs_of(const PlayerInfo& player, const BagInfo& bag);

  XiulianForecastView view_;
  Inputs inputs_;
  int64_t used_lingqi_ = 0;
  int computations_ = 0;
};

}  // namespace lingfu
