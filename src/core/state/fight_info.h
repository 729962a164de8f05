#pragma once
#include <QObject>

namespace lingfu {

class IoTool;

class FightInfo : public QObject {
  Q_OBJECT
 public:
  explicit FightInfo(IoTool& io);

  void load_fight_info();
  void save_fight_info();
  // The reward of a rewarded video watched to its end from the battle.
  void on_ad_load_over();

 private:
  IoTool& io_;
};

}  // namespace lingfu
