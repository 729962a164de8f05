#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

namespace lingfu {

class PlayerInfo;
enum class XiulianPhase;

// The cultivation panel's one-second rhythm: what a second, the auto-fill switch and a change
// made elsewhere do to the player. Each change is made whole first and then told once, by the
// player's own `player_info_changed`; the tick answers every change of the player (its own
// and those made elsewhere: a realm advance, a load, a charge) with one `changed`, and what
// the panel shows is worked out from the state then (core/view/xiulian_view.h).
class XiulianTick : public QObject {
  Q_OBJECT
 public:
  // Listens to the player's change signals and classifies once, as the panel does when made.
  explicit XiulianTick(PlayerInfo& player);

  // Active (true) or idle mode, set by the classification and by the idle branch of the tick.
  bool in_xiulian = false;
  // The state text with its cycling dots, one step a second.
  QString state_label;

  // One timeout of the main screen's second.
  void tick();
  void _on_auto_add_lingshi_pressed();
  const PlayerInfo& player() const { return player_; }

  static constexpr int64_t kAmbient = 5;
  static inline const QString kStateNotStarted = QStringLiteral("未开始修炼");
  static inline const QString kStateRecovering = QStringLiteral("恢复中");
  static inline const QString kStateTupo = QStringLiteral("突破中");
  static inline const QString kStateWaiting = QStringLiteral("等待突破");
  static inline const QString kStateXiulian = QStringLiteral("修炼中");

 signals:
  // The player changed; the panel draws.
  void changed();
  // The stones in use may differ from the strip's cards: the strip is rebuilt from them. Raised
  // before `changed`, which always follows.
  void lingshi_strip_changed();

 private:
  // What follows every change: auto-fill, the fatigue bounds, the classification
  // (core/flow/xiulian_second.h, the rules the forecast runs too).
  void settle();
  // The player's state text of a phase.
  void show_phase(XiulianPhase phase);
  void step_state_label();
  void on_player_changed();

  PlayerInfo& player_;
};

}  // namespace lingfu
