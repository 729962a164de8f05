#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "command_line.h"
#include "core/game.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/time_client.h"
#include "sandbox/sandbox.h"
#include "ui/game_window.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

int main(int argc, char** argv) {
  if (const auto code = lingfu::answer_command_line(argc, argv)) return *code;
  QApplication app(argc, argv);
  QApplication::setOrganizationName("lingfu");
  QApplication::setApplicationName("lingfu");
  QApplication::setApplicationVersion(LINGFU_VERSION);
  QApplication::setApplicationDisplayName(QStringLiteral("灵符"));
  QGuiApplication::setDesktopFileName("lingfu");
  lingfu::style::load_game_font();

  const QString data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data_dir);

  lingfu::SystemClock clock;
  lingfu::EngineRandom random;
  lingfu::NetTimeClient time_client(QUrl(QString::fromStdString(lingfu::build_config::time_endpoint())));
  // The store and the second ad provider are played by the sandboxes (see the README for the
  // answers they can be set to give).
  const lingfu::sandbox::Settings sandbox_settings = lingfu::sandbox::Settings::from_environment();
  lingfu::sandbox::StoreSandbox store(data_dir, sandbox_settings);
  lingfu::sandbox::AdSandbox second_ads(sandbox_settings);
  lingfu::Game game(lingfu::Platform{clock, random, time_client, store, second_ads, data_dir,
                                     lingfu::build_config::save_passphrase()});

  lingfu::GameWindow window(game);
  // Real time reaches the game's rules through the window's frame clock.
  window.stage()->drive(game.game_clock);
  store.set_host(&window);
  second_ads.set_host(&window);
  QSettings settings;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window.restore_size(settings, screen->availableGeometry());
  window.show();
  // The game opens on the start screen; a passed anti-addiction check opens the main screen.
  window.shell().show_start_screen();
  // The last turn's saves are written before the window goes.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &game.io, &lingfu::IoTool::flush);
  return app.exec();
}
