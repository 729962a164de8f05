#pragma once
#include <QJsonObject>
#include <deque>
#include <vector>

#include "platform/ad_sdk.h"
#include "platform/store_sdk.h"

namespace lingfu::testing {

// Replays the codes a test gives, each reported from the event loop as a real provider does
// (run `QCoreApplication::processEvents()` or `deliver()` to let them arrive).
//
// Login: each `login()` takes the next of `login_codes` (none left: the login stays open);
// a 200 logs the user in. Anti-addiction: each check takes the next of `check_codes`.
// Videos: `load_rewarded_ad()` takes one code of `ad_codes`; `show_rewarded_ad()` takes every
// code up to and including the next closing (202) or failure (204, 500).
class ScriptedStoreSdk final : public StoreSdk {
  Q_OBJECT
 public:
  bool is_logged_in() const override { return logged_in; }
  void login() override;
  QJsonObject current_profile() const override;
  void anti_addiction_check() override;
  void logout() override;
  void open_moments() override { ++moments; }
  void load_rewarded_ad() override;
  void show_rewarded_ad() override;

  bool logged_in = false;
  std::deque<int> login_codes;
  std::deque<int> check_codes;
  std::deque<int> ad_codes;
  int logins = 0, checks = 0, logouts = 0, moments = 0, loads = 0, shows = 0;
};

class ScriptedAdSdk final : public AdSdk {
  Q_OBJECT
 public:
  // Every code up to and including the next closing (202) or failure (204, 500).
  void show_rewarded_ad() override;
  std::deque<int> ad_codes;
  int shows = 0;
};

// Lets every report already sent arrive.
void deliver();

}  // namespace lingfu::testing
