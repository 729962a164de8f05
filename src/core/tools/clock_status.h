#pragma once
#include <QObject>
#include <QString>

namespace lingfu {

// What the main screen says about the clock while it is not confirmed. A returning player
// would otherwise see a blank new game until an answer comes, and an unsaved one for good
// when no answer comes, without a word why. Fed by the screen: each time request, each
// answer, each second.
class ClockStatus : public QObject {
  Q_OBJECT
 public:
  enum class State { Checking, Confirmed, Unsaved };
  static inline const QString kCheckingText = QStringLiteral("正在校验时间…");
  static inline const QString kUnsavedText = QStringLiteral("未联网：进度暂不保存");
  // An answer this many seconds late counts as none; one may still come and confirm.
  static constexpr int kWaitSeconds = 5;

  State state() const { return state_; }
  // Empty once the clock is confirmed.
  QString text() const;

  // A request went out. The first one checks; a later re-check keeps what shows until it
  // fails or times out, so the status does not flash every thirty seconds.
  void requested();
  // An answer came: `confirmed` when it confirmed the clock.
  void answered(bool confirmed);
  void second();

 signals:
  void changed();

 private:
  void set_state(State s);
  State state_ = State::Checking;
  bool waiting_ = false;
  int waited_ = 0;
};

}  // namespace lingfu
