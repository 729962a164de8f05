#include "core/data/fuzhuan_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

const QString kJq = QStringLiteral("金气符");

FuzhuanLine stroke(int points) {
  FuzhuanLine l;
  l.line_name = QStringLiteral("金灵液：一级_2");
  l.line_width = 12.5;
  l.line_color = QColor::fromRgbF(0.9f, 0.75f, 0.2f, 1.0f);
  for (int i = 0; i < points; ++i) l.line_points.emplace_back(10.25 * i, 400 - i);
  return l;
}

class FuzhuanStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { tg.confirm_clock(); }
  FuzhuanStore& store() { return tg.game->fuzhuan_store; }
  QString file() const { return tg.game->io.file_for(FuzhuanStore::kSavePath); }
  // The store as the next run reads it.
  FuzhuanStore& reopened() {
    fresh = tg.reopen();
    fresh->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
    return fresh->fuzhuan_store;
  }
  // Forms one talisman as forming does: the save name from the store, then the record.
  MadeFuzhuanPtr form(const QString& name, int64_t count = 1) {
    MadeFuzhuan r = store().make_maked_fuzhuan(name, 2, {stroke(3)});
    r.fuzhuan_has_num = count;
    return store().save_new_maked_fuzhuan(r);
  }
  // Counts of the name's list, in list order, tagged by save name.
  std::vector<std::pair<QString, int64_t>> counts(FuzhuanStore& s, const QString& name) {
    std::vector<std::pair<QString, int64_t>> out;
    if (const MadeFuzhuanList* list = s.get_all_maked_fuzhuan_by_name(name))
      for (const MadeFuzhuanPtr& r : *list) out.emplace_back(r->save_name, r->fuzhuan_has_num);
    return out;
  }

  TestGame tg;
  std::unique_ptr<Game> fresh;
};

TEST_F(FuzhuanStoreTest, SaveNamesCountRecordsWhateverTheirCounts) {
  // Before any file: nothing, and the store stays unread.
  EXPECT_EQ(store().get_fuzhuan_num_by_name(kJq), std::nullopt);
  EXPECT_FALSE(store().loaded());
  EXPECT_EQ(store().get_fuzhuan_total_has_num_by_name(kJq), 0);

  const MadeFuzhuanPtr first = form(kJq, 0);  // used up before the next one is formed
  const MadeFuzhuanPtr second = form(kJq);
  const MadeFuzhuanPtr third = form(kJq);
  EXPECT_EQ(first->save_name, kJq);
  EXPECT_EQ(second->save_name, kJq + "1");
  EXPECT_EQ(third->save_name, kJq + "2");
  EXPECT_EQ(first->fuzhuan_img_save_path, tg.dir + "/fuzhuan/金气符.png");
  EXPECT_EQ(third->fuzhuan_img_save_path, tg.dir + "/fuzhuan/金气符2.png");
  EXPECT_EQ(first->fuzhuan_level, QStringLiteral("上品"));
  EXPECT_EQ(store().get_fuzhuan_num_by_name(kJq), 3);
  EXPECT_EQ(store().get_fuzhuan_total_has_num_by_name(kJq), 2);
  // Another name counts from its own start.
  EXPECT_EQ(store().next_save_name(QStringLiteral("木气符")), QStringLiteral("木气符"));
}

TEST_F(FuzhuanStoreTest, UsingOneTakesFromTheRecordsInTurn) {
  form(kJq, 0);  // A
  form(kJq, 2);  // B
  form(kJq, 1);  // C
  const QString a = kJq, b = kJq + "1", c = kJq + "2";
  using Counts = std::vector<std::pair<QString, int64_t>>;
  const Counts after[] = {
      {{a, 0}, {c, 1}, {b, 1}},
      {{a, 0}, {b, 1}, {c, 0}},
      {{a, 0}, {c, 0}, {b, 0}},
  };
  for (const Counts& expected : after) {
    EXPECT_TRUE(store().use_one_fuzhuan_by_name(kJq));
    EXPECT_EQ(counts(store(), kJq), expected);
    EXPECT_EQ(counts(reopened(), kJq), expected) << "saved after each use";
  }
  // Nothing left: the fourth call changes nothing and writes nothing.
  ASSERT_TRUE(QFile::remove(file()));
  QFile::remove(file() + ".bak");
  EXPECT_FALSE(store().use_one_fuzhuan_by_name(kJq));
  EXPECT_EQ(counts(store(), kJq), after[2]);
  EXPECT_FALSE(QFileInfo::exists(file()));
  EXPECT_FALSE(store().use_one_fuzhuan_by_name(QStringLiteral("木气符")));
}

