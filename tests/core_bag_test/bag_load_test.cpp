/*
 * Checks what the bag holds after reading its save file, for well-formed documents and for ones
 * with missing, extra or badly typed values. Most tests write a JSON document in one game, reopen
 * a second game on the same saves and load the bag there, so nothing left in memory can pass for
 * loaded data. The expected values follow one rule: a field starts at its default and is replaced
 * only by usable input, while the fixed tables keep their own keys and order.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "core/game.h"
#include "core/model/lingshi.h"
#include "core/state/bag_info.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// Follows the map's own iteration order, so comparing the result with a list checks the order of
// the keys as well as which ones exist.
QStringList keys_of(const CountMap& m) {
  QStringList out;
  for (const auto& e : m) out.append(e.first);
  return out;
}

std::vector<int64_t> values_of(const CountMap& m) {
  std::vector<int64_t> out;
  for (const auto& e : m) out.push_back(e.second);
  return out;
}

const QStringList kLevelKeys{"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9"};

class BagLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { tg.confirm_clock(); }
  Game& game() { return *tg.game; }
  // Writes a document as the bag's file and loads it into a fresh game.
  BagInfo& load(const QJsonObject& doc) {
    game().io.save_event(doc, BagInfo::kSavePath);
    // Replaces the game of an earlier call, so a bag reference returned by that call must not be
    // used after this line.
    fresh = tg.reopen();
    fresh->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
    fresh->bag.load_bag_info();
    return fresh->bag;
  }
  // The file of a save name, once the turn's saves have reached the disk.
  QString stone_file(const QString& name) {
    game().io.flush();
    return game().io.file_for(QStringLiteral("lingshi/") + name);
  }
  // Opening the stone also leaves it in the store; the tests rely on this when a bag document
  // lists nothing but its save name. The pushed 0 scripts a draw for the opening.
  LingshiPtr saved_stone(int64_t level) {
    auto s = std::make_shared<Lingshi>(game().saves(), level);
    tg.random.push(0);
    s->open_lingshi();
    return s;
  }

  TestGame tg;
  // Declared after tg and so destroyed before it, while the fixture it was reopened from still
  // exists.
  std::unique_ptr<Game> fresh;
};

TEST_F(BagLoadTest, DefaultsAndNoFile) {
  BagInfo& bag = game().bag;
  bag.load_bag_info();
  EXPECT_EQ(keys_of(bag.lingshi_not_open), kLevelKeys);
  EXPECT_EQ(values_of(bag.lingshi_not_open), (std::vector<int64_t>{100, 100, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(keys_of(bag.has_jielingfu), kLevelKeys);
  EXPECT_EQ(keys_of(bag.zhiju_l7), (QStringList{"paper", "jin", "mu", "shui", "huo", "tu", "feng", "lei",
                                                "yin", "yang", "sheng", "mie"}));
  EXPECT_EQ(bag.zhiju_pen.size(), 9u);
  EXPECT_EQ(bag.ad_icon, 5);
  EXPECT_EQ(bag.open_new_fuzhuan_need_ad_num, 1);
  EXPECT_EQ(bag.can_watch_ad_times, 30);
  EXPECT_TRUE(bag.can_get_ad_coin_by_dongtai);
  EXPECT_EQ(bag.next_load_lingshi_time, tg.clock.local_now());
  // Counts the top-level entries of the document, so adding or dropping a saved field has to be
  // reflected here.
  EXPECT_EQ(bag.to_json().size(), 25);
}

// The values differ from the defaults, such as 12 views against 30 or 11 coins against 5, so a
// field lost on the way to the file or back shows up as a difference.
TEST_F(BagLoadTest, RoundTripThroughAReopenedGame) {
  BagInfo& bag = game().bag;
  auto stone = saved_stone(3);
  bag.lingshi_has_open.push_back(stone);
  bag.lingshi_not_open["l4"] = 7;
  bag.has_gongfa_info = {"123", "456"};
  bag.has_jielingfu["l9"] = 2;
  bag.has_fuzhuan_info = {"jl1", "jq"};
  bag.ad_icon = 11;
  bag.open_new_fuzhuan_need_ad_num = 3;
  bag.zhiju_l3["paper"] = 50;
  bag.zhiju_l9["mie"] = 1000;
  bag.zhiju_pen["l2"] = {37, 1000};
  bag.fight_fuzhuan_info["金气符"] = 4;
  bag.ad_icon_to_lingshi_level = 6;
  bag.watch_ad_give_lingshi = 5;
  bag.next_load_lingshi_time = DateTime{2026, 2, 3, 0, 0, 0};
  bag.can_get_ad_coin_by_dongtai = false;
  bag.can_watch_ad_times = 12;
  bag.save_bag_info();

  auto again = tg.reopen();
  again->bag.load_bag_info();
  EXPECT_EQ(again->bag.to_json(), bag.to_json());
  ASSERT_EQ(again->bag.lingshi_has_open.size(), 1u);
  EXPECT_EQ(again->bag.lingshi_has_open[0]->to_json(), stone->to_json());
  // This compares pointers: the lookup has to hand back the stone held in the list, not an equal
  // copy.
  EXPECT_EQ(again->bag.find_open_lingshi(stone->lingshi_save_name), again->bag.lingshi_has_open[0]);
}

// QJsonObject hands out its keys sorted, so taking over the file's order would put gold first and
// l10 between l1 and l2. The expected order is the built-in one, with the file supplying only
// values.
TEST_F(BagLoadTest, MergeKeepsBuiltInKeysAndOrder) {
  // Another order, a missing key, unknown keys, a real and a wrong type.
  QJsonObject doc{
      {"lingshi_not_open", QJsonObject{{"l9", 9},
                                       {"l2", 2.7},
                                       {"l1", 1},
                                       {"l4", "x"},
                                       {"l10", 10},
                                       {"gold", 5},
                                       {"l5", 5},
                                       {"l6", 6},
                                       {"l7", 7},
                                       {"l8", 8}}},
      {"has_jielingfu", QJsonObject{{"l3", 3}, {"zz", 1}}},
      {"zhiju_l2", QJsonObject{{"mie", 11}, {"paper", 50}, {"wood", 3}}},
      {"zhiju_pen", QJsonObject{{"l3", QJsonArray{1000, 37.5, "bad"}}, {"l1", 5}, {"l0", QJsonArray{1}}}},
  };
  BagInfo& bag = load(doc);
  EXPECT_EQ(keys_of(bag.lingshi_not_open), kLevelKeys);
  // l3 was missing and keeps its default 0; l4 is not a number and keeps its default 0.
  EXPECT_EQ(values_of(bag.lingshi_not_open), (std::vector<int64_t>{1, 2, 0, 0, 5, 6, 7, 8, 9}));
  EXPECT_EQ(keys_of(bag.has_jielingfu), kLevelKeys);
  EXPECT_EQ(bag.has_jielingfu.value("l3"), 3);
  EXPECT_EQ(bag.zhiju_l2.key_at(0), QStringLiteral("paper"));
  EXPECT_EQ(bag.zhiju_l2.at(0), 50);
  EXPECT_EQ(bag.zhiju_l2.at(11), 11);
  // Still the twelve built-in keys: wood was not added.
  EXPECT_EQ(bag.zhiju_l2.size(), 12u);
  EXPECT_EQ(bag.zhiju_pen.size(), 9u);
  // Elements are judged one at a time: 37.5 is cut to 37, and the text is skipped without losing
  // the numbers before it.
  EXPECT_EQ(bag.zhiju_pen.value("l3"), (std::vector<int64_t>{1000, 37}));
  EXPECT_TRUE(bag.zhiju_pen.value("l1").empty());
}

TEST_F(BagLoadTest, StonesFoundBySaveNameAndBadOnesDropped) {
  auto first = saved_stone(1);
  auto second = saved_stone(2);
  // A stone saved at level 0 is dropped and its file removed.
  Lingshi zero(game().saves(), 0);
  zero.save_lingshi_info();
  // Without this check, the later one that the file is gone would also pass if it had never been
  // written.
  ASSERT_TRUE(QFileInfo::exists(stone_file(zero.lingshi_save_name)));
  game().io.save_event(QJsonObject{{"x", 1}}, "auto_load_gs/keep");

  BagInfo& bag = load(QJsonObject{
      {"lingshi_has_open",
       QJsonArray{first->lingshi_save_name, "31415", zero.lingshi_save_name, 7, "../auto_load_gs/keep",
                  first->lingshi_save_name, second->lingshi_save_name}},
      {"has_gongfa_info", QJsonArray{"100", "../x", "", 5, "200"}},
  });
  // Of the seven entries two survive. The others are a name nobody saved, the level 0 stone, a
  // number, a path leading out of the stone folder and a repeat of the first stone.
  ASSERT_EQ(bag.lingshi_has_open.size(), 2u);
  EXPECT_EQ(bag.lingshi_has_open[0]->lingshi_save_name, first->lingshi_save_name);
  EXPECT_EQ(bag.lingshi_has_open[1]->to_json(), second->to_json());
  // The reopened game removes the file, so its own pending writes must finish first; stone_file
  // flushes only the fixture's game.
  fresh->io.flush();
  EXPECT_FALSE(QFileInfo::exists(stone_file(zero.lingshi_save_name)));
  EXPECT_TRUE(fresh->io.load_event("auto_load_gs/keep").has_value());
  EXPECT_EQ(bag.has_gongfa_info, (QStringList{"100", "200"}));
}

TEST_F(BagLoadTest, LoadAppendsToStonesUnsealedBeforeIt) {
  auto early = saved_stone(1);
  game().bag.lingshi_has_open.push_back(early);
  auto stored = saved_stone(2);
  // Loads into the game that already holds a stone, because the fresh game made by load() would
  // start with an empty list.
  game().io.save_event(QJsonObject{{"lingshi_has_open", QJsonArray{stored->lingshi_save_name}}},
                       BagInfo::kSavePath);
  game().bag.load_bag_info();
  ASSERT_EQ(game().bag.lingshi_has_open.size(), 2u);
  EXPECT_EQ(game().bag.lingshi_has_open[0], early);
  EXPECT_EQ(game().bag.lingshi_has_open[1]->lingshi_save_name, stored->lingshi_save_name);
}

TEST_F(BagLoadTest, MissingKeysAndWrongTypesKeepDefaults) {
  // Nothing here is usable: every field keeps its default and the load goes on.
  BagInfo& bag = load(QJsonObject{{"lingshi_not_open", QJsonArray{1, 2}},
                                  {"lingshi_has_open", "123"},
                                  {"has_fuzhuan_info", QJsonObject{}},
                                  {"ad_icon", "many"},
                                  {"open_new_fuzhuan_need_ad_num", QJsonValue()},
                                  {"zhiju_l1", 3},
                                  {"fight_fuzhuan_info", QJsonArray{}},
                                  {"next_load_lingshi_time", QJsonObject{{"year", 2030}}},
                                  {"can_get_ad_coin_by_dongtai", 0},
                                  {"can_watch_ad_times", 7.9}});
  // Built on the same saves, global and bus as the loaded bag, so a default that depends on the
  // clock comes from the same game for both.
  BagInfo defaults(fresh->saves(), fresh->global, fresh->bus);
  QJsonObject expect = defaults.to_json();
  expect["can_watch_ad_times"] = 7;  // the one usable value, truncated
  EXPECT_EQ(bag.to_json(), expect);

  // A file that is not a JSON object loads as an empty document: the defaults stand.
  BagInfo& empty = load(QJsonObject{});
  EXPECT_EQ(empty.to_json(), BagInfo(fresh->saves(), fresh->global, fresh->bus).to_json());
}

TEST_F(BagLoadTest, NumbersAsRealsSelectTheirKeys) {
  BagInfo& bag = load(QJsonObject{{"ad_icon", 3.0},
                                  {"watch_ad_give_lingshi", 3.0},
                                  {"ad_icon_to_lingshi_level", 4.6},
                                  {"fight_fuzhuan_info", QJsonObject{{"金气符", 2.9}, {"x", "y"}}}});
  EXPECT_EQ(bag.ad_icon, 3);
  EXPECT_EQ(bag.ad_icon_to_lingshi_level, 4);
  EXPECT_EQ(bag.fight_fuzhuan_info.value("金气符"), 2);
  EXPECT_FALSE(bag.fight_fuzhuan_info.contains("x"));
  tg.random.push(1);
  bag.add_ad_icon();
  // The level read as 3.0 has to form the key l3, whose stock goes from 0 to 1.
  EXPECT_EQ(bag.lingshi_not_open.value("l3"), 1);
  bag.ad_ico_duihuan_lingshi(2);
  // The reward above raised the coins from 3 to 4; 2 of them buy 2 stones of level 4, the
  // truncated 4.6.
  EXPECT_EQ(bag.lingshi_not_open.value("l4"), 2);
  EXPECT_EQ(keys_of(bag.lingshi_not_open), kLevelKeys);
}

}  // namespace
}  // namespace lingfu
