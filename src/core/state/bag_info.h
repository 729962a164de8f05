#pragma once
#include <QObject>

namespace lingfu {

class Game;

class BagInfo : public QObject {
  Q_OBJECT
 public:
  explicit BagInfo(Game& game);

  void load_bag_info();
  void save_bag_info();
  void check_bag_time();

 private:
  Game& game_;
};

}  // namespace lingfu
