// The files beside the saves: the lock that keeps one game per data directory, and the
// window's settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/instance_lock.h"
#include "platform/settings_file.h"
#include "support/planted.h"

namespace lingfu {
namespace {

using testing::Planted;

// A missing or unopenable file reads as empty, so a comparison with non-empty text fails for both.
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and took the full length; it is closed, and so flushed, when f
// goes out of scope.
bool write_text(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

TEST(InstanceLockTest, OneHolderAtATimeAndALaterStartRaisesIt) {
  QTemporaryDir dir;
  auto first = std::make_unique<InstanceLock>(dir.path());
  ASSERT_EQ(first->take(), InstanceLock::Taken::Ours);
  // The spy records only what is emitted after it is attached, so it must stand before the second
  // start.
  QSignalSpy raised(first.get(), &InstanceLock::raise_requested);
  {
    InstanceLock second(dir.path());
    EXPECT_EQ(second.take(), InstanceLock::Taken::Running);
    EXPECT_TRUE(second.raised_other());
  }
  // The signal may already have come, and wait() returns true only for a new one, so the count is
  // looked at first. The wait runs the event loop for up to five seconds.
  EXPECT_TRUE(raised.count() > 0 || raised.wait(5000)) << "the holder was not asked to raise its window";
  first.reset();
  InstanceLock after(dir.path());
  EXPECT_EQ(after.take(), InstanceLock::Taken::Ours) << "a game that ended still holds the directory";
}

// A link, a pipe or a directory at the lock's name is kept aside; the lock is taken on a file of
// its own and nothing outside is touched.
TEST(InstanceLockTest, TakesNothingThatStandsAtItsName) {
  for (Planted what : {Planted::Link, Planted::Fifo, Planted::Directory}) {
    SCOPED_TRACE(testing::planted_name(what));
    QTemporaryDir dir, outside;
    const QString target = outside.filePath("theirs");
    ASSERT_TRUE(write_text(target, "theirs"));
    InstanceLock lock(dir.path());
    // Planted between construction and take(), so the path comes from the lock itself and take()
    // is the call that meets the obstacle.
    ASSERT_TRUE(testing::plant(what, lock.lock_path(), target));
    EXPECT_EQ(lock.take(), InstanceLock::Taken::Ours);
    EXPECT_TRUE(testing::is_plain_file(lock.lock_path()));
    EXPECT_EQ(testing::moved_aside(lock.lock_path()).size(), 1);
    EXPECT_EQ(read_all(target), QByteArray("theirs"));
  }
}

TEST(SettingsFileTest, NeverReadOrWrittenThroughWhatStandsAtItsName) {
  for (Planted what : {Planted::Link, Planted::Fifo, Planted::Directory}) {
    SCOPED_TRACE(testing::planted_name(what));
    QTemporaryDir dir, outside;
    const QString target = outside.filePath("lingfu.conf");
    // A valid setting, so that reading through the link would give 333 by 777 instead of nothing,
    // and saving through it would change these bytes.
    const QByteArray theirs = "[window]\nsize=@Size(333 777)\n";
    ASSERT_TRUE(write_text(target, theirs));
    const QString path = dir.filePath("lingfu/lingfu.conf");
    ASSERT_TRUE(testing::plant(what, path, target));
    SettingsFile settings(path);
    EXPECT_EQ(settings.size("window/size"), std::nullopt);
    settings.set_size("window/size", QSize(300, 500));
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(read_all(target), theirs);
    EXPECT_TRUE(testing::is_plain_file(path));
    EXPECT_EQ(testing::moved_aside(path).size(), 1);
    // A second object on the same path has to get the size from disk, which shows that save() put
    // it there.
    EXPECT_EQ(SettingsFile(path).size("window/size"), QSize(300, 500));
  }
}

}  // namespace
}  // namespace lingfu
