/*
 * These tests drive the save layer through a temporary game and then look at the files below its
 * data directory. A save or removal is gathered in memory, where a later load already sees it, and
 * reaches the disk on a flush, and only while saving is open. Tests therefore confirm the clock
 * first, then save, flush and compare the directory listing. A second SealedStore on the same
 * directory plants files past that gate, and a reopened game shows what a restart would read. The
 * last two tests check which paths are accepted at all.
 */
#include "core/state/io_tool.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/game.h"
#include "core/tools/time_tool.h"
#include "platform/sealed_store.h"
#include "save_files.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

const QString kBag = QStringLiteral("auto_load_gs/bag_info");

TEST(SaveGate, NothingIsWrittenUntilTheClockIsConfirmed) {
  TestGame t;
  Game& g = *t.game;
  // A fresh install whose first answer is an hour off: the game loads, saving stays closed.
  const QByteArray hour_off = R"({"data":{"t":")" +
                              QByteArray::number(static_cast<int64_t>(t.clock.now_unix() - 3600) * 1000) +
                              R"("}})";
  EXPECT_FALSE(handle_time_answer(g, hour_off, TimeScreen::Main));
  ASSERT_TRUE(g.global.has_load_game);
  ASSERT_FALSE(g.global.check_time);
  g.io.save_event(QJsonObject{{"a", 1}}, kBag);
  g.io.save_event(QJsonObject{{"a", 1}}, "gongfa/7");
  g.global.save_global_info();
  g.global.change_music_state();
  // The list lacks even store.salt, so a refused save does not so much as create the salt of the
  // store.
  EXPECT_EQ(files_below(t.dir), QStringList());

  t.confirm_clock();  // saves the global state, the game being loaded
  g.io.save_event(QJsonObject{{"a", 2}}, kBag);
  g.io.flush();
  // gongfa/7 is absent: a save made while saving was closed is dropped, not kept back and written
  // once the clock is confirmed.
  EXPECT_EQ(files_below(t.dir),
            (QStringList{"auto_load_gs/bag_info.sav", "auto_load_gs/global.sav", "store.salt"}));
  EXPECT_EQ(g.io.load_event(kBag), (QJsonObject{{"a", 2}}));
}

TEST(SaveLoad, MissingFileAndNonJsonTextAreTold) {
  TestGame t;
  IoTool& io = t.game->io;
  // A missing file gives no value, while a file that opens but holds no JSON object gives an empty
  // object. Callers can tell "never saved" from "saved but unusable" by this.
  EXPECT_EQ(io.load_event(kBag), std::nullopt);

  // Sealed correctly, but the text inside is not a JSON object.
  SealedStore raw(kTestPassphrase, t.dir);
  // Text that is no JSON, no text, an array, an object cut short and a bare string: the last three
  // show that being close to valid JSON is not enough, since the document must be a complete
  // object.
  const struct {
    const char* path;
    QByteArray text;
  } cases[] = {{"auto_load_gs/a", "not json"},
               {"auto_load_gs/b", ""},
               {"auto_load_gs/c", "[1,2]"},
               {"auto_load_gs/d", "{\"a\":1"},
               {"auto_load_gs/e", "\"text\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(raw.write(c.path, c.text));
    const std::optional<QJsonObject> doc = io.load_event(c.path);
    ASSERT_TRUE(doc.has_value());
    EXPECT_TRUE(doc->isEmpty());
  }
  // Damage means that the seal does not open. These files open properly, so none of them may be
  // reported as damaged.
  EXPECT_TRUE(io.damaged_files().isEmpty());
}

TEST(SaveLoad, SavingTwiceKeepsOneFileWithTheSecondDocument) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  const QJsonObject first{{"n", 1}, {"name", "甲"}};
  // The nested list and the explicit null must survive the round trip; a null that was dropped on
  // saving would make the comparison with the loaded document fail.
  const QJsonObject second{{"n", 2}, {"list", QJsonArray{1, 2}}, {"none", QJsonValue()}};
  io.save_event(first, kBag);
  // This flush makes the first document a version on disk. Without it the second save would
  // replace the first in memory, and no .bak would appear below.
  io.flush();
  io.save_event(second, kBag);
  io.flush();
  EXPECT_EQ(io.load_event(kBag), second);
  // The previous version is the backup; nothing else is left behind.
  EXPECT_EQ(files_below(t.dir),
            (QStringList{"auto_load_gs/bag_info.sav", "auto_load_gs/bag_info.sav.bak", "store.salt"}));

  // After a restart (a new salt for writing, no cached keys) the same document comes back.
  auto again = t.reopen();
  EXPECT_EQ(again->io.load_event(kBag), second);
  again->io.set_saving_open(true);
  again->io.save_event(first, kBag);
  again->io.flush();
  // The first game is still open and has its own IoTool, so it must read the file again to find
  // what the other one wrote; an answer remembered from its own last save would be the second
  // document.
  EXPECT_EQ(t.game->io.load_event(kBag), first);
}

