#pragma once
#include <QObject>

namespace lingfu {

class Game;

class ShopInfo : public QObject {
  Q_OBJECT
 public:
  explicit ShopInfo(Game& game);

  void load_shop_info();
  void save_shop_info();

 private:
  Game& game_;
};

}  // namespace lingfu
