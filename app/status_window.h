#pragma once
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "core/tools/time_tool.h"

namespace lingfu {
class Game;
}

// Until the real screens exist: runs the start of play as the start and main screens will,
// and shows where it stands.
class StatusWindow : public QWidget {
  Q_OBJECT
 public:
  explicit StatusWindow(lingfu::Game& game, QWidget* parent = nullptr);
  void start();

 private:
  void on_answer(const QByteArray& body);
  void open_main();
  void refresh();

  lingfu::Game& game_;
  bool on_main_ = false;
  QTimer start_timeout_;
  QTimer tick_timer_;
  std::unique_ptr<lingfu::MainTick> tick_;
  QLabel* clock_label_;
  QLabel* load_label_;
  QLabel* offline_label_;
  QLabel* phase_label_;
};
