// A writer killed at random moments: every document must open afterwards, as its old or its
// new version, and the documents of one commit at most one commit apart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <chrono>
#include <random>
#include <thread>

#include "platform/sealed_store.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

// One cultivation tick's saves: 8 stones, the technique, the player.
std::vector<SealedStore::Write> tick(qint64 n) {
  std::vector<SealedStore::Write> w;
  auto doc = [n](const QString& path, int size) {
    QByteArray text = "tick=" + QByteArray::number(n) + ";path=" + path.toUtf8() + ";";
    return text + QByteArray(size - text.size(), 'x');
  };
  for (int i = 0; i < 8; ++i) {
    const QString p = QString("lingshi/%1").arg(1767225600000LL + i);
    w.push_back({p, doc(p, 280)});
  }
  w.push_back({"gongfa/1767225600999", doc("gongfa/1767225600999", 500)});
  w.push_back({"auto_load_gs/player_info", doc("auto_load_gs/player_info", 900)});
  return w;
}

// The tick a document holds, or -1 when it is not exactly what the writer wrote for this path.
qint64 tick_of(const QString& path, const QByteArray& payload) {
  const qsizetype semi = payload.indexOf(';');
  if (!payload.startsWith("tick=") || semi < 0) return -1;
  bool ok = false;
  const qint64 n = payload.mid(5, semi - 5).toLongLong(&ok);
  if (!ok) return -1;
  for (const SealedStore::Write& w : tick(n))
    if (w.save_path == path) return w.payload == payload ? n : -1;
  return -1;
}

TEST(Crash, KilledWriterLeavesEveryDocumentOldOrNew) {
  QTemporaryDir tmp;
  const QString root = tmp.path() + "/data";
  SealedStore checker(kTestPassphrase, root);
  ASSERT_TRUE(checker.commit(tick(0)).ok());
  std::mt19937 rng(20260101);
  qint64 low = 0, next = 1;
  int mixed = 0, moved_on = 0;
  constexpr int kKills = 500;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Saves without end, with the checker's key already derived (a new derivation per kill
      // would take most of the time).
      ::close(ready[0]);
      if (::write(ready[1], "r", 1) != 1) ::_exit(1);
      for (qint64 n = next;; ++n)
        if (!checker.commit(tick(n)).ok()) ::_exit(2);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    qint64 lo = -1, hi = -1;
    for (const SealedStore::Write& w : tick(0)) {
      const SealedStore::ReadResult r = checker.read(w.save_path);
      ASSERT_EQ(r.status, SealedStore::Status::Ok) << "kill " << kill << " " << w.save_path.toStdString();
      const qint64 n = tick_of(w.save_path, r.payload);
      ASSERT_GE(n, 0) << "kill " << kill << " " << w.save_path.toStdString();
      lo = lo < 0 ? n : std::min(lo, n);
      hi = std::max(hi, n);
    }
    ASSERT_LE(hi - lo, 1) << "kill " << kill;
    ASSERT_GE(lo, low) << "went back, kill " << kill;
    if (hi != lo) ++mixed;
    if (hi >= next) ++moved_on;
    low = lo;
    next = hi + 1;
  }
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(".damaged-"));
  // Proof that the kills landed where it matters: in the middle of a commit, and after some.
  EXPECT_GT(mixed, 0);
  EXPECT_GT(moved_on, kKills / 10);
  std::printf("kills %d, mid-commit %d, after progress %d, last tick %lld\n", kKills, mixed, moved_on,
              static_cast<long long>(next - 1));
}

}  // namespace
}  // namespace lingfu::testing
