#pragma once
#include <QObject>
#include <QString>

namespace lingfu {

class AdSdk;
class BagInfo;
class FightInfo;
class Random;
class SignalBus;
class StoreSdk;

// Runs one rewarded-video request at a time: picks the provider, follows its result codes and,
// on a completed video, grants the reward of the place that asked. It holds only the state of
// the current run; nothing of it is saved.
class ad_tool : public QObject {
  Q_OBJECT
 public:
  enum class Place { Main, Battle };
  enum class Provider { None, Store, Second };

  ad_tool(StoreSdk& store, AdSdk& second, Random& random, SignalBus& bus, BagInfo& bag, FightInfo& fight);

  Place ad_place = Place::Main;
  bool ad_show_over = false;
  Provider ad_name = Provider::None;  // who served the latest request

  // A video for the main screen's places (system shop, crafting prompts): an ad coin and a stone.
  void load_ad_func();
  // A video for the battle: the battle's own reward.
  void load_fight_ad();
  // Events of the second provider and of the store's videos.
  void on_ad_over_func(int code);
  void on_store_ad_func(int code);

  // The first request of a run draws 0 to 10; up to this the store serves it.
  static constexpr int kLastStoreDraw = 8;
  static inline const QString kLoadingText = QStringLiteral("正在加载广告");
  static inline const QString kFailText = QStringLiteral("加载广告失败\n正在尝试重新加载广告");
  static inline const QString kSkipText = QStringLiteral("广告已被跳过\n获得广告币失败");
  static inline const QString kClickText = QStringLiteral("广告被点击");

 private:
  void request(Place place);
  void fail_step();
  void close_step();

  StoreSdk& store_;
  AdSdk& second_;
  Random& random_;
  SignalBus& bus_;
  BagInfo& bag_;
  FightInfo& fight_;
};

}  // namespace lingfu
