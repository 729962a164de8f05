/*
 * Carries a rewarded video from request to reward across two providers. A request notes the place,
 * clears the watched flag and asks one provider; the answers come back as signal codes. The
 * watched code only sets the flag, and the closed code then pays or reports a skip, so the reward
 * depends on watched arriving before closed.
 */
#include "core/flow/ad_tool.h"

#include "core/state/bag_info.h"
#include "core/state/fight_info.h"
#include "core/state/signal_bus.h"
#include "platform/ad_sdk.h"
#include "platform/random.h"
#include "platform/store_sdk.h"

namespace lingfu {

ad_tool::ad_tool(StoreSdk& store, AdSdk& second, Random& random, SignalBus& bus, BagInfo& bag,
                 FightInfo& fight)
    : store_(store), second_(second), random_(random), bus_(bus), bag_(bag), fight_(fight) {
  connect(&store_, &StoreSdk::ad_event, this, &ad_tool::on_store_ad_func);
  connect(&second_, &AdSdk::ad_event, this, &ad_tool::on_ad_over_func);
}

void ad_tool::load_ad_func() { request(Place::Main); }

void ad_tool::load_fight_ad() { request(Place::Battle); }

void ad_tool::request(Place place) {
  ad_place = place;
  // A flag left from an earlier video would pay for one that was skipped.
  ad_show_over = false;
  bus_.set_alert_info_func(kLoadingText);
  Provider next;
  if (ad_name == Provider::None) {
    // A draw of 8 still goes to the store, 9 or 10 to the second provider.
    next = random_.range(0, 10) <= kLastStoreDraw ? Provider::Store : Provider::Second;
  } else {
    // After the first request the two take turns, whatever became of the last one.
    next = ad_name == Provider::Store ? Provider::Second : Provider::Store;
  }
  // Remembered before asking: a provider's answer may already name the one that served.
  ad_name = next;
  if (next == Provider::Store) {
    store_.load_rewarded_ad();
  } else {
    second_.show_rewarded_ad();
  }
}

void ad_tool::on_store_ad_func(int code) {
  switch (code) {
    case StoreSdk::kAdReady:
      // The store works in two steps: the request only loads, and the video is shown once ready.
      // The second provider is asked to show at once.
      store_.show_rewarded_ad();
      break;
    case StoreSdk::kAdClosed:
      close_step();
      break;
    case StoreSdk::kAdWatched:
      ad_show_over = true;
      break;
    case StoreSdk::kAdLoadFailed:
    case StoreSdk::kAdError:
      fail_step();
      break;
    case StoreSdk::kAdClicked:
      bus_.set_alert_info_func(kClickText);
      break;
    default:
      break;
  }
}

void ad_tool::on_ad_over_func(int code) {
  switch (code) {
    case AdSdk::kAdClosed:
      close_step();
      break;
    case AdSdk::kAdWatched:
      ad_show_over = true;
      break;
    case AdSdk::kAdLoadFailed:
    case AdSdk::kAdError:
      fail_step();
      break;
    case AdSdk::kAdClicked:
      bus_.set_alert_info_func(kClickText);
      break;
    default:
      break;
  }
}

// No new request by itself: the player's next one goes to the other provider.
void ad_tool::fail_step() { bus_.set_alert_info_func(kFailText); }

void ad_tool::close_step() {
  if (!ad_show_over) {
    bus_.set_alert_info_func(kSkipText);
    return;
  }
  // The place of the latest request decides between the bag's reward and the battle's.
  if (ad_place == Place::Main) {
    bag_.add_ad_icon();
  } else {
    fight_.on_ad_load_over();
  }
}

}  // namespace lingfu
