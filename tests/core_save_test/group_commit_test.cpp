// A turn's saves gathered into one commit, files that could not be read, and files of the
// first format resealed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/game.h"
#include "platform/sealed_store.h"
#include "save_files.h"
#include "support/fakes.h"
#include "support/legacy_container.h"

namespace lingfu::testing {
namespace {

const QString kBag = QStringLiteral("auto_load_gs/bag_info");

TEST(GroupCommit, ATurnsSavesReachTheDiskTogetherAtItsEnd) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  io.save_event(QJsonObject{{"v", 1}}, kBag);
  io.save_event(QJsonObject{{"v", 1}}, "lingshi/5");
  io.save_event(QJsonObject{{"v", 2}}, kBag);  // the later save of a path replaces the earlier
  // Nothing is on disk during the turn, yet a load sees what was saved.
  EXPECT_EQ(files_below(t.dir), QStringList());
  EXPECT_TRUE(io.has_pending());
  EXPECT_EQ(io.load_event(kBag), (QJsonObject{{"v", 2}}));
  io.remove_event("lingshi/5");
  EXPECT_EQ(io.load_event("lingshi/5"), std::nullopt);

  QCoreApplication::processEvents();  // the end of the turn
  EXPECT_FALSE(io.has_pending());
  // One version each: the bag has no backup (its first save never reached the disk).
  EXPECT_EQ(files_below(t.dir), (QStringList{"auto_load_gs/bag_info.sav", "store.salt"}));
  EXPECT_EQ(t.reopen()->io.load_event(kBag), (QJsonObject{{"v", 2}}));

  // The game's end writes what the last turn gathered.
  io.save_event(QJsonObject{{"v", 3}}, kBag);
  t.game.reset();
  TestGame again(t.dir);
  EXPECT_EQ(again.game->io.load_event(kBag), (QJsonObject{{"v", 3}}));
}

TEST(GroupCommit, AFailedPathIsToldAloneAndItsRemovalsWait) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  io.save_event(QJsonObject{{"v", 1}}, "lingshi/7");
  io.flush();
  QSignalSpy failed(&io, &IoTool::save_write_failed);
  QSignalSpy failing(&io, &IoTool::save_failing_changed);
  // The temporary of the bag cannot be made: that document fails, the others go ahead.
  ASSERT_TRUE(QDir().mkpath(io.file_for(kBag) + ".tmp"));
  io.save_event(QJsonObject{{"v", 1}}, kBag);
  io.save_event(QJsonObject{{"v", 1}}, "gongfa/1");
  io.remove_event("lingshi/7");
  io.flush();
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toString(), kBag);
  EXPECT_EQ(failing.count(), 1);
  EXPECT_TRUE(io.save_failing());
  EXPECT_TRUE(QFileInfo::exists(io.file_for("gongfa/1")));
  // The removal waits for a commit in which every write held: the document that names the
  // object may still name it on disk.
  EXPECT_TRUE(QFileInfo::exists(io.file_for("lingshi/7")));
  EXPECT_EQ(io.load_event("lingshi/7"), std::nullopt);

  ASSERT_TRUE(QDir(io.file_for(kBag) + ".tmp").removeRecursively());
  io.save_event(QJsonObject{{"v", 2}}, kBag);
  io.flush();
  EXPECT_FALSE(io.save_failing());
  EXPECT_EQ(failing.count(), 2);
  EXPECT_FALSE(QFileInfo::exists(io.file_for("lingshi/7")));
}

// Makes `file` unreadable to this process: a folder of that name in place of its directory
// (the directory's files kept aside), which every file system refuses with an error that is
// no damage.
struct Unreadable {
  Unreadable(const QString& root, const QString& dir) : path(root + "/" + dir), aside(path + "-kept") {
    QDir().rename(path, aside);
    plant(path, "not a folder");
  }
  void restore() const {
    QFile::remove(path);
    QDir().rename(aside, path);
  }
  QString path, aside;
};

