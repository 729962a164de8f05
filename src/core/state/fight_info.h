#pragma once
#include <QObject>

namespace lingfu {

class Game;

class FightInfo : public QObject {
  Q_OBJECT
 public:
  explicit FightInfo(Game& game);

  void load_fight_info();
  void save_fight_info();
  // The reward of a rewarded video watched to its end from the battle.
  void on_ad_load_over();

 private:
  Game& game_;
};

}  // namespace lingfu
