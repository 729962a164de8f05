#include "ui/shell.h"

#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "core/view/save_notice.h"
#include "main_fixture.h"
#include "support/snapshot.h"
#include "ui/main/alert_box.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

using ShellTest = MainFixture;

// The end of the turn: its saves reach the disk.
void end_turn() { QCoreApplication::processEvents(); }

QByteArray bytes_of(const QString& file) {
  end_turn();
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While it lives, no file of this process may grow past a few bytes: every save fails on its
// write, as on a full disk.
struct NoRoom {
  NoRoom() {
    old_handler = ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~NoRoom() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
  }
  rlimit old{};
  sighandler_t old_handler;
};

TEST_F(ShellTest, FailedWritesAreToldOncePerStreakAndKeepTheFile) {
  t.confirm_clock();
  BagInfo& bag = game().bag;
  bag.ad_icon = 7;
  bag.save_bag_info();
  end_turn();
  bag.ad_icon = 8;
  bag.save_bag_info();
  const QString file = game().io.file_for(BagInfo::kSavePath);
  const QByteArray kept = bytes_of(file);
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(QFile::exists(file + ".bak"));

  QStringList told;
  QObject::connect(&game().bus, &SignalBus::alert_show_info, &game().bus,
                   [&] { told << game().bus.show_alert_info; });
  QSignalSpy failed(&game().io, &IoTool::save_write_failed);

  {
    NoRoom full;
    for (int64_t coins : {9, 10, 11}) {
      bag.ad_icon = coins;
      bag.save_bag_info();
      end_turn();
    }
  }
  EXPECT_EQ(failed.count(), 3);
  EXPECT_TRUE(game().io.save_failing());
  EXPECT_EQ(told.count(kSaveFailedText), 1) << "once for the whole streak";
  EXPECT_EQ(window->shell().alert()->text(), kSaveFailedText);
  EXPECT_TRUE(window->shell().alert()->isVisible());
  // The last good version is untouched and still opens. Its backup lent its storage to the
  // version that could not be written, and is made again by the next write that holds.
  EXPECT_EQ(bytes_of(file), kept);
  EXPECT_FALSE(QFile::exists(file + ".bak"));
  EXPECT_EQ(game().io.load_event(BagInfo::kSavePath)->value("ad_icon").toDouble(), 8.0);

  // Room again: the next save goes through and ends the streak without a word.
  bag.save_bag_info();
  end_turn();
  EXPECT_FALSE(game().io.save_failing());
  EXPECT_EQ(game().io.load_event(BagInfo::kSavePath)->value("ad_icon").toDouble(), 11.0);
  EXPECT_EQ(bytes_of(file + ".bak"), kept);
  EXPECT_EQ(told.count(kSaveFailedText), 1);

  // A new streak is a new message.
  {
    NoRoom full;
    bag.save_bag_info();
    end_turn();
  }
  EXPECT_EQ(told.count(kSaveFailedText), 2);
}

TEST_F(ShellTest, AFileThatCannotBeReadIsToldOnceAndNothingIsSaved) {
  t.confirm_clock();
  game().bag.save_bag_info();
  end_turn();
  // A file in place of the documents' folder: every read there is refused with an error.
  const QString folder = t.dir + "/auto_load_gs";
  ASSERT_TRUE(QDir().rename(folder, folder + "-kept"));
  {
    QFile f(folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  game().global.check_time_fail();
  QStringList told;
  QObject::connect(&game().bus, &SignalBus::alert_show_info, &game().bus,
                   [&] { told << game().bus.show_alert_info; });
  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));  // the answer loads
  ASSERT_TRUE(game().global.has_load_game);
  end_turn();
  EXPECT_EQ(told, QStringList{kLoadFailedText});
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("存档读取失败，本次进度暂不保存"));
  EXPECT_FALSE(game().io.saving_open());
  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
  end_turn();
  EXPECT_EQ(told, QStringList{kLoadFailedText});
  ASSERT_TRUE(QFile::remove(folder));
  ASSERT_TRUE(QDir().rename(folder + "-kept", folder));
}

TEST_F(ShellTest, ADamagedDocumentWithoutBackupIsToldOnceAtStart) {
  // A bag saved once (no backup yet), then its bytes spoilt before the next start of play.
  t.confirm_clock();
  game().bag.save_bag_info();
  end_turn();
  const QString file = game().io.file_for(BagInfo::kSavePath);
  ASSERT_FALSE(QFile::exists(file + ".bak"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a sealed file");
  }
  game().global.check_time_fail();

  QStringList told;
  QObject::connect(&game().bus, &SignalBus::alert_show_info, &game().bus,
                   [&] { told << game().bus.show_alert_info; });
  const QString notice = damaged_notice_text({BagInfo::kSavePath});
  EXPECT_EQ(notice, QStringLiteral("存档损坏且无法恢复，已重新开始：\n背包"));

  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));  // the main screen's answer loads
  ASSERT_TRUE(game().global.has_load_game);
  QCoreApplication::processEvents();
  EXPECT_EQ(told, QStringList{notice});
  EXPECT_EQ(window->shell().alert()->text(), notice);
  window->shell().alert()->set_fade(1.0);
  snapshot(*window, "save_damaged_notice");

  // Later saves of the fresh bag and later answers tell nothing more.
  game().bag.save_bag_info();
  t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
  QCoreApplication::processEvents();
  EXPECT_EQ(told, QStringList{notice});
}

// The base screen is swapped whole; the alert, the info panel and the music stay.
TEST_F(ShellTest, ShowBaseReplacesTheBaseScreenAndKeepsTheShell) {
  Shell& shell = window->shell();
  EXPECT_EQ(shell.base(), main);
  QPointer<MainScreen> old = main;
  AlertBox* alert = shell.alert();
  MainScreen* fresh = shell.show_main_screen();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(shell.base(), fresh);
  EXPECT_TRUE(fresh->isVisible());
  main = fresh;
  // The new base lies under the shell's windows.
  game().bus.set_alert_info_func(QStringLiteral("第一条"));
  EXPECT_EQ(shell.alert(), alert);
  EXPECT_TRUE(alert->isVisible());
  const QObjectList& layers = window->stage()->children();  // in stacking order, lowest first
  EXPECT_LT(layers.indexOf(fresh), layers.indexOf(alert));
  EXPECT_LT(layers.indexOf(fresh), layers.indexOf(shell.info_panel()));
}

}  // namespace
}  // namespace lingfu::testing
