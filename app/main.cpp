#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>
#include <malloc.h>

#include "command_line.h"
#include "core/game.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/durable_file.h"
#include "platform/instance_lock.h"
#include "platform/random.h"
#include "platform/settings_file.h"
#include "platform/time_client.h"
#include "sandbox/sandbox.h"
#include "ui/game_window.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

int main(int argc, char** argv) {
  // Pictures the size of the window (the sky, the stage's cache) are made anew at every size
  // and picture; from their own mappings they go back to the system when dropped. Left to
  // itself the allocator raises this bound past them and keeps their memory after a resize.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  if (const auto code = lingfu::answer_command_line(argc, argv)) return *code;
  QApplication app(argc, argv);
  QApplication::setOrganizationName("lingfu");
  QApplication::setApplicationName("lingfu");
  QApplication::setApplicationVersion(LINGFU_VERSION);
  QApplication::setApplicationDisplayName(QStringLiteral("灵符"));
  QGuiApplication::setDesktopFileName("lingfu");
  lingfu::style::load_game_font();

  const QString data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  lingfu::durable::make_path(QFile::encodeName(data_dir));
  // One game per data directory, settled before anything is read or written: two games on one
  // save would each write their own state over the other's.
  lingfu::InstanceLock instance(data_dir);
  switch (instance.take()) {
    case lingfu::InstanceLock::Taken::Ours:
      break;
    case lingfu::InstanceLock::Taken::Running:
      std::fputs("游戏已在运行\n", stderr);
      return 0;
    case lingfu::InstanceLock::Taken::Unavailable:
      std::fputs("灵符：无法锁定存档目录，请不要同时打开两个游戏。\n", stderr);
      break;
  }
  // Where QSettings kept it, so a size left by an earlier build is found.
  lingfu::SettingsFile settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                QStringLiteral("/lingfu/lingfu.conf"));

  lingfu::SystemClock clock;
  lingfu::EngineRandom random;
  lingfu::NetTimeClient time_client(QUrl(QString::fromStdString(lingfu::build_config::time_endpoint())));
  // The store and the second ad provider are played by the sandboxes (see the README for the
  // answers they can be set to give).
  const lingfu::sandbox::Settings sandbox_settings = lingfu::sandbox::Settings::from_environment();
  lingfu::sandbox::StoreSandbox store(data_dir, sandbox_settings);
  lingfu::sandbox::AdSandbox second_ads(sandbox_settings);
  auto make_game = [&] {
    return std::make_unique<lingfu::Game>(lingfu::Platform{clock, random, time_client, store, second_ads, data_dir,
                                                           lingfu::build_config::save_passphrase()});
  };
  std::unique_ptr<lingfu::Game> game = make_game();

  lingfu::GameWindow window(*game);
  // An import or a restore replaces the whole game: the running one goes before the step, so
  // no game is open over the directory while it is replaced, and a fresh one starts on it.
  window.set_restarter([&](const std::function<void()>& while_closed) -> lingfu::Game& {
    game.reset();
    while_closed();
    game = make_game();
    return *game;
  });
  // Real time reaches the game's rules through the window's frame clock.
  window.stage()->drive(game->game_clock);
  store.set_host(&window);
  second_ads.set_host(&window);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window.restore_size(settings, screen->availableGeometry());
  window.show();
  QObject::connect(&instance, &lingfu::InstanceLock::raise_requested, &window, [&window] {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
  });
  // The game opens on the start screen; a passed anti-addiction check opens the main screen.
  window.shell().show_start_screen();
  // The last turn's saves are written before the window goes.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&game] { game->io.flush(); });
  return app.exec();
}
