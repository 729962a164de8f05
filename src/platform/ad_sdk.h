#pragma once
#include <QObject>

namespace lingfu {

// The second ad provider: one call prepares and plays a rewarded video; its events arrive
// later, on the main loop, through `ad_event`.
class AdSdk : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  static constexpr int kAdClosed = 202;
  static constexpr int kAdWatched = 203;
  static constexpr int kAdLoadFailed = 204;
  static constexpr int kAdClicked = 205;
  static constexpr int kAdError = 500;

  virtual void show_rewarded_ad() = 0;

 signals:
  void ad_event(int code);
};

}  // namespace lingfu
