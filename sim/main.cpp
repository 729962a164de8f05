// lingfu-sim: the game played headless by a strategy, for seeing where play leads.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

#include "charts.h"
#include "command_line.h"
#include "simulator.h"

// Exits with 2 for bad arguments or a refused directory, 1 when the charts cannot be written, and
// 0 otherwise.
int main(int argc, char** argv) {
  using namespace lingfu::sim;
  QStringList args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  const CommandLine c = parse_command_line(args);
  // Checked before help, so a line with both a help request and a mistake reports the mistake.
  if (!c.error.isEmpty()) {
    std::fprintf(stderr, "lingfu-sim: %s\n%s", qUtf8Printable(c.error),
                 "运行 lingfu-sim --help 查看用法 (see lingfu-sim --help)\n");
    return 2;
  }
  if (c.help) {
    std::fputs(qUtf8Printable(help_text()), stdout);
    return 0;
  }
  // No window: the charts' fonts only need the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The constructor picks the platform plugin, so the variable has to be set before it. Errors and
  // help are dealt with earlier and need no application.
  QGuiApplication app(argc, argv);
  // Has to come before run(), which plays and saves in this directory.
  if (const QString refused = refuse_player_dir(c.options.dir, player_data_dir()); !refused.isEmpty()) {
    std::fprintf(stderr, "lingfu-sim: %s\n", qUtf8Printable(refused));
    return 2;
  }

  QElapsedTimer wall;
  wall.start();
  const Result r = run(c.options);
  // Times the simulation alone, without the table and charts.
  const double seconds = wall.elapsed() / 1000.0;
  std::fputs(qUtf8Printable(format_table(r)), stdout);
  std::fprintf(stdout, "strategy %s, seed %llu: %lld game seconds in %.2f s (%.0fx)\n",
               qUtf8Printable(strategy_name(c.options.strategy)), static_cast<unsigned long long>(c.options.seed),
               static_cast<long long>(r.simulated_seconds), seconds,
               seconds > 0 ? r.simulated_seconds / seconds : 0.0);
  if (!c.charts_dir.isEmpty()) {
    QString error;
    const QStringList files = write_charts(r, c.charts_dir, &error);
    // An empty list is the sign of failure. The table is already printed by then, so the run's
    // result is not lost.
    if (files.isEmpty()) {
      std::fprintf(stderr, "lingfu-sim: %s\n", qUtf8Printable(error));
      return 1;
    }
    for (const QString& f : files) std::fprintf(stdout, "%s\n", qUtf8Printable(f));
  }
  return 0;
}
