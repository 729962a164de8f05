/*
 * Drives the start screen from a timer count and from service answers. Ticks lead to a login step,
 * a login leads to the anti-addiction check, and a passed check sets `passed_`, after which ticks
 * and answers do nothing. Time answers run alongside and do not wait for the login.
 */
#include "core/flow/start_flow.h"

#include "core/state/global.h"
#include "core/flow/time_answer.h"
#include "core/tools/time_tool.h"
#include "platform/store_sdk.h"
#include "platform/time_client.h"

namespace lingfu {

StartFlow::StartFlow(StoreSdk& store, TimeClient& time_client, Global& global, const Clock& clock)
    : store_(store), time_client_(time_client), global_(global), clock_(clock) {
  connect(&store, &StoreSdk::login_result, this, &StartFlow::on_login_result);
  connect(&store, &StoreSdk::anti_addiction_result, this, &StartFlow::on_anti_addiction_result);
  connect(&time_client_, &TimeClient::answered, this, &StartFlow::on_time_answer);
}

void StartFlow::begin() { time_client_.request(); }

void StartFlow::tick() {
  if (passed_) return;
  ++counter_;
  if (counter_ == kFillAt) {
    emit fill_bar();
  } else if (counter_ == kLoginAt || counter_ == kLoginAgainAt) {
    login_step();
  }
}

void StartFlow::login_step() {
  if (passed_) return;
  if (store_.is_logged_in()) {
    check();
  } else {
    store_.login();
  }
}

void StartFlow::check() {
  // Read before the check, so the profile is in place when `check_passed` is emitted.
  profile_ = store_.current_profile();
  store_.anti_addiction_check();
}

void StartFlow::on_login_result(int code, const QJsonObject&) {
  if (passed_) return;
  if (code == StoreSdk::kLoginOk) {
    check();
  } else {
    login_step();
  }
}

void StartFlow::on_anti_addiction_result(int code) {
  // A second answer (a login step at 5 while the first check was under way) opens nothing more.
  if (passed_) return;
  if (code == StoreSdk::kCheckPassed) {
    // Set before the signal, so a slot that calls back in finds the flow finished.
    passed_ = true;
    emit check_passed();
    return;
  }
  // A retry leaves 1, so the next tick makes 2 and fills the bar again; any other code leaves 60,
  // past 5, and later ticks only count.
  counter_ = code == StoreSdk::kCheckRetry ? kRestart : kStopped;
  store_.logout();
}

void StartFlow::on_time_answer(const QByteArray& body) {
  // Once the main screen is open its own request takes over.
  if (passed_) return;
  handle_time_answer(global_, clock_, body, TimeScreen::Start);
}

}  // namespace lingfu