TEST_F(FuzhuanStoreTest, ChangedRecordMovesToTheEndAndStaysAtZero) {
  const MadeFuzhuanPtr a = form(kJq);
  form(kJq, 4);
  const MadeFuzhuanList* list = store().get_all_maked_fuzhuan_by_name(kJq);
  ASSERT_NE(list, nullptr);
  store().change_fuzhuan_num(a, -1);
  // The store's own list: the change shows in it and in the record the caller holds.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->back(), a);
  EXPECT_EQ(a->fuzhuan_has_num, 0);
  EXPECT_EQ(counts(reopened(), kJq), (std::vector<std::pair<QString, int64_t>>{{kJq + "1", 4}, {kJq, 0}}));
  EXPECT_EQ(fresh->fuzhuan_store.get_fuzhuan_num_by_name(kJq), 2);

  // Batch making adds; a count never falls below 0 nor past what a saved number holds.
  store().change_fuzhuan_num(list->front(), 3);
  EXPECT_EQ(counts(store(), kJq).back(), std::make_pair(kJq + "1", int64_t{7}));
  store().change_fuzhuan_num(a, -5);
  EXPECT_EQ(a->fuzhuan_has_num, 0);
  store().change_fuzhuan_num(a, INT64_MAX);
  EXPECT_EQ(a->fuzhuan_has_num, FuzhuanStore::kMaxHasNum);
}

TEST_F(FuzhuanStoreTest, StrokesKeepTheirPointCountAndLabel) {
  MadeFuzhuan r = store().make_maked_fuzhuan(kJq, 1, {stroke(5), stroke(0)});
  store().save_new_maked_fuzhuan(r);
  const MadeFuzhuanList* back = reopened().get_all_maked_fuzhuan_by_name(kJq);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->size(), 1u);
  const MadeFuzhuan& got = *back->front();
  EXPECT_EQ(got.fuzhuan_level, QStringLiteral("极品"));
  EXPECT_EQ(got.fuzhuan_level_num, 1);
  ASSERT_EQ(got.fuzhuan_all_line_info.size(), 2u);
  EXPECT_EQ(got.fuzhuan_all_line_info[0].line_points.size(), 5u);
  EXPECT_EQ(got.fuzhuan_all_line_info[1].line_points.size(), 0u);
  EXPECT_EQ(got.fuzhuan_all_line_info[0].line_name.left(6), QStringLiteral("金灵液：一级"));
  EXPECT_EQ(got.fuzhuan_all_line_info[0], r.fuzhuan_all_line_info[0]);
}

TEST_F(FuzhuanStoreTest, UnconfirmedClockKeepsTheChangeInMemoryOnly) {
  tg.game->global.check_time_fail();
  form(kJq);
  EXPECT_EQ(store().get_fuzhuan_num_by_name(kJq), 1);
  EXPECT_EQ(store().next_save_name(kJq), kJq + "1");
  EXPECT_FALSE(QFileInfo::exists(file()));
  EXPECT_EQ(reopened().get_fuzhuan_num_by_name(kJq), std::nullopt);
}