TEST(SaveLoad, CountsComeBackAsReals) {
  TestGame t;
  t.confirm_clock();
  t.game->io.save_event(QJsonObject{{"level", 3}, {"big", qint64(9007199254740993LL)}}, kBag);
  const QJsonObject doc = t.reopen()->io.load_event(kBag).value();
  ASSERT_TRUE(doc.value("level").isDouble());
  EXPECT_EQ(doc.value("level").toDouble(), 3.0);
  // Names built from a loaded number need the cast to an integer first: 3 comes back as the real
  // 3.0, is cast to 3 and gives "l3".
  EXPECT_EQ("l" + QString::number(static_cast<int64_t>(doc.value("level").toDouble())), "l3");
}

TEST(Remove, MissingFileIsNoErrorAndRemovalWaitsForAnOpenGate) {
  TestGame t;
  IoTool& io = t.game->io;
  SealedStore raw(kTestPassphrase, t.dir);
  // Written through the store directly, because the game's own save would be refused while saving
  // is closed.
  ASSERT_TRUE(raw.write("gongfa/11", "{}"));
  // While saving is closed the disk keeps the last saved state whole: nothing goes.
  io.remove_event("gongfa/11");
  io.flush();
  EXPECT_EQ(files_below(t.dir), (QStringList{"gongfa/11.sav", "store.salt"}));

  t.confirm_clock();
  io.remove_event("gongfa/12");
  io.flush();
  // gongfa/11 is still there after a flush with saving open, so the removal asked for earlier was
  // discarded rather than postponed. It has to be asked for again.
  EXPECT_EQ(files_below(t.dir), (QStringList{"gongfa/11.sav", "store.salt"}));
  io.remove_event("gongfa/11");
  // The second removal finds the path already marked as gone and must neither fail nor bring the
  // file back.
  io.remove_event("gongfa/11");  // twice in one turn
  io.flush();
  EXPECT_EQ(files_below(t.dir), (QStringList{"store.salt"}));
}

TEST(Remove, RemovedObjectNeverComesBack) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  io.save_event(QJsonObject{{"v", 1}}, "lingshi/5");
  io.save_event(QJsonObject{{"v", 2}}, "lingshi/5");
  io.save_event(QJsonObject{{"keep", 1}}, "lingshi/6");
  io.flush();
  io.remove_event("lingshi/5");
  EXPECT_EQ(io.load_event("lingshi/5"), std::nullopt);
  // No flush was called after the removal, yet the reopened game must not find the object, and the
  // listing below must lack both its file and any backup.
  EXPECT_EQ(t.reopen()->io.load_event("lingshi/5"), std::nullopt);
  EXPECT_EQ(files_below(t.dir), (QStringList{"lingshi/6.sav", "store.salt"}));
  // A new object under the same name starts clean, with no old backup behind it.
  io.save_event(QJsonObject{{"v", 3}}, "lingshi/5");
  EXPECT_EQ(io.load_event("lingshi/5"), (QJsonObject{{"v", 3}}));
  io.flush();
  // A backup here would be the removed object's old version, which a later recovery could bring
  // back under the new object's name.
  EXPECT_FALSE(QFileInfo::exists(io.file_for("lingshi/5") + ".bak"));
}

TEST(CutShortWrites, LeftoversAreHarmless) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  const QString file = io.file_for(kBag);
  io.save_event(QJsonObject{{"v", 1}}, kBag);
  io.save_event(QJsonObject{{"v", 2}}, kBag);

  // A write cut before its rename leaves a half-written file beside.
  plant(file + ".tmp", "half");
  EXPECT_EQ(t.reopen()->io.load_event(kBag), (QJsonObject{{"v", 2}}));
  io.save_event(QJsonObject{{"v", 3}}, kBag);
  EXPECT_EQ(t.reopen()->io.load_event(kBag), (QJsonObject{{"v", 3}}));
  EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));

  // A recovery cut after moving the damaged file away leaves only the backup.
  QFile::remove(file);
  auto again = t.reopen();
  // The file held version 3 and its backup version 2, so losing the file costs one version.
  // Loading also puts the file back in place, and a missing file is not counted as damage.
  EXPECT_EQ(again->io.load_event(kBag), (QJsonObject{{"v", 2}}));
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(again->io.damaged_files().isEmpty());
}

