#pragma once
// The providers of a game played without a window (the simulator, the fuzz targets): nobody
// logged in, no videos, and no report ever sent. They add no signals, so they need no
// Q_OBJECT.
#include <QJsonObject>

#include "platform/ad_sdk.h"
#include "platform/store_sdk.h"

namespace lingfu {

class HeadlessStoreSdk final : public StoreSdk {
 public:
  bool is_logged_in() const override { return false; }
  void login() override {}
  QJsonObject current_profile() const override { return {}; }
  void anti_addiction_check() override {}
  void logout() override {}
  void open_moments() override {}
  void load_rewarded_ad() override {}
  void show_rewarded_ad() override {}
};

class HeadlessAdSdk final : public AdSdk {
 public:
  void show_rewarded_ad() override {}
};

}  // namespace lingfu
