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

 private:
  Game& game_;
};

}  // namespace lingfu
