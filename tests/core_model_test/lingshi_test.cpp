/*
 * Exercises the spirit stone model against a fake game whose clock and random rolls are scripted,
 * so that contents, supply and save names can be checked to the digit. A stone is unsealed by a
 * roll that sets its tier, total and supply; each draw then takes the supply out and saves what
 * remains. The draw that empties a stone also takes it out of the caller's list, the bag and the
 * save directory. Rolls must be queued before the call that uses them, and saves must be flushed
 * before a test looks for the file.
 */
#include "core/model/lingshi.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

class LingshiTest : public ::testing::Test {
 protected:
  void SetUp() override { tg.confirm_clock(); }
  Game& game() { return *tg.game; }
  // The file of a save name, once the turn's saves have reached the disk.
  QString file_of(const QString& name) {
    game().io.flush();
    return game().io.file_for(QStringLiteral("lingshi/") + name);
  }
  TestGame tg;
};

TEST_F(LingshiTest, UnsealingTierContentAndSupply) {
  struct Case {
    int64_t level, r, tier, total, give;
  };
  // The totals grow tenfold with each level: r 49 gives 89, then 890. The supplies fit 0.8, 0.9,
  // 1.0 and 1.1 percent of the total for tiers 1 to 4, cut to a whole number: 1280 at tier 4 is
  // 14.08, so 14. At level 1 that would be 0 or 1, and the rows show 1 as the least.
  const Case cases[] = {
      {1, 0, 1, 80, 1},        {1, 49, 1, 89, 1},
      {1, 50, 2, 100, 1},      {1, 74, 2, 104, 1},
      {1, 75, 3, 115, 1},      {1, 89, 3, 117, 1},
      {1, 90, 4, 128, 1},      {1, 100, 4, 130, 1},
      {2, 0, 1, 800, 6},       {2, 49, 1, 890, 7},
      {2, 50, 2, 1000, 9},     {2, 75, 3, 1150, 11},
      {2, 90, 4, 1280, 14},    {3, 0, 1, 8000, 64},
      {3, 100, 4, 13000, 143}, {9, 100, 4, 13000000000, 143000000},  // past the 32-bit range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " r " << c.r);
    tg.random.push(c.r);
    Lingshi s(game().saves(), c.level);
    s.open_lingshi();
    EXPECT_TRUE(s.lingshi_is_open);
    EXPECT_EQ(s.lingshi_tier, c.tier);
    EXPECT_EQ(s.lingshi_total_lingqi, c.total);
    EXPECT_EQ(s.lingshi_curr_lingqi, c.total);
    EXPECT_EQ(s.lingshi_give_lingqi, c.give);
    EXPECT_TRUE(QFileInfo::exists(file_of(s.lingshi_save_name)));
  }
  // The order of the rolls matters to every script here: the content roll comes first, the one for
  // the save name second.
  EXPECT_EQ(tg.random.asked[0], (std::pair<int64_t, int64_t>{0, 100}));
  EXPECT_EQ(tg.random.asked[1], (std::pair<int64_t, int64_t>{99, 10000}));
}

TEST_F(LingshiTest, PictureByLevel) {
  EXPECT_FALSE(Lingshi(game().saves(), 1).lingshi_pic.isEmpty());
  EXPECT_NE(Lingshi(game().saves(), 1).lingshi_pic, Lingshi(game().saves(), 9).lingshi_pic);
  // Levels 0 and 10 lie just outside the range and give an empty picture instead of failing.
  EXPECT_TRUE(Lingshi(game().saves(), 0).lingshi_pic.isEmpty());
  EXPECT_TRUE(Lingshi(game().saves(), 10).lingshi_pic.isEmpty());
}

TEST_F(LingshiTest, SaveNamesAreUnique) {
  const int64_t ms = static_cast<int64_t>(tg.clock.now_unix() * 1000.0);
  // Two values for each stone: 0 for the content, 500 for the name. Both stones would get the same
  // name, so the second must move on to 501.
  tg.random = testing::ScriptedRandom({0, 500, 0, 500});
  Lingshi a(game().saves(), 2);
  a.open_lingshi();
  Lingshi b(game().saves(), 2);
  b.open_lingshi();
  EXPECT_EQ(a.lingshi_save_name, QString::number(ms + 2 + 500));
  EXPECT_EQ(b.lingshi_save_name, QString::number(ms + 2 + 501));
  // A technique may hold the same number: they live in different directories.
  auto again = tg.reopen();
  // The same rolls in a reopened game give 502, so names taken before the restart still count.
  tg.random = testing::ScriptedRandom({0, 500});
  Lingshi c(again->saves(), 2);
  c.open_lingshi();
  EXPECT_EQ(c.lingshi_save_name, QString::number(ms + 2 + 502));
}

