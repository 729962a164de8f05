#include "sandbox/sandbox.h"

#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMetaObject>
#include <algorithm>

namespace lingfu::sandbox {
namespace {

// A login file is a few dozen bytes; anything far larger is not one.
constexpr qint64 kMaxLoginFile = 4096;

void read_env_int(const char* name, int& out) {
  bool ok = false;
  const int v = qEnvironmentVariable(name).trimmed().toInt(&ok);
  if (ok) out = v;
}

// Only the two failure codes of a video load; anything else leaves loading working.
int failure_code(int v) { return v == StoreSdk::kAdLoadFailed || v == StoreSdk::kAdError ? v : 0; }

// Opens a video window for one provider and forwards its events as that provider's codes.
template <typename Sdk>
void open_video(Sdk* sdk, QPointer<VideoWindow>& slot, const QString& provider, int length_ms, QWidget* host,
                int click_code) {
  auto* w = new VideoWindow(provider, length_ms, host);
  QObject::connect(w, &VideoWindow::finished_watching, sdk, [sdk] { emit sdk->ad_event(Sdk::kAdWatched); });
  QObject::connect(w, &VideoWindow::closed, sdk, [sdk] { emit sdk->ad_event(Sdk::kAdClosed); });
  QObject::connect(w, &VideoWindow::clicked_ad, sdk, [sdk, click_code] { emit sdk->ad_event(click_code); });
  // A closed window is gone for the next request, though it is deleted only later.
  QObject::connect(w, &VideoWindow::closed, sdk, [&slot] { slot.clear(); });
  slot = w;
  w->show();
  w->raise();
}

}  // namespace

Settings Settings::from_environment() {
  Settings s;
  read_env_int(kAntiAddictionEnv, s.anti_addiction_code);
  read_env_int(kStoreAdEnv, s.store_ad_failure);
  read_env_int(kSecondAdEnv, s.second_ad_failure);
  s.store_ad_failure = failure_code(s.store_ad_failure);
  s.second_ad_failure = failure_code(s.second_ad_failure);
  int seconds = 0;
  read_env_int(kVideoSecondsEnv, seconds);
  if (seconds > 0) s.video_ms = std::min(seconds, 60) * 1000;
  return s;
}

StoreSandbox::StoreSandbox(const QString& data_dir, Settings settings, QObject* parent)
    : StoreSdk(parent), data_dir_(data_dir), settings_(settings) {}

StoreSandbox::~StoreSandbox() {
  // Windows without a host are ours to close.
  delete login_window_.data();
  delete video_window_.data();
  delete moments_window_.data();
}

template <typename F>
void StoreSandbox::later(F f) {
  QMetaObject::invokeMethod(this, f, Qt::QueuedConnection);
}

QString StoreSandbox::login_file() const {
  return QDir(data_dir_).filePath(QStringLiteral("%1/%2").arg(kLoginDir, kLoginName));
}

QString StoreSandbox::saved_nickname() const {
  // Read as the saves are: a link, a pipe or an outsized file is no login.
  QByteArray bytes;
  if (durable::read_file(login_file(), kMaxLoginFile, &bytes) != durable::Got::Ok) return {};
  const QJsonObject o = QJsonDocument::fromJson(bytes).object();
  const QString name = o.value(QStringLiteral("nickname")).toString().trimmed();
  return name.size() <= LoginWindow::kMaxNickname ? name : QString();
}

void StoreSandbox::remember(const QString& nickname) {
  durable::write_file(login_file(),
                      QJsonDocument(QJsonObject{{"nickname", nickname}}).toJson(QJsonDocument::Compact));
}

bool StoreSandbox::is_logged_in() const { return !saved_nickname().isEmpty(); }

void StoreSandbox::login() {
  ++login_requests_;
  if (login_window_) {
    // Still open from the last request: the same window, brought forward.
    login_window_->raise();
    login_window_->activateWindow();
    return;
  }
  if (const QString name = saved_nickname(); !name.isEmpty()) {
    later([this, name] { emit login_result(kLoginOk, QJsonObject{{"nickname", name}}); });
    return;
  }
  login_window_ = new LoginWindow(host_);
  // A closed window is gone for the next request, though it is deleted only later.
  connect(login_window_, &LoginWindow::logged_in, this, [this](const QString& name) {
    login_window_.clear();
    remember(name);
    later([this, name] { emit login_result(kLoginOk, QJsonObject{{"nickname", name}}); });
  });
  connect(login_window_, &LoginWindow::cancelled, this, [this] {
    login_window_.clear();
    later([this] { emit login_result(kLoginCancelled, QJsonObject{}); });
  });
  login_window_->show();
  login_window_->raise();
  login_window_->activateWindow();
  login_window_->nickname_edit()->setFocus();
}

QJsonObject StoreSandbox::current_profile() const {
  const QString name = saved_nickname();
  if (name.isEmpty()) return {};
  return QJsonObject{{"nickname", name}};
}

void StoreSandbox::anti_addiction_check() {
  const int code = settings_.anti_addiction_code;
  later([this, code] { emit anti_addiction_result(code); });
}

void StoreSandbox::logout() { QFile::remove(login_file()); }

void StoreSandbox::open_moments() {
  if (!moments_window_) moments_window_ = new MomentsWindow(host_);
  moments_window_->show();
  moments_window_->raise();
}

void StoreSandbox::load_rewarded_ad() {
  const int failure = settings_.store_ad_failure;
  ad_loaded_ = failure == 0;
  later([this, failure] { emit ad_event(failure ? failure : kAdReady); });
}

void StoreSandbox::show_rewarded_ad() {
  if (!ad_loaded_) {
    later([this] { emit ad_event(kAdError); });
    return;
  }
  ad_loaded_ = false;
  if (video_window_) {
    video_window_->raise();
    return;
  }
  open_video(this, video_window_, kProvider, settings_.video_ms, host_, kAdClicked);
}

AdSandbox::AdSandbox(Settings settings, QObject* parent) : AdSdk(parent), settings_(settings) {}

AdSandbox::~AdSandbox() { delete video_window_.data(); }

void AdSandbox::show_rewarded_ad() {
  if (const int failure = settings_.second_ad_failure) {
    QMetaObject::invokeMethod(
        this, [this, failure] { emit ad_event(failure); }, Qt::QueuedConnection);
    return;
  }
  if (video_window_) {
    video_window_->raise();
    return;
  }
  open_video(this, video_window_, kProvider, settings_.video_ms, host_, kAdClicked);
}

}  // namespace lingfu::sandbox
