#pragma once
#include <QObject>

namespace lingfu {

class Game;

class PlayerInfo : public QObject {
  Q_OBJECT
 public:
  explicit PlayerInfo(Game& game);

  void load_player_info();
  void save_player_info();

 private:
  Game& game_;
};

}  // namespace lingfu
