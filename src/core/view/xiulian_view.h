#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

namespace lingfu {

class PlayerInfo;
class XiulianTick;

// What the cultivation panel shows, read from the player and the tick's mode; worked out
// without a widget and without changing anything.
struct XiulianView {
  QString state_label;  // the state text with its cycling dots
  QString realm_label;
  QString gongfa_name;
  QString progress_text;
  QString attr_text;
  int64_t progress_max = 1;
  int64_t progress_value = 1;
  QColor progress_color = Qt::white;
  QString rate_text;
  QString amount_text;
  QString tupo_time_text;  // the second label of the absorption line
  int64_t pl_max = 100;
  int64_t pl_value = 100;
  QColor pl_color;
  QString pl_text;
  bool auto_fill_on = false;
  QString auto_fill_text;
  bool stone_empty_shown = true;  // the strip's "no stone" label
  QString ambient_text;
  QString remain_text;
  QString supply_text;
  int64_t lingshi_zongliang = 0;       // remaining energy of the stones in use
  int64_t lingshi_zong_gongliang = 0;  // their supply per tick
  int64_t lingshi_xishouliang = 0;     // the nominal absorption per second shown

  static XiulianView of(const PlayerInfo& player, const XiulianTick& tick);
  // Hue from red (exhausted) to green (rested).
  static QColor fatigue_color(int64_t points, int64_t maximum);
};

}  // namespace lingfu
