/*
 * Walks from a start phase to a main phase and shows the game's state in four labels. start() asks
 * for the time and arms a two-second timer; the answer or the timeout, whichever comes first,
 * leads to open_main(), which asks again and begins a one-second tick. The labels are redrawn from
 * the game's global state after each answer, tick and phase change.
 */
#include "status_window.h"

#include <QVBoxLayout>

#include "core/game.h"
#include "platform/time_client.h"

namespace {
// The start screen waits this long for its answer before the main screen takes over.
constexpr int kStartScreenMs = 2000;
}

StatusWindow::StatusWindow(lingfu::Game& game, QWidget* parent)
    : QWidget(parent),
      game_(game),
      clock_label_(new QLabel(this)),
      load_label_(new QLabel(this)),
      offline_label_(new QLabel(this)),
      phase_label_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("灵符"));
  resize(420, 240);
  auto* layout = new QVBoxLayout(this);
  for (QLabel* l : {phase_label_, clock_label_, load_label_, offline_label_}) {
    l->setStyleSheet("font-size: 18px;");
    layout->addWidget(l);
  }
  connect(&game_.time_client(), &lingfu::TimeClient::answered, this, &StatusWindow::on_answer);
  start_timeout_.setSingleShot(true);
  start_timeout_.setInterval(kStartScreenMs);
  connect(&start_timeout_, &QTimer::timeout, this, &StatusWindow::open_main);
  tick_timer_.setInterval(1000);
  // tick_ is null until open_main() creates it, so this timer must not be started earlier.
  connect(&tick_timer_, &QTimer::timeout, this, [this] {
    tick_->tick();
    refresh();
  });
  refresh();
}

void StatusWindow::start() {
  game_.time_client().request();
  start_timeout_.start();
}

void StatusWindow::on_answer(const QByteArray& body) {
  // The phase is read before open_main() changes it: an answer after 1 s is handled as Start, one
  // arriving after the 2 s timeout as Main.
  lingfu::handle_time_answer(game_, body, on_main_ ? lingfu::TimeScreen::Main : lingfu::TimeScreen::Start);
  refresh();
  if (!on_main_) open_main();
}

void StatusWindow::open_main() {
  // The switch happens once; a second pass would replace tick_ and send another request.
  if (on_main_) return;
  on_main_ = true;
  start_timeout_.stop();
  tick_ = std::make_unique<lingfu::MainTick>(game_);
  game_.time_client().request();
  tick_timer_.start();
  refresh();
}

void StatusWindow::refresh() {
  const auto& g = game_.global;
  phase_label_->setText(on_main_ ? QStringLiteral("主界面") : QStringLiteral("开始界面"));
  clock_label_->setText(g.check_time ? QStringLiteral("时间已校验，可以存档") : QStringLiteral("时间未校验，暂不存档"));
  load_label_->setText(g.has_load_game ? QStringLiteral("存档已载入") : QStringLiteral("存档未载入"));
  offline_label_->setText(QStringLiteral("离线时长：%1 秒").arg(static_cast<qint64>(g.lixianshichang)));
}
