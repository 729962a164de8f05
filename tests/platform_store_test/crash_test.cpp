// A writer killed at random moments: every document must open afterwards, as its old or its
// new version, and the documents of one commit at most one commit apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <random>

#include "platform/sealed_store.h"
#include "support/fakes.h"
#include "support/killed_child.h"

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
  int mixed = 0;
  constexpr int kKills = 500;
  for (int kill = 0; kill < kKills; ++kill) {
    // The writer tells of each commit that returned; it is killed at a random moment of the
    // commit after its first, whatever the disk's speed. The checker's key is already derived
    // (a new derivation per kill would take most of the time).
    KilledChild writer([&checker, next](int tell) {
      for (qint64 n = next;; ++n) {
        if (!checker.commit(tick(n)).ok()) ::_exit(2);
        if (::write(tell, "c", 1) != 1) ::_exit(1);
      }
    });
    ASSERT_TRUE(writer.forked());
    const long long us = writer.time_next();
    ASSERT_GE(us, 0) << "kill " << kill;
    ASSERT_TRUE(writer.kill_within(us * 6 / 5, rng)) << "kill " << kill;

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
    ASSERT_GE(hi, next) << "kill " << kill;  // a commit returned before the kill
    if (hi != lo) ++mixed;
    low = lo;
    next = hi + 1;
  }
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(".damaged-"));
  // Proof that kills landed among the renames of a commit, not only before or after them.
  EXPECT_GT(mixed, 0);
  std::printf("kills %d, between the renames of a commit %d, last tick %lld\n", kKills, mixed,
              static_cast<long long>(next - 1));
}

}  // namespace
}  // namespace lingfu::testing
