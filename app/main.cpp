#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QUrl>

#include "core/game.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/time_client.h"
#include "status_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("lingfu");
  QApplication::setApplicationDisplayName(QStringLiteral("灵符"));

  const QString data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data_dir);

  lingfu::SystemClock clock;
  lingfu::EngineRandom random;
  lingfu::NetTimeClient time_client(QUrl(QString::fromStdString(lingfu::build_config::time_endpoint())));
  lingfu::Game game(lingfu::Platform{clock, random, time_client, data_dir,
                                     lingfu::build_config::save_passphrase()});

  StatusWindow window(game);
  window.show();
  window.start();
  return app.exec();
}
