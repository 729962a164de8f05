/*
 * Serves the time on loopback until the process ends. TimeServer answers on its own thread, so the
 * event loop here keeps the process and the server object alive. Exit code 2 means a bad port, 1 a
 * failed listen.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>
#include <cstdio>

#include "time_server.h"

#ifndef LINGFU_DEFAULT_PORT
#define LINGFU_DEFAULT_PORT 47615
#endif

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("lingfu-timed");
#ifdef LINGFU_VERSION
  QCoreApplication::setApplicationVersion(LINGFU_VERSION);
#endif
  QCommandLineParser cli;
  cli.setApplicationDescription("Answers every GET on loopback with the current time in milliseconds.");
  cli.addHelpOption();
  cli.addVersionOption();
  QCommandLineOption port_opt("port", "Port to listen on (0 picks a free one).", "port",
                              QString::number(LINGFU_DEFAULT_PORT));
  cli.addOption(port_opt);
  cli.process(app);
  bool ok = false;
  const uint port = cli.value(port_opt).toUInt(&ok);
  // Without the upper bound, 65536 would wrap to 0 in the cast to quint16 and pick a free port.
  if (!ok || port > 65535) {
    std::fprintf(stderr, "lingfu-timed: bad port '%s'\n", qPrintable(cli.value(port_opt)));
    return 2;
  }
  TimeServer server;
  if (!server.listen(static_cast<quint16>(port))) {
    std::fprintf(stderr, "lingfu-timed: cannot listen on 127.0.0.1:%u: %s\n", port,
                 qPrintable(server.error()));
    return 1;
  }
  // The first line tells scripts and tests where it listens.
  std::printf("lingfu-timed listening on 127.0.0.1:%u\n", server.port());
  // Output to a pipe is buffered, and exec() would hold the line back from a waiting reader.
  std::fflush(stdout);
  return app.exec();
}
