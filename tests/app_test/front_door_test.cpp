#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "time_server.h"

namespace lingfu {
namespace {

constexpr int kWaitMs = 15000;

struct Ran {
  bool finished = false;
  int code = -1;
  QString out;
  QString err;
};

// Runs a program to its end while this thread's event loop keeps serving (the servers of a
// test live on it). A program that does not end in time is killed: it did not answer.
Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {}) {
  QProcess p;
  if (!env.isEmpty()) p.setProcessEnvironment(env);
  QSignalSpy done(&p, &QProcess::finished);
  p.start(program, args);
  Ran r;
  r.finished = p.waitForStarted(kWaitMs) && (done.count() > 0 || done.wait(kWaitMs));
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.code = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Without a display: a game that tried to open instead of answering would fail or hang.
QProcessEnvironment no_display() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

TEST(FrontDoorTest, HelpAndVersionAnswerWithoutOpeningTheGame) {
  struct Case {
    const char* program;
    const char* arg;
    const char* says;
  };
  const QString version = QStringLiteral(LINGFU_VERSION);
  const Case cases[] = {
      {LINGFU_GAME_PATH, "--help", "用法：lingfu"},      {LINGFU_GAME_PATH, "-h", "--version"},
      {LINGFU_GAME_PATH, "--version", "lingfu "},        {LINGFU_GAME_PATH, "-v", "lingfu "},
      {LINGFU_TIMED_PATH, "--version", "lingfu-timed "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arg);
    const Ran r = run(QString::fromUtf8(c.program), {QString::fromUtf8(c.arg)}, no_display());
    ASSERT_TRUE(r.finished) << "it started instead of answering";
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
    if (QString::fromUtf8(c.arg).startsWith("-v") || QString::fromUtf8(c.arg) == "--version") {
      EXPECT_TRUE(r.out.contains(version)) << r.out.toStdString();
    }
  }
}

// What holds the time port is asked for the time before the game is opened over it.
TEST(FrontDoorTest, LauncherChecksThatTheTimeServiceAnswersOnItsPort) {
  const QString endpoint = QStringLiteral("http://127.0.0.1:%1/");
  {
    TimeServer server;
    ASSERT_TRUE(server.listen(0));
    const Ran r =
        run(QStringLiteral(LINGFU_START_PATH), {"--check", "--endpoint", endpoint.arg(server.port())});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("时间服务已在"))) << r.out.toStdString();
  }
  {
    // Another program on the port: it answers, but not with the time.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&other, &QTcpServer::newConnection, [&other] {
      while (QTcpSocket* s = other.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
          s->readAll();
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>hello</html>");
          s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    const Ran r =
        run(QStringLiteral(LINGFU_START_PATH), {"--check", "--endpoint", endpoint.arg(other.serverPort())});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("不是灵符的时间服务"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("进度不会保存"))) << r.err.toStdString();
  }
}

// `cmake --install` puts the game, the time service, the launcher, the icon and the desktop
// entry where desktops look for them.
TEST(FrontDoorTest, InstallPutsEverythingInTheUsualPlaces) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const Ran r = run(QStringLiteral("cmake"),
                    {"--install", QStringLiteral(LINGFU_BUILD_DIR), "--prefix", prefix.path()});
  ASSERT_TRUE(r.finished);
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QDir root(prefix.path());
  for (const char* path :
       {"bin/lingfu", "bin/lingfu-timed", "bin/lingfu-start", "bin/lingfu-sim", "share/applications/lingfu.desktop",
        "share/icons/hicolor/scalable/apps/lingfu.svg", "share/icons/hicolor/256x256/apps/lingfu.png"}) {
    EXPECT_TRUE(QFile::exists(root.filePath(QString::fromUtf8(path)))) << path;
  }
  EXPECT_TRUE(QFileInfo(root.filePath("bin/lingfu-start")).isExecutable());
  QFile desktop(root.filePath("share/applications/lingfu.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(desktop.readAll());
  for (const char* line : {"Exec=lingfu-start", "Icon=lingfu", "Type=Application", "Name=灵符"})
    EXPECT_TRUE(entry.contains(QString::fromUtf8(line))) << line;
  const QImage icon(root.filePath("share/icons/hicolor/256x256/apps/lingfu.png"));
  EXPECT_EQ(icon.size(), QSize(256, 256));
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  if (!validate.isEmpty()) {
    const Ran v = run(validate, {desktop.fileName()});
    EXPECT_EQ(v.code, 0) << v.out.toStdString() << v.err.toStdString();
  }
  // The installed game answers too.
  const Ran version = run(root.filePath("bin/lingfu"), {"--version"}, no_display());
  EXPECT_TRUE(version.finished && version.code == 0);
}

// ./play builds only a few targets and the README installs right after it: those targets must
// bring along every file the install copies out of the build directory. Ninja lists the
// commands a fresh build of them runs, so the check holds however much is built already.
TEST(FrontDoorTest, WhatPlayBuildsIsEnoughToInstall) {
  const QDir build(QStringLiteral(LINGFU_BUILD_DIR));
  QFile play(QStringLiteral(LINGFU_SOURCE_DIR "/play"));
  ASSERT_TRUE(play.open(QIODevice::ReadOnly));
  const QRegularExpressionMatch line =
      QRegularExpression(QStringLiteral("--target ([^\\n]+)")).match(QString::fromUtf8(play.readAll()));
  ASSERT_TRUE(line.hasMatch());
  const QStringList targets = line.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  ASSERT_FALSE(targets.isEmpty());

  const QString ninja = QStandardPaths::findExecutable(QStringLiteral("ninja"));
  ASSERT_FALSE(ninja.isEmpty());
  const Ran commands = run(ninja, QStringList{"-C", build.path(), "-t", "commands"} + targets);
  ASSERT_TRUE(commands.finished && commands.code == 0) << commands.err.toStdString();
  // A file is made by a command that names it as its output (the icon) or links it (-o).
  const auto made = [&](const QString& file) {
    const QString relative = build.relativeFilePath(file);
    return commands.out.contains(file) ||
           commands.out.contains(QRegularExpression(QStringLiteral(" -o %1( |$)").arg(QRegularExpression::escape(relative)),
                                                    QRegularExpression::MultilineOption));
  };
  // The launcher script is written when the build is configured.
  const QString configured = build.filePath(QStringLiteral("lingfu-start"));

  QFile script(build.filePath(QStringLiteral("cmake_install.cmake")));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  const QString installs = QString::fromUtf8(script.readAll());
  const QRegularExpression from(QStringLiteral("FILES \"([^\"]+)\""));
  int checked = 0;
  for (auto it = from.globalMatch(installs); it.hasNext();) {
    const QString file = QDir::cleanPath(it.next().captured(1));
    if (!file.startsWith(build.path() + QLatin1Char('/')) || file == configured) continue;
    ++checked;
    EXPECT_TRUE(made(file)) << file.toStdString() << " is installed but ./play does not build it";
  }
  EXPECT_GT(checked, 0);

  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const Ran r = run(QStringLiteral("cmake"), {"--install", build.path(), "--prefix", prefix.path()});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

}  // namespace
}  // namespace lingfu
