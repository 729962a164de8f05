// The store held in memory, which the fuzz targets load their games from.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include "core/data/made_jielingfu.h"
#include "core/game.h"
#include "core/state/io_tool.h"
#include "platform/sealed_store.h"
#include "save_files.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

// The save name of the bag, without the .sav ending that its file carries on disk.
const QString kBag = QStringLiteral("auto_load_gs/bag_info");

TEST(MemoryStore, LoadsGatesSavesAndRemovesWithoutTouchingTheDisk) {
  QTemporaryDir dir;
  // The second argument gives the store its documents, keyed by the save names that load_event()
  // takes. Text that does not parse still becomes a held document, an empty object, so gongfa/1
  // loads as {} while gongfa/2, which was not given, loads as nullopt.
  IoTool io(dir.path(), {{kBag, IoTool::read_document(R"({"ad_icon":7})")},
                         {"lingshi/5", QJsonObject{}},
                         {"gongfa/1", IoTool::read_document("not json")}});
  EXPECT_EQ(io.load_event(kBag), (QJsonObject{{"ad_icon", 7}}));
  EXPECT_EQ(io.load_event("gongfa/1"), QJsonObject{});
  EXPECT_EQ(io.load_event("gongfa/2"), std::nullopt);
  EXPECT_EQ(io.load_event("../bag_info"), std::nullopt);

  io.save_event(QJsonObject{{"a", 1}}, kBag);  // dropped: saving is closed
  io.remove_event("lingshi/5");
  io.flush();
  // A flush() while saving is closed commits neither the save nor the removal above, so all three
  // documents remain.
  EXPECT_EQ(io.documents()->size(), 3u);

  io.set_saving_open(true);
  io.save_event(QJsonObject{{"a", 2}}, kBag);
  io.remove_event("lingshi/5");
  EXPECT_EQ(io.load_event(kBag), (QJsonObject{{"a", 2}}));  // gathered, not yet committed
  io.flush();
  EXPECT_EQ(io.documents()->at(kBag), (QJsonObject{{"a", 2}}));
  EXPECT_FALSE(io.has_save("lingshi/5"));
  EXPECT_EQ(io.load_event("lingshi/5"), std::nullopt);

  // A new object's name passes over the documents held, as it passes over files.
  EXPECT_TRUE(io.has_save("gongfa/1"));
  SaveNameBook names;
  // Number 1 is taken by the held document, even though its text was bad, so the claim moves on to
  // 2. Number 5 is free again because its removal has been committed.
  EXPECT_EQ(names.claim(io, "gongfa", 1), "2");
  EXPECT_EQ(names.claim(io, "lingshi", 5), "5");
  EXPECT_FALSE(io.save_failing());
  EXPECT_TRUE(io.damaged_files().isEmpty());
  EXPECT_EQ(files_below(dir.path()), QStringList());
}

TEST(MemoryStore, AGameLoadsFromMemoryWhatItLoadsFromItsFiles) {
  TestGame t;
  t.confirm_clock();
  Game& g = *t.game;
  g.bag.has_jielingfu["l1"] = 1;
  NoMadeJielingfu none;
  ASSERT_EQ(g.bag.jieling_lingshi(1, 1, none), 10);  // ten stones a talisman
  g.bag.add_ad_icon();
  // The loop below reads the files straight from the directory, so gathered saves have to be
  // committed first or the copy would miss them.
  g.io.flush();

  IoTool::Documents docs;
  SealedStore raw(kTestPassphrase, t.dir);
  for (QString file : files_below(t.dir)) {
    if (!file.endsWith(".sav")) continue;
    // Drops the four characters of ".sav": auto_load_gs/bag_info.sav becomes the key
    // auto_load_gs/bag_info, the name a load asks for.
    file.chop(4);
    const SealedStore::ReadResult r = raw.read(file);
    ASSERT_EQ(r.status, SealedStore::Status::Ok) << file.toStdString();
    docs[file] = IoTool::read_document(r.payload);
  }
  ASSERT_GT(docs.size(), 10u);  // the bag, the global state and the opened stones

  const auto from_disk = t.reopen();
  // Both games get the same last save time before loading, which leaves the source of the
  // documents as the difference under test.
  from_disk->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  from_disk->global.load_game_info();
  QTemporaryDir empty;
  IoTool memory(empty.path(), docs);
  Game from_memory(Platform{t.clock, t.random, t.time, t.store, t.ad, empty.path(), kTestPassphrase}, memory);
  from_memory.global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  from_memory.global.load_game_info();

  EXPECT_EQ(from_memory.bag.lingshi_has_open.size(), from_disk->bag.lingshi_has_open.size());
  EXPECT_EQ(from_memory.bag.to_json(), from_disk->bag.to_json());
  EXPECT_EQ(from_memory.player.to_json(), from_disk->player.to_json());
  EXPECT_EQ(files_below(empty.path()), QStringList());
}

}  // namespace
}  // namespace lingfu::testing
