#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include "core/game.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/time_client.h"
#include "ui/game_window.h"
#include "ui/screens/main_screen.h"
#include "ui/style.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("lingfu");
  QApplication::setApplicationDisplayName(QStringLiteral("灵符"));
  lingfu::style::load_game_font();

  const QString data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data_dir);

  lingfu::SystemClock clock;
  lingfu::EngineRandom random;
  lingfu::NetTimeClient time_client(QUrl(QString::fromStdString(lingfu::build_config::time_endpoint())));
  lingfu::Game game(
      lingfu::Platform{clock, random, time_client, data_dir, lingfu::build_config::save_passphrase()});

  lingfu::GameWindow window(game);
  // The game opens on the main screen; it sends its own time request and starts its timer.
  new lingfu::MainScreen(game, window.stage());
  window.show();
  return app.exec();
}
