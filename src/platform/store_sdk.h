#pragma once
#include <QJsonObject>
#include <QObject>

namespace lingfu {

// The game store's SDK: the player's login, the anti-addiction check, the store's rewarded
// videos and its moments feed. Every report arrives later, on the main loop, as a signal.
class StoreSdk : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Login.
  static constexpr int kLoginOk = 200;
  // Anti-addiction: the player may play now; 1001 asks for the login to be tried anew.
  static constexpr int kCheckPassed = 500;
  static constexpr int kCheckRetry = 1001;
  // Rewarded video events.
  static constexpr int kAdReady = 200;
  static constexpr int kAdClosed = 202;
  static constexpr int kAdWatched = 203;
  static constexpr int kAdLoadFailed = 204;
  static constexpr int kAdClicked = 207;
  static constexpr int kAdError = 500;

  virtual bool is_logged_in() const = 0;
  // Answers with `login_result`.
  virtual void login() = 0;
  // The logged-in user's profile; empty when nobody is logged in.
  virtual QJsonObject current_profile() const = 0;
  // Answers with `anti_addiction_result`.
  virtual void anti_addiction_check() = 0;
  virtual void logout() = 0;
  virtual void open_moments() = 0;
  // Prepares a video: `ad_event` 200 when it can be shown, 204 or 500 when it cannot.
  virtual void load_rewarded_ad() = 0;
  // Plays the prepared video; its events follow through `ad_event`.
  virtual void show_rewarded_ad() = 0;

 signals:
  void login_result(int code, const QJsonObject& data);
  void anti_addiction_result(int code);
  void ad_event(int code);
};

}  // namespace lingfu