TEST_F(LingshiTest, DrawGivesSupplyAndADryStoneLeavesEverything) {
  auto stone = std::make_shared<Lingshi>(game().saves(), 2);
  stone->lingshi_curr_lingqi = 13;
  stone->lingshi_give_lingqi = 6;
  stone->save_lingshi_info();
  auto other = std::make_shared<Lingshi>(game().saves(), 1);
  other->save_lingshi_info();
  // The bag holds the two stones in the opposite order to in_use, so a removal by position would
  // take the wrong one from one of the lists.
  game().bag.lingshi_has_open = {other, stone};
  LingshiList in_use{stone, other};
  QSignalSpy changed(stone.get(), &Lingshi::info_changed);

  EXPECT_EQ(stone->on_lingshi_give_lingqi(&in_use), 6);
  EXPECT_EQ(stone->lingshi_curr_lingqi, 7);
  // Built with level 0 and loaded by name, so the 7 can only come from what the draw saved.
  Lingshi saved(game().saves(), 0);
  saved.load_lingshi_info(stone->lingshi_save_name);
  EXPECT_EQ(saved.lingshi_curr_lingqi, 7);

  EXPECT_EQ(stone->on_lingshi_give_lingqi(&in_use), 6);
  EXPECT_EQ(game().bag.lingshi_has_open.size(), 2u);
  // Remainder 1 is at most the supply: it is given and the stone is spent by the same draw.
  EXPECT_EQ(stone->on_lingshi_give_lingqi(&in_use), 1);
  EXPECT_EQ(stone->lingshi_curr_lingqi, 0);
  // One signal for each draw; the draw that spends the stone sends no second one.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(in_use, LingshiList{other});
  EXPECT_EQ(game().bag.lingshi_has_open, LingshiList{other});
  EXPECT_FALSE(QFileInfo::exists(file_of(stone->lingshi_save_name)));
  const auto bag = game().io.load_event("auto_load_gs/bag_info");
  ASSERT_TRUE(bag.has_value());
  EXPECT_EQ(bag->value("lingshi_has_open").toArray(), QJsonArray{other->lingshi_save_name});

  // A remainder equal to the supply is spent at once too, even when the lists held the only copy.
  std::weak_ptr<Lingshi> watch = other;
  other->lingshi_curr_lingqi = 4;
  other->lingshi_give_lingqi = 4;
  // After the reset and the clear, the bag's list is the last owner. The draw removes the stone
  // from that list, so the object has to stay alive until its own call returns; raw must not be
  // used afterwards.
  Lingshi* raw = other.get();
  other.reset();
  in_use.clear();
  EXPECT_EQ(raw->on_lingshi_give_lingqi(), 4);
  EXPECT_TRUE(game().bag.lingshi_has_open.empty());
  EXPECT_TRUE(watch.expired());
}

TEST_F(LingshiTest, GatherGivesAmbientPlusEveryStoneOnce) {
  LingshiList none;
  EXPECT_EQ(gather_tick_lingqi(none), 5);
  auto a = std::make_shared<Lingshi>(game().saves(), 1);
  a->lingshi_curr_lingqi = 1;
  a->lingshi_give_lingqi = 1;
  auto b = std::make_shared<Lingshi>(game().saves(), 1);
  b->lingshi_curr_lingqi = 2;
  b->lingshi_give_lingqi = 2;
  auto c = std::make_shared<Lingshi>(game().saves(), 1);
  c->lingshi_curr_lingqi = 10;
  c->lingshi_give_lingqi = 3;
  // Stones a and b are spent in this tick and leave the list while it is being walked; b must not
  // be skipped when a goes. Stone c keeps 7 and stays.
  LingshiList in_use{a, b, c};
  EXPECT_EQ(gather_tick_lingqi(in_use), 5 + 1 + 2 + 3);
  EXPECT_EQ(in_use, LingshiList{c});
}

TEST_F(LingshiTest, RoundTripAndBadFiles) {
  tg.random.push(90);
  Lingshi s(game().saves(), 4);
  s.open_lingshi();
  auto again = tg.reopen();
  Lingshi back(again->saves(), 0);
  back.load_lingshi_info(s.lingshi_save_name);
  EXPECT_EQ(back.to_json(), s.to_json());

  // Reals truncated, wrong types ignored, the picture kept as stored.
  game().io.save_event(QJsonObject{{"lingshi_level", 3.0},
                                   {"lingshi_is_open", "yes"},
                                   {"lingshi_pic", "stored.png"},
                                   {"lingshi_curr_lingqi", 1234.9},
                                   {"lingshi_give_lingqi", QJsonValue()}},
                       "lingshi/55");
  Lingshi odd(game().saves(), 0);
  odd.load_lingshi_info("55");
  EXPECT_EQ(odd.lingshi_level, 3);
  EXPECT_FALSE(odd.lingshi_is_open);
  // The level loaded is 3, yet the picture is not worked out again from it.
  EXPECT_EQ(odd.lingshi_pic, QStringLiteral("stored.png"));
  EXPECT_EQ(odd.lingshi_curr_lingqi, 1234);
  EXPECT_EQ(odd.lingshi_give_lingqi, 0);

  // No file or a foreign name: what construction gave stays; nothing is deleted elsewhere.
  for (const char* name : {"404", "../gongfa/1", "-1", ""}) {
    SCOPED_TRACE(name);
    Lingshi none(game().saves(), 0);
    none.load_lingshi_info(QString::fromUtf8(name));
    EXPECT_EQ(none.lingshi_level, 0);
    none.remove_lingshi_data();
  }
}

}  // namespace
}  // namespace lingfu