TEST(UnreadableFile, ClosesSavingForTheRunAndNothingIsWrittenOverIt) {
  TestGame t;
  t.confirm_clock();
  Game& g = *t.game;
  g.global.load_game_info();
  g.bag.ad_icon = 42;
  g.bag.save_bag_info();
  g.player.save_player_info();
  g.io.save_event(QJsonObject{{"v", 1}}, "lingshi/9");
  g.io.flush();
  QStringList files = files_below(t.dir);
  std::map<QString, QByteArray> bytes;
  for (const QString& f : files) bytes[f] = read_bytes(t.dir + "/" + f);

  Unreadable bad(t.dir, "auto_load_gs");
  auto next = t.reopen();
  QSignalSpy told(&next->io, &IoTool::save_load_failed);
  next->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  next->global.load_game_info();
  EXPECT_GE(told.count(), 1);
  EXPECT_TRUE(next->io.unreadable_files().contains(kBag));
  EXPECT_FALSE(next->io.saving_open());
  // The file reads again within the run: still nothing is saved over what was not seen, and
  // nothing is removed.
  bad.restore();
  next->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  EXPECT_FALSE(next->io.saving_open());
  next->bag.ad_icon = 1;
  next->bag.save_bag_info();
  next->player.save_player_info();
  next->global.save_global_info();
  next->io.save_event(QJsonObject{{"v", 2}}, "lingshi/9");
  next->io.remove_event("lingshi/9");
  next->io.flush();
  next.reset();
  EXPECT_EQ(files_below(t.dir), files);
  for (const QString& f : files) EXPECT_EQ(read_bytes(t.dir + "/" + f), bytes[f]) << f.toStdString();
  EXPECT_TRUE(damaged_copies(t.game->io.file_for(kBag)).isEmpty());
  // The next start reads it whole.
  auto later = t.reopen();
  EXPECT_EQ(later->io.load_event(kBag)->value("ad_icon").toDouble(), 42.0);
}

TEST(UnreadableFile, APermissionRefusedIsNoDamageAndIsNotOverwritten) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  io.save_event(QJsonObject{{"v", 1}}, kBag);
  io.flush();
  io.save_event(QJsonObject{{"v", 2}}, kBag);
  io.flush();
  const QString file = io.file_for(kBag);
  const QByteArray newest = read_bytes(file), backup = read_bytes(file + ".bak");
  // Root reads every file: the game runs in a child that gives up root, over a tree it owns
  // except for the newest file, which it may not read.
  constexpr uid_t kNobody = 65534;
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(::chown(QFile::encodeName(t.tmp->path()).constData(), kNobody, kNobody), 0);
    for (const QString& f : files_below(t.dir) + QStringList{"auto_load_gs", "."})
      ASSERT_EQ(::lchown(QFile::encodeName(t.dir + "/" + f).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, 0), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (as_root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
    auto g = t.reopen();
    g->io.set_saving_open(true);
    if (g->io.load_event(kBag)) ::_exit(1);
    if (g->io.unreadable_files() != QStringList{kBag} || g->io.saving_open()) ::_exit(2);
    g->io.save_event(QJsonObject{{"v", 3}}, kBag);
    g->io.flush();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child exit " << WEXITSTATUS(status);
  ::chmod(QFile::encodeName(file).constData(), 0600);
  EXPECT_EQ(read_bytes(file), newest);
  EXPECT_EQ(read_bytes(file + ".bak"), backup);
  EXPECT_TRUE(damaged_copies(file).isEmpty());
}

TEST(LegacyFiles, ResealedWhenSavingOpensSoALaterStartDerivesOneKey) {
  TestGame t;
  // Three documents of the first format, each with its own salt, as three old runs left them.
  const QString paths[] = {kBag, "lingshi/1", "lingshi/2"};
  for (const QString& p : paths)
    plant(t.game->io.file_for(p), seal_v1(kTestPassphrase, "{\"path\":\"" + p.toUtf8() + "\"}"));
  IoTool& io = t.game->io;
  for (const QString& p : paths) EXPECT_EQ(io.load_event(p), (QJsonObject{{"path", p}}));
  io.flush();
  EXPECT_EQ(read_bytes(io.file_for(kBag)).at(4), 1) << "rewritten while saving was closed";

  // A save made after the load wins over the reseal of what was read.
  t.confirm_clock();
  io.save_event(QJsonObject{{"path", "new"}}, "lingshi/2");
  io.flush();
  for (const QString& p : paths) EXPECT_EQ(read_bytes(io.file_for(p)).at(4), 2) << p.toStdString();
  SealedStore fresh(kTestPassphrase, t.dir);
  EXPECT_EQ(fresh.read(kBag).payload, "{\"path\":\"" + kBag.toUtf8() + "\"}");
  EXPECT_EQ(fresh.read("lingshi/1").payload, "{\"path\":\"lingshi/1\"}");
  EXPECT_EQ(fresh.read("lingshi/2").payload, "{\"path\":\"new\"}");
  EXPECT_EQ(fresh.derivations(), 1);
}

}  // namespace
}  // namespace lingfu::testing
