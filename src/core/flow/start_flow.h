#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QObject>

namespace lingfu {

class Clock;
class Global;
class StoreSdk;
class TimeClient;

// The start screen's steps without a widget: a tick counter that fills the bar at 2 and logs
// the player in at 3 and 5, the login and anti-addiction answers of the store, and the start
// screen's network-time answers, which load the game independently of the login.
class StartFlow : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFillAt = 2;
  static constexpr int kLoginAt = 3;
  static constexpr int kLoginAgainAt = 5;
  // Past every step: where a refused check leaves the counter.
  static constexpr int kStopped = 60;
  // A retry answer starts the steps over from here.
  static constexpr int kRestart = 1;

  StartFlow(StoreSdk& store, TimeClient& time_client, Global& global, const Clock& clock);

  // The screen opens: ask the time service.
  void begin();
  // One tick of the screen's timer.
  void tick();
  // Logged in: the profile, then the check. Otherwise the store's login.
  void login_step();
  void on_login_result(int code, const QJsonObject& data);
  void on_anti_addiction_result(int code);
  void on_time_answer(const QByteArray& body);

  int counter() const { return counter_; }
  // The check has passed: the main screen takes over and nothing here runs again.
  bool has_passed() const { return passed_; }
  const QJsonObject& profile() const { return profile_; }

 signals:
  // Tick 2: the notice goes and the progress bar fills.
  void fill_bar();
  // The anti-addiction check passed: the main screen opens in place of the start screen.
  void check_passed();

 private:
  void check();
  StoreSdk& store_;
  TimeClient& time_client_;
  Global& global_;
  const Clock& clock_;
  int counter_ = 0;
  bool passed_ = false;
  QJsonObject profile_;
};

}  // namespace lingfu