TEST(PictureDirectory, MadeInsideTheDataDirectoryEvenWhileSavingIsClosed) {
  QTemporaryDir sandbox;
  const QString data = sandbox.path() + "/data";
  TestGame t(data);
  ASSERT_FALSE(t.game->global.check_time);
  // The argument is the path of a picture, and the folder made is its parent; the picture itself
  // is not created.
  t.game->io.make_not_exit_dir(data + "/fuzhuan/1700000000.png");
  EXPECT_TRUE(QFileInfo(data + "/fuzhuan").isDir());
  t.game->io.make_not_exit_dir(data + "/fuzhuan/again.png");  // already there
  EXPECT_TRUE(QFileInfo(data + "/fuzhuan").isDir());

  // Each path defeats a simpler check. "data/../out" begins with the data directory but leaves it
  // once resolved, "data2" shares its leading text but is a sibling folder, and the relative path
  // would land in the working directory.
  const QString refused[] = {sandbox.path() + "/out/x.png", data + "/../out/x.png", data + "2/x.png",
                             "/proc/../out/x.png", "fuzhuan/x.png"};
  for (const QString& path : refused) {
    SCOPED_TRACE(path.toStdString());
    t.game->io.make_not_exit_dir(path);
  }
  EXPECT_EQ(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data"});
  EXPECT_FALSE(QFileInfo::exists("fuzhuan"));
}

TEST(SavePaths, PathsTheGameDoesNotWriteAreRefused) {
  QTemporaryDir sandbox;
  const QString data = sandbox.path() + "/data";
  TestGame t(data);
  t.confirm_clock();
  IoTool& io = t.game->io;
  // A sealed file just outside the data directory, where "../x" would lead.
  SealedStore raw(kTestPassphrase, sandbox.path());
  // The store takes a path without a folder, so the rule on the form of paths is kept by IoTool.
  // This file opens with the game's passphrase, so a load that followed "../x" would return its
  // content instead of nothing.
  ASSERT_TRUE(raw.write("x", "{\"outside\":1}"));
  plant(sandbox.path() + "/b.sav", "not sealed");
  const QStringList before = files_below(sandbox.path());

  // A valid path is one folder and one name, joined by a single slash, both made of plain letters,
  // digits and underscores. The trailing newline catches a pattern whose end anchor also matches
  // before a final line break, the null character would cut a file name short when passed to the
  // system, and a name of 65 characters is too long.
  const QString refused[] = {"../x",
                             "a/../../b",
                             "/etc/passwd",
                             "a/b/c",
                             "",
                             "x",
                             "auto_load_gs/",
                             "/bag_info",
                             "auto_load_gs/bag.info",
                             "auto_load_gs/bag info",
                             "auto_load_gs/..",
                             "./bag_info",
                             "auto_load_gs\\bag_info",
                             "gongfa/灵符",
                             "gongfa/1\n",
                             "gongfa/1\r",
                             QString("gongfa/1") + QChar(0) + "x",
                             "gongfa/" + QString(65, 'a')};
  for (const QString& path : refused) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(IoTool::is_valid_save_path(path));
    // Saving is open in this test, so a save that leaves no file was refused for its path and not
    // by the gate.
    io.save_event(QJsonObject{{"a", 1}}, path);
    EXPECT_EQ(io.load_event(path), std::nullopt);
    io.remove_event(path);
  }
  EXPECT_EQ(files_below(sandbox.path()), before);
  // "a/../../b" leads to this unsealed file. A load that reached it would find a seal that does
  // not open and treat it as damaged, so its bytes and the damage list are both checked.
  EXPECT_EQ(read_bytes(sandbox.path() + "/b.sav"), "not sealed");
  EXPECT_TRUE(io.damaged_files().isEmpty());

  // The folder need not be one the game uses: "A_1/b_2" passes on its form alone. The 19 digits
  // show that a long numeric name still fits.
  for (const char* path : {"auto_load_gs/bag_info", "gongfa/1234567890123456789", "A_1/b_2"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(IoTool::is_valid_save_path(path));
  }
}

}  // namespace
}  // namespace lingfu::testing
