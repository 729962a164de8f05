#pragma once
#include <QObject>
#include <QString>

namespace lingfu {

class Game;

// Events that cross screens.
class SignalBus : public QObject {
  Q_OBJECT
 public:
  explicit SignalBus(Game& game);

  QString show_alert_info;
  void set_alert_info_func(const QString& text);

 signals:
  void alert_show_info();
  void time_changed();

 private:
  Game& game_;
};

}  // namespace lingfu
