#pragma once
#include <QPointer>
#include <QString>

#include "platform/ad_sdk.h"
#include "platform/store_sdk.h"
#include "sandbox/sandbox_windows.h"

namespace lingfu::sandbox {

// How the sandboxes answer. The game reads them from the environment (see the README), so a
// person can try the other answers; tests set them directly.
struct Settings {
  // The store's anti-addiction answer (500 lets the player in, 1001 asks for a new login,
  // anything else refuses).
  int anti_addiction_code = StoreSdk::kCheckPassed;
  // 0: videos load; 204 or 500: loading fails with that code.
  int store_ad_failure = 0;
  int second_ad_failure = 0;
  int video_ms = 5000;

  static constexpr const char* kAntiAddictionEnv = "LINGFU_SANDBOX_ANTI_ADDICTION";
  static constexpr const char* kStoreAdEnv = "LINGFU_SANDBOX_STORE_AD_FAIL";
  static constexpr const char* kSecondAdEnv = "LINGFU_SANDBOX_AD_FAIL";
  static constexpr const char* kVideoSecondsEnv = "LINGFU_SANDBOX_VIDEO_SECONDS";
  // The defaults, changed by whichever of the variables above are set to a number.
  static Settings from_environment();
};

// The store, played by the machine: the login is remembered in a file of the sandbox's own in
// the data directory; the first login shows a small login window. Reports go out from the event
// loop, as a real store's do.
class StoreSandbox final : public StoreSdk {
  Q_OBJECT
 public:
  // A login window closed without a nickname.
  static constexpr int kLoginCancelled = 1;
  static inline const QString kProvider = QStringLiteral("应用商店 · 激励视频");

  StoreSandbox(const QString& data_dir, Settings settings = {}, QObject* parent = nullptr);
  ~StoreSandbox() override;
  // The game window the sandbox's windows open over.
  void set_host(QWidget* host) { host_ = host; }

  bool is_logged_in() const override;
  void login() override;
  QJsonObject current_profile() const override;
  void anti_addiction_check() override;
  void logout() override;
  void open_moments() override;
  void load_rewarded_ad() override;
  void show_rewarded_ad() override;

  // Where the login is kept.
  QString login_file() const;
  // The windows while they are open (nullptr otherwise).
  LoginWindow* login_window() const { return login_window_; }
  VideoWindow* video_window() const { return video_window_; }
  MomentsWindow* moments_window() const { return moments_window_; }
  // How many logins the game asked for (a login asked while the window is open raises it).
  int login_requests() const { return login_requests_; }

  static constexpr const char* kLoginDir = "store_sandbox";
  static constexpr const char* kLoginName = "login.json";

 private:
  QString saved_nickname() const;
  void remember(const QString& nickname);
  template <typename F>
  void later(F f);

  QString data_dir_;
  Settings settings_;
  QPointer<QWidget> host_;
  QPointer<LoginWindow> login_window_;
  QPointer<VideoWindow> video_window_;
  QPointer<MomentsWindow> moments_window_;
  bool ad_loaded_ = false;
  int login_requests_ = 0;
};

// The second ad provider, played by the machine: one call shows its video window.
class AdSandbox final : public AdSdk {
  Q_OBJECT
 public:
  static inline const QString kProvider = QStringLiteral("聚合广告 · 激励视频");

  explicit AdSandbox(Settings settings = {}, QObject* parent = nullptr);
  ~AdSandbox() override;
  void set_host(QWidget* host) { host_ = host; }

  void show_rewarded_ad() override;
  VideoWindow* video_window() const { return video_window_; }

 private:
  Settings settings_;
  QPointer<QWidget> host_;
  QPointer<VideoWindow> video_window_;
};

}  // namespace lingfu::sandbox
