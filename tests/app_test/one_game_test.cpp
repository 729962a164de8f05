#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

namespace lingfu {
namespace {

constexpr int kWaitMs = 15000;

// The game over a home of its own, without a display.
struct Home {
  QTemporaryDir dir;
  QString data() const { return dir.filePath("data/lingfu/lingfu"); }
  QProcessEnvironment env() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("HOME", dir.path());
    e.insert("XDG_DATA_HOME", dir.filePath("data"));
    e.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("LINGFU_SILENT", "1");
    return e;
  }
  // Every file in the data directory: kind, size, modification time and a digest of the content.
  std::map<QString, QString> files() const {
    std::map<QString, QString> out;
    QDirIterator it(data(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat st;
      if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
      QString what = QStringLiteral("%1 %2 %3.%4").arg(st.st_mode).arg(st.st_size).arg(st.st_mtim.tv_sec).arg(
          st.st_mtim.tv_nsec);
      QFile f(path);
      if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
        what += QLatin1Char(' ') + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
      out[QDir(data()).relativeFilePath(path)] = what;
    }
    return out;
  }
};

// Whether a game listens on the data directory's socket (a killed game's refuses).
bool game_listens(const Home& home) {
  QLocalSocket s;
  s.connectToServer(home.data() + "/lingfu.sock");
  const bool up = s.waitForConnected(1000);
  s.abort();
  return up;
}

// Starts the game and returns once it holds its data directory and listens there.
bool start_game(QProcess& p, const Home& home) {
  p.setProcessEnvironment(home.env());
  p.start(QStringLiteral(LINGFU_GAME_PATH), {});
  if (!p.waitForStarted(kWaitMs)) return false;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < kWaitMs) {
    if (game_listens(home)) return true;
    if (p.waitForFinished(20)) return false;
  }
  return false;
}

struct Second {
  bool finished = false;
  int code = -1;
  QString err;
};
Second start_second(const Home& home) {
  QProcess p;
  p.setProcessEnvironment(home.env());
  p.start(QStringLiteral(LINGFU_GAME_PATH), {});
  Second s;
  s.finished = p.waitForStarted(kWaitMs) && p.waitForFinished(kWaitMs);
  if (!s.finished) {
    p.kill();
    p.waitForFinished();
  }
  s.code = p.exitCode();
  s.err = QString::fromUtf8(p.readAllStandardError());
  return s;
}

void stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(kWaitMs)) {
    p.kill();
    p.waitForFinished();
  }
}

// A second start on a data directory in use says so and leaves every file as it was: two
// games on one save would write their own state over each other's.
TEST(OneGameTest, ASecondStartWritesNothingAndSaysTheGameRuns) {
  Home home;
  ASSERT_TRUE(home.dir.isValid());
  QProcess first;
  ASSERT_TRUE(start_game(first, home)) << first.readAllStandardError().toStdString();
  const auto before = home.files();
  const Second second = start_second(home);
  ASSERT_TRUE(second.finished) << "the second game opened as well";
  EXPECT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_TRUE(second.err.contains(QStringLiteral("游戏已在运行"))) << second.err.toStdString();
  EXPECT_EQ(home.files(), before) << "the second start wrote in the data directory";
  EXPECT_EQ(first.state(), QProcess::Running);
  stop(first);
}

// The kernel lets go of the lock of a killed game; its socket is taken over by the next.
TEST(OneGameTest, AKilledGameDoesNotBlockTheNextStart) {
  Home home;
  ASSERT_TRUE(home.dir.isValid());
  QProcess killed;
  ASSERT_TRUE(start_game(killed, home));
  ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
  ASSERT_TRUE(killed.waitForFinished(kWaitMs));
  ASSERT_TRUE(QFileInfo::exists(home.data() + "/lingfu.sock")) << "nothing was left to take over";
  ASSERT_FALSE(game_listens(home));

  QProcess next;
  ASSERT_TRUE(start_game(next, home)) << next.readAllStandardError().toStdString();
  EXPECT_FALSE(QString::fromUtf8(next.readAllStandardError()).contains(QStringLiteral("游戏已在运行")));
  // It holds the directory now: a further start is turned away.
  const Second again = start_second(home);
  ASSERT_TRUE(again.finished);
  EXPECT_TRUE(again.err.contains(QStringLiteral("游戏已在运行"))) << again.err.toStdString();
  stop(next);
}

}  // namespace
}  // namespace lingfu
