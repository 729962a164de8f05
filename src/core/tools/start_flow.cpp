/*
 * Leads the player through a store login and then an anti-addiction check before check_passed is
 * raised. tick() counts its calls and starts a login step at set counts, while the store's answers
 * arrive as signals and move the flow on. Once passed_ is set, ticks and answers change nothing
 * more.
 */
#include "core/tools/start_flow.h"

#include "core/game.h"
#include "core/tools/time_tool.h"
#include "platform/store_sdk.h"
#include "platform/time_client.h"

namespace lingfu {

StartFlow::StartFlow(Game& game) : game_(game) {
  StoreSdk& store = game_.store_sdk();
  connect(&store, &StoreSdk::login_result, this, &StartFlow::on_login_result);
  connect(&store, &StoreSdk::anti_addiction_result, this, &StartFlow::on_anti_addiction_result);
  connect(&game_.time_client(), &TimeClient::answered, this, &StartFlow::on_time_answer);
}

void StartFlow::begin() { game_.time_client().request(); }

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
  if (game_.store_sdk().is_logged_in()) {
    check();
  } else {
    game_.store_sdk().login();
  }
}

void StartFlow::check() {
  // The profile is stored before the check is requested, so it is in place even if the answer
  // comes at once.
  profile_ = game_.store_sdk().current_profile();
  game_.store_sdk().anti_addiction_check();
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
    passed_ = true;
    emit check_passed();
    return;
  }
  // Only the retry code sends the counter back to kRestart; both outcomes log the player out.
  counter_ = code == StoreSdk::kCheckRetry ? kRestart : kStopped;
  game_.store_sdk().logout();
}

void StartFlow::on_time_answer(const QByteArray& body) {
  // Once the main screen is open its own request takes over.
  if (passed_) return;
  handle_time_answer(game_, body, TimeScreen::Start);
}

}  // namespace lingfu
