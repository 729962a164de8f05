#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <cstdint>

namespace lingfu {

class PlayerInfo;

// What the cultivation panel shows, computed without a widget.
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
};

// The cultivation panel's one-second rhythm and everything it shows. The panel calls tick()
// on every timeout of the main screen's timer and draws `view` on `changed`.
class XiulianTick : public QObject {
  Q_OBJECT
 public:
  // Connects to the player's change signals and refreshes once, as the panel does when made.
  // Changes made elsewhere (a realm advance, a load) refresh through those signals; the tick
  // and the switch refresh by themselves, so each of their changes raises `changed` once.
  explicit XiulianTick(PlayerInfo& player);

  // Active (true) or idle mode, set by the classification of every refresh and by the idle
  // branch of the tick.
  bool in_xiulian = false;
  int64_t lingshi_zongliang = 0;       // remaining energy of the stones in use
  int64_t lingshi_zong_gongliang = 0;  // their supply per tick
  int64_t lingshi_xishouliang = 0;     // absorption per second last shown

  XiulianView view;

  void tick();
  // The panel's refresh: fatigue bar, auto-fill switch, realm, technique and classification.
  void set_xiulian_info_in_node();
  // Fatigue bar; applies the bounds rule that switches the fatigue state.
  void set_pl_info();
  // Auto-fill switch; fills the slots when it is on and there is a technique.
  void set_auto_load_lingshi();
  void get_can_xishou_num_total();
  // One step of the state label's dots.
  void set_xiulian_label_text();
  void _on_auto_add_lingshi_pressed();

  // Hue from red (exhausted) to green (rested).
  static QColor fatigue_color(int64_t points, int64_t maximum);
  static constexpr int64_t kAmbient = 5;

  static inline const QString kStateNotStarted = QStringLiteral("未开始修炼");
  static inline const QString kStateRecovering = QStringLiteral("恢复中");
  static inline const QString kStateTupo = QStringLiteral("突破中");
  static inline const QString kStateWaiting = QStringLiteral("等待突破");
  static inline const QString kStateXiulian = QStringLiteral("修炼中");

 signals:
  // Something in `view` changed; the panel redraws.
  void changed();
  // The stones in use may differ from the strip's cards: the strip is rebuilt from them.
  void lingshi_strip_changed();

 private:
  void classify_and_show();
  // The refresh without its signals; true when the strip must be rebuilt.
  bool refresh();
  // The auto-fill switch's view, and the fill when it is on; true when the strip may differ.
  bool fill_auto();
  void on_player_changed();

  PlayerInfo& player_;
  bool ticking_ = false;  // inside tick(): the player's own change signal is not a second refresh
};

}  // namespace lingfu