// A document from a damaged or foreign file: every record that can be read is kept, nothing
// crashes, and no picture outside the data directory's fuzhuan/ folder is opened.
TEST_F(FuzhuanStoreTest, BadDocumentKeepsWhatItCanAndOpensNoForeignPicture) {
  QTemporaryDir outside;
  const QString foreign = outside.path() + "/金气符.png";
  QImage img(8, 8, QImage::Format_RGBA8888);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(foreign, "PNG"));
  ASSERT_TRUE(store().save_picture(kJq + "3", img));
  const QString own = tg.dir + "/fuzhuan/金气符3.png";
  ASSERT_TRUE(QFileInfo::exists(own));
  // The same picture, reached by climbing out and back in, is refused too.
  const QString climbing = tg.dir + "/fuzhuan/../fuzhuan/金气符3.png";

  const QJsonObject doc{
      {"金气符",
       QJsonArray{
           QJsonObject{},  // every key missing
           QJsonObject{{"save_name", "金气符1"},
                       {"fuzhuan_has_num", 1e300},
                       {"fuzhuan_level_num", "two"},
                       {"fuzhuan_level", 7},
                       {"fuzhuan_img_save_path", foreign},
                       {"fuzhuan_all_line_info",
                        QJsonArray{QJsonObject{{"line_points", QJsonArray{"1,2", 5, "x"}}}, "not a stroke"}}},
           QJsonObject{{"save_name", "金气符2"},
                       {"fuzhuan_name", "木气符"},
                       {"fuzhuan_has_num", -4},
                       {"fuzhuan_level_num", 99},
                       {"fuzhuan_img_save_path", climbing}},
           QJsonObject{{"save_name", "金气符3"},
                       {"fuzhuan_has_num", 2.9},
                       {"fuzhuan_level", "中品"},
                       {"fuzhuan_img_save_path", own}},
           "not a record",
           12,
       }},
      {"木气符", "not a list"},
      {"水气符", QJsonArray{QJsonObject{{"fuzhuan_img_save_path", tg.dir + "/lingshi/x.png"}}}},
      // The first record was lost; the second still holds its name and picture.
      {"火气符", QJsonArray{"lost", QJsonObject{{"save_name", "火气符1"}, {"fuzhuan_has_num", 1}}}},
  };
  tg.game->io.save_event(doc, FuzhuanStore::kSavePath);
  FuzhuanStore& s = reopened();

  const MadeFuzhuanList* jq = s.get_all_maked_fuzhuan_by_name(kJq);
  ASSERT_NE(jq, nullptr);
  ASSERT_EQ(jq->size(), 4u);
  const MadeFuzhuan& empty = *(*jq)[0];
  EXPECT_EQ(empty.fuzhuan_name, kJq);
  EXPECT_EQ(empty.fuzhuan_has_num, 0);
  EXPECT_EQ(empty.fuzhuan_level, QStringLiteral("下品"));
  const MadeFuzhuan& huge = *(*jq)[1];
  EXPECT_EQ(huge.fuzhuan_has_num, 0);  // no count a player could hold
  EXPECT_EQ(huge.fuzhuan_level_num, 4);
  ASSERT_EQ(huge.fuzhuan_all_line_info.size(), 1u);
  EXPECT_EQ(huge.fuzhuan_all_line_info[0].line_points.size(), 3u);
  const MadeFuzhuan& misplaced = *(*jq)[2];
  EXPECT_EQ(misplaced.fuzhuan_name, kJq);  // the list it sits in
  EXPECT_EQ(misplaced.fuzhuan_has_num, 0);
  EXPECT_EQ(misplaced.fuzhuan_level_num, 4);
  EXPECT_EQ((*jq)[3]->fuzhuan_has_num, 2);
  EXPECT_EQ((*jq)[3]->fuzhuan_level_num, 3);
  EXPECT_EQ(s.get_fuzhuan_num_by_name(QStringLiteral("木气符")), std::nullopt);
  EXPECT_EQ(s.get_fuzhuan_total_has_num_by_name(kJq), 2);

  // Only our own picture opens.
  EXPECT_TRUE(s.load_picture(huge).isNull());
  EXPECT_TRUE(s.picture_path(huge).isEmpty());
  EXPECT_TRUE(s.load_picture(misplaced).isNull());
  EXPECT_TRUE(s.load_picture(*s.get_all_maked_fuzhuan_by_name(QStringLiteral("水气符"))->front()).isNull());
  EXPECT_FALSE(s.load_picture(*(*jq)[3]).isNull());

  // The next talisman takes a name no kept record holds.
  EXPECT_EQ(s.next_save_name(kJq), kJq + "4");
  EXPECT_EQ(s.next_save_name(QStringLiteral("火气符")), QStringLiteral("火气符2"));
}

TEST(FuzhuanSaveName, OnlyOurOwnFormNamesAPicture) {
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
      {"金气符", true},    {"金气符1", true},   {"金气符12", true},     {"一级解灵符9", true},
      {"金气符0", false},  {"金气符01", false}, {"金气符-1", false},    {"金气符 1", false},
      {"金气符1a", false}, {"", false},         {"../金气符", false},   {"金气符/1", false},
      {"金符", false},     {"jq", false},       {"金气符1.png", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FuzhuanStore::is_fuzhuan_save_name(QString::fromUtf8(c.name)), c.ours) << c.name;

  QTemporaryDir dir;
  TestGame tg(dir.path());
  QImage img(4, 4, QImage::Format_RGBA8888);
  img.fill(Qt::blue);
  EXPECT_FALSE(tg.game->fuzhuan_store.save_picture(QStringLiteral("../../escape"), img));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/../escape.png"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/fuzhuan"));
}

}  // namespace
}  // namespace lingfu
