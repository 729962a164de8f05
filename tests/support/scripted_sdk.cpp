/*
 * Calls take their codes off the front of a script at once but queue the signals, so a caller
 * returns before its result arrives. The store's load and show share one ad script, so call order
 * decides which gets a code. Counters rise even when the script is empty and no signal follows.
 */
#include "support/scripted_sdk.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace lingfu::testing {
namespace {

bool ends_video(int code) { return code == 202 || code == 204 || code == 500; }

// The codes of one video, from the front of the script.
std::vector<int> take_video(std::deque<int>& codes) {
  std::vector<int> out;
  while (!codes.empty()) {
    out.push_back(codes.front());
    codes.pop_front();
    // Without an ending code, the whole remaining script is taken.
    if (ends_video(out.back())) break;
  }
  return out;
}

template <typename F>
void later(QObject* context, F f) {
  // Qt drops the queued call if context is destroyed first.
  QMetaObject::invokeMethod(context, f, Qt::QueuedConnection);
}

}  // namespace

void ScriptedStoreSdk::login() {
  ++logins;
  if (login_codes.empty()) return;
  const int code = login_codes.front();
  login_codes.pop_front();
  later(this, [this, code] {
    // Set before the emit, as current_profile() is empty until then; a failing code leaves an
    // earlier login standing.
    if (code == kLoginOk) logged_in = true;
    emit login_result(code, code == kLoginOk ? current_profile() : QJsonObject{});
  });
}

QJsonObject ScriptedStoreSdk::current_profile() const {
  return logged_in ? QJsonObject{{"nickname", QStringLiteral("测试道友")}} : QJsonObject{};
}

void ScriptedStoreSdk::anti_addiction_check() {
  ++checks;
  if (check_codes.empty()) return;
  const int code = check_codes.front();
  check_codes.pop_front();
  later(this, [this, code] { emit anti_addiction_result(code); });
}

void ScriptedStoreSdk::logout() {
  ++logouts;
  logged_in = false;
}

void ScriptedStoreSdk::load_rewarded_ad() {
  ++loads;
  if (ad_codes.empty()) return;
  const int code = ad_codes.front();
  ad_codes.pop_front();
  later(this, [this, code] { emit ad_event(code); });
}

void ScriptedStoreSdk::show_rewarded_ad() {
  ++shows;
  // With 200, 201, 202, 200 scripted, a load takes the first 200, this sends 201 and 202, and the
  // last 200 remains.
  for (int code : take_video(ad_codes)) later(this, [this, code] { emit ad_event(code); });
}

void ScriptedAdSdk::show_rewarded_ad() {
  ++shows;
  for (int code : take_video(ad_codes)) later(this, [this, code] { emit ad_event(code); });
}

void deliver() {
  // A report may lead to a call that sends the next one (200 -> show): until none is left.
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents();
}

}  // namespace lingfu::testing
