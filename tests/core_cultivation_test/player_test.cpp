/*
 * Tests the player's state in memory and on disk: filling the slots with opened stones, advancing
 * to the next realm's technique, and loading a save. The fill tests build a bag of opened stones
 * and a placed technique, then compare the slots stone by stone. The advance tests check that the
 * technique, the bag and the player are saved in agreement. The load tests damage one good player
 * document in several ways and open a second game over the same files, so what survives comes from
 * disk and not from the first game's objects.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "core/model/array_tool.h"
#include "cultivation_fixture.h"

namespace lingfu {
namespace {

using PlayerTest = CultivationTest;

struct AutoFillCase {
  const char* name;
  std::vector<int64_t> opened_levels;  // in unsealing order
  std::vector<int> in_use;             // indexes into the opened stones
  // With 0 the slots are filled from the front of the candidates, with 1 from their end.
  int use_lingshi_info;
  // Added to the slots the technique gives: 3 + 1 = 4 stones in the last case.
  int64_t extra_slots;
  std::vector<int> expect;  // indexes of the stones in use afterwards, in slot order
};

// Candidates are ordered by level, and by unsealing among equals. Levels {3, 1, 2, 1} give the
// indexes 1, 3, 2, 0. With three slots the front yields {1, 3, 2} and the end yields {3, 2, 0},
// still in candidate order. Stones already in use keep their slots, and new ones are appended
// after them.
TEST_F(PlayerTest, AutoFillTakesLowLevelsFirstInUnsealingOrder) {
  const std::vector<AutoFillCase> cases{
      {"lowest first", {3, 1, 2, 1}, {}, 0, 0, {1, 3, 2}},
      {"from the end keeps candidate order", {3, 1, 2, 1}, {}, 1, 0, {3, 2, 0}},
      {"fewer candidates than slots", {2, 1}, {}, 0, 0, {1, 0}},
      {"no candidates", {}, {}, 0, 0, {}},
      {"stones in use are no candidates", {1, 1, 1, 1}, {2}, 0, 0, {2, 0, 1}},
      {"full slots take nothing", {1, 1, 1, 1}, {3, 2, 1}, 0, 0, {3, 2, 1}},
      {"extra slots of the player", {1, 1, 1, 1, 1}, {}, 0, 1, {0, 1, 2, 3}},
  };
  for (const AutoFillCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;  // a clean game per case over the same fakes
    // Must be set before the reopen, which starts the game over this directory.
    tg.dir = dir.path();
    tg.game = tg.reopen();
    tg.confirm_clock();
    placed_gongfa(1, kHuang);  // 3 slots
    std::vector<LingshiPtr> stones;
    for (int64_t level : c.opened_levels) stones.push_back(opened_stone(level));
    for (int i : c.in_use) player().used_open_lingshi.push_back(stones[i]);
    game().global.use_lingshi_info = c.use_lingshi_info;
    player().player_has_lingshi_xishou_num = c.extra_slots;
    player().auto_use_lingshi = true;
    // Removes what the setup may have written, so that a player document found later was saved by
    // the fill itself.
    game().io.remove_event(PlayerInfo::kSavePath);

    player().set_load_lingshi();

    // Indexes become the stones themselves, so the comparison covers both identity and slot order.
    LingshiList expect;
    for (int i : c.expect) expect.push_back(stones[i]);
    EXPECT_EQ(player().used_open_lingshi, expect);
    // Written only when stones were added.
    EXPECT_EQ(saved(PlayerInfo::kSavePath).has_value(), c.expect.size() > c.in_use.size());
    // The game is dropped before the temporary directory is deleted at the end of the loop body.
    tg.game.reset();
  }
}

// Takes the conditions one at a time: the switch on without a technique, then a technique with the
// switch off, then both. The one opened stone goes into a slot only in the last state.
TEST_F(PlayerTest, AutoFillWaitsForTheSwitchAndATechnique) {
  tg.confirm_clock();
  LingshiPtr s = opened_stone(1);
  player().auto_use_lingshi = true;
  player().set_load_lingshi();  // no technique, no slots
  EXPECT_TRUE(player().used_open_lingshi.empty());

  player().auto_use_lingshi = false;
  placed_gongfa(1, kHuang);
  // Creating the tick fills the slots when the switch is on; here it is off, so the stone stays
  // out.
  XiulianTick t(game().player);
  EXPECT_TRUE(player().used_open_lingshi.empty());
  EXPECT_EQ(view_of(t).auto_fill_text, QStringLiteral("灵石自动填充：关闭"));
  EXPECT_TRUE(view_of(t).stone_empty_shown);
  EXPECT_EQ(view_of(t).supply_text, QStringLiteral("供量：0/s"));

  QSignalSpy strip(&t, &XiulianTick::lingshi_strip_changed);
  // The press alone fills the slot, refreshes the strip and saves the player; no tick runs in this
  // test.
  t._on_auto_add_lingshi_pressed();
  EXPECT_EQ(player().used_open_lingshi, LingshiList{s});
  EXPECT_EQ(view_of(t).auto_fill_text, QStringLiteral("灵石自动填充：开启"));
  EXPECT_FALSE(view_of(t).stone_empty_shown);
  EXPECT_EQ(view_of(t).supply_text, QStringLiteral("供量：1/s"));
  EXPECT_GE(strip.count(), 1);
  const QJsonObject doc = *saved(PlayerInfo::kSavePath);
  EXPECT_TRUE(doc.value("auto_use_lingshi").toBool());
  EXPECT_EQ(doc.value("used_open_lingshi").toArray(), QJsonArray{s->lingshi_save_name});
}

// Moves from a six-slot technique to a three-slot one with six stones in use. The three stones
// beyond the new limit stay in place, and the saved player document lists all six.
TEST_F(PlayerTest, RealmAdvanceKeepsSurplusStonesAndSavesEverything) {
  tg.confirm_clock();
  GongfaPtr first = placed_gongfa(1, kTian);  // 6 slots
  std::vector<LingshiPtr> stones;
  for (int i = 0; i < 8; ++i) stones.push_back(opened_stone(1));
  player().auto_use_lingshi = true;
  player().set_load_lingshi();
  ASSERT_EQ(player().used_open_lingshi.size(), 6u);
  // A technique that is still filling blocks the advance, so the first one has to be full here.
  fill(*first);

  GongfaPtr second = bought_gongfa(2, kHuang, 3);  // 3 slots
  XiulianTick t(game().player);
  // Attached after the setup, so the count of one belongs to the advance alone.
  QSignalSpy changed(&player(), &PlayerInfo::player_xiulian_gongfa_changed);
  ASSERT_TRUE(player().select_xiulian_gongfa(second));

  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(player().player_curr_level, 2);
  EXPECT_EQ(player().player_curr_gongfa, second);
  EXPECT_EQ(player().all_xiulian_gongfa.at(0), first);
  EXPECT_EQ(player().all_xiulian_gongfa.at(1), second);
  EXPECT_EQ(player().used_open_lingshi.size(), 6u);  // auto-fill only adds
  EXPECT_EQ(second->gongfa_site, QStringLiteral("xiulian"));
  // Selecting moves the technique: it now sits in the second realm and has left the bag. The saved
  // documents below must tell the same story, or a reload would not bring back this state.
  EXPECT_FALSE(game().bag.has_gongfa_info.contains(second->gongfa_save_name));
  EXPECT_EQ(player().player_curr_state, QStringLiteral("突破中"));
  EXPECT_TRUE(t.in_xiulian);

  EXPECT_EQ(saved(QStringLiteral("gongfa/") + second->gongfa_save_name)->value("gongfa_site").toString(),
            QStringLiteral("xiulian"));
  EXPECT_FALSE(
      saved(BagInfo::kSavePath)->value("has_gongfa_info").toArray().contains(second->gongfa_save_name));
  const QJsonObject doc = *saved(PlayerInfo::kSavePath);
  EXPECT_EQ(doc.value("player_curr_gongfa").toString(), second->gongfa_save_name);
  EXPECT_EQ(doc.value("all_xiulian_gongfa").toObject().value("筑基").toString(), second->gongfa_save_name);
  // A realm without a technique is written as null under its name.
  EXPECT_TRUE(doc.value("all_xiulian_gongfa").toObject().value("金丹").isNull());
  EXPECT_EQ(doc.value("used_open_lingshi").toArray().size(), 6);
}

// The next technique must be exactly one level up, and the current one must be full. The level-2
// technique is refused while the first is filling; once that is full, level 3 skips a realm and
// level 1 does not advance. A null technique is refused without a crash, and no refusal changes
// the player or the bag.
TEST_F(PlayerTest, RealmAdvanceRefusesWhatTheCardWouldNotOffer) {
  GongfaPtr first = placed_gongfa(1, kHuang);
  GongfaPtr skip = bought_gongfa(3, kHuang);
  GongfaPtr early = bought_gongfa(2, kHuang);
  GongfaPtr same_level = bought_gongfa(1, kHuang);
  EXPECT_FALSE(player().select_xiulian_gongfa(early));  // the current one is still filling
  fill(*first);
  EXPECT_FALSE(player().select_xiulian_gongfa(skip));
  EXPECT_FALSE(player().select_xiulian_gongfa(same_level));
  EXPECT_FALSE(player().select_xiulian_gongfa(nullptr));
  EXPECT_EQ(player().player_curr_level, 1);
  EXPECT_EQ(player().player_curr_gongfa, first);
  EXPECT_TRUE(game().bag.has_gongfa_info.contains(early->gongfa_save_name));

  // The last technique leads to 大罗; 圣人 is never reached.
  player().player_curr_level = 11;
  // Level 12 follows the 11 set by hand, and the technique in use is already full, so the advance
  // is accepted.
  GongfaPtr last = bought_gongfa(12, kHuang);
  ASSERT_TRUE(player().select_xiulian_gongfa(last));
  EXPECT_EQ(PlayerInfo::realm_name(player().player_curr_level), QStringLiteral("大罗"));
  fill(*last);
  EXPECT_FALSE(player().can_select_gongfa(*bought_gongfa(12, kHuang)));
}

// A document the game did not write: wrong types and ranges keep the defaults, names that are
// not the game's own or that point at nothing are dropped, and play goes on.
struct BadDocCase {
  const char* name;
  // Works on a copy of a good document, so whatever an edit leaves alone should still load.
  std::function<void(QJsonObject&)> edit;
  std::function<void(const PlayerInfo&)> check;
};

// The technique, stone and bag documents stay good throughout, so each loss seen in a check comes
// from the edited player document.
TEST_F(PlayerTest, LoadKeepsDefaultsAndDropsJunk) {
  tg.confirm_clock();
  GongfaPtr first = placed_gongfa(1, kHuang, 2);
  fill(*first);
  first->save_gongfa_info();
  GongfaPtr second = placed_gongfa(2, kXuan, 4);
  LingshiPtr a = opened_stone(1), b = opened_stone(2);
  player().used_open_lingshi = {a, b};
  player().player_used_lingqi = 40;
  player().save_player_info();
  game().bag.save_bag_info();
  const QJsonObject good = *saved(PlayerInfo::kSavePath);
  const QString n1 = first->gongfa_save_name, n2 = second->gongfa_save_name;

  // The second game builds its own stone objects, so stones are compared by save name and not by
  // pointer.
  auto names_of = [](const LingshiList& l) {
    QStringList out;
    for (const LingshiPtr& s : l) out.append(s->lingshi_save_name);
    return out;
  };
  // Positions count from zero: a level-1 technique sits at 0, under 练气.
  auto realm = [](const PlayerInfo& p, int pos) { return p.all_xiulian_gongfa.at(pos); };

  const std::vector<BadDocCase> cases{
      {"empty document keeps every default", [](QJsonObject& d) { d = QJsonObject{}; },
       [](const PlayerInfo& p) {
         EXPECT_EQ(p.player_curr_level, 0);
         EXPECT_FALSE(p.player_curr_gongfa);
         EXPECT_EQ(p.player_curr_state, QStringLiteral("正在修炼"));
         EXPECT_EQ(p.playe_curr_pl_num, 100);
         EXPECT_EQ(p.playe_max_pl_num, 100);
         EXPECT_TRUE(p.used_open_lingshi.empty());
         EXPECT_EQ(p.player_used_lingqi, 0);
         EXPECT_FALSE(p.auto_use_lingshi);
         // The realm list keeps its 13 places even when none is filled.
         EXPECT_EQ(p.all_xiulian_gongfa.size(), 13u);
       }},
      {"wrong types",
       [](QJsonObject& d) {
         // Nothing is converted between types: the text "2" is not read as 2, true is not read as
         // 1, and the number 1 does not switch auto-fill on.
         d["player_curr_level"] = "2";
         d["player_curr_gongfa"] = 17;
         d["player_curr_state"] = QJsonArray{};
         d["playe_curr_pl_num"] = true;
         d["all_xiulian_gongfa"] = QJsonArray{"1", "2"};
         d["used_open_lingshi"] = QJsonObject{{"x", "1"}};
         d["player_used_lingqi"] = "40";
         d["auto_use_lingshi"] = 1;
       },
       [&](const PlayerInfo& p) {
         EXPECT_EQ(p.player_curr_level, 0);
         EXPECT_FALSE(p.player_curr_gongfa);
         EXPECT_EQ(p.player_curr_state, QStringLiteral("正在修炼"));
         EXPECT_EQ(p.playe_curr_pl_num, 100);
         EXPECT_FALSE(realm(p, 0));
         EXPECT_TRUE(p.used_open_lingshi.empty());
         EXPECT_EQ(p.player_used_lingqi, 0);
         EXPECT_FALSE(p.auto_use_lingshi);
       }},
      {"reals are truncated",
       [](QJsonObject& d) {
         d["player_curr_level"] = 2.9;
         d["playe_curr_pl_num"] = 55.7;
         d["player_used_lingqi"] = 12.5;
       },
       [&](const PlayerInfo& p) {
         // The fraction is cut off, not rounded: 2.9 gives 2 and 55.7 gives 55.
         EXPECT_EQ(p.player_curr_level, 2);
         EXPECT_EQ(p.playe_curr_pl_num, 55);
         EXPECT_EQ(p.player_used_lingqi, 12);
         EXPECT_EQ(p.player_curr_gongfa, realm(p, 1));  // the same object in both places
         EXPECT_EQ(p.player_curr_gongfa->gongfa_save_name, n2);
         EXPECT_EQ(realm(p, 0)->gongfa_save_name, n1);
         EXPECT_EQ(names_of(p.used_open_lingshi), names_of({a, b}));
       }},
      {"out of range",
       [](QJsonObject& d) {
         d["player_curr_level"] = 40;
         d["player_pl_state"] = 7;
         d["playe_max_pl_num"] = 0;
         d["playe_curr_pl_num"] = -5;
         d["player_has_lingshi_xishou_num"] = -3;
         d["player_used_lingqi"] = -9;
       },
       [](const PlayerInfo& p) {
         // A level of 40 falls back to 0; it is not lowered to the highest realm.
         EXPECT_EQ(p.player_curr_level, 0);
         EXPECT_EQ(p.player_pl_state, 0);
         EXPECT_EQ(p.playe_max_pl_num, 100);
         // Raised to the lower bound instead of reset, since the default would be 100.
         EXPECT_EQ(p.playe_curr_pl_num, 0);
         EXPECT_EQ(p.player_has_lingshi_xishou_num, 0);
         EXPECT_EQ(p.player_used_lingqi, 0);
       }},
      {"unknown names point at nothing",
       [&](QJsonObject& d) {
         d["player_curr_gongfa"] = "123";
         // toObject returns a copy, so the changed realms have to be put back into the document.
         QJsonObject realms = d["all_xiulian_gongfa"].toObject();
         realms["练气"] = "456";
         d["all_xiulian_gongfa"] = realms;
         // An unknown name is dropped and a repeated one is taken once, which leaves b alone.
         // Stone a is still opened but no longer named, so it is not in use.
         d["used_open_lingshi"] = QJsonArray{"789", b->lingshi_save_name, b->lingshi_save_name};
       },
       [&](const PlayerInfo& p) {
         EXPECT_FALSE(p.player_curr_gongfa);
         EXPECT_FALSE(realm(p, 0));
         EXPECT_EQ(realm(p, 1)->gongfa_save_name, n2);  // loaded from its own file
         EXPECT_EQ(names_of(p.used_open_lingshi), names_of({b}));
       }},
      {"names that are not the game's own",
       [&](QJsonObject& d) {
         // Save names are joined to a directory to form a path, so this one would lead out of
         // gongfa/.
         d["player_curr_gongfa"] = "../../global";
         QJsonObject realms = d["all_xiulian_gongfa"].toObject();
         realms["筑基"] = "abc";
         realms["金丹"] = n1;  // one technique cannot fill two realms
         realms["元婴"] = "-1";
         d["all_xiulian_gongfa"] = realms;
         // Names must match exactly: a directory prefix or a leading space is not stripped, and a
         // number is not turned into text.
         d["used_open_lingshi"] =
             QJsonArray{"lingshi/" + a->lingshi_save_name, " " + b->lingshi_save_name, 5};
       },
       [&](const PlayerInfo& p) {
         EXPECT_FALSE(p.player_curr_gongfa);
         // The realm met first keeps the technique, so n1 stays at position 0 and its repeat under
         // 金丹 is dropped.
         EXPECT_EQ(realm(p, 0)->gongfa_save_name, n1);
         for (int pos = 1; pos < 13; ++pos) EXPECT_FALSE(realm(p, pos)) << pos;
         EXPECT_TRUE(p.used_open_lingshi.empty());
       }},
  };

  for (const BadDocCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the edits from adding up.
    QJsonObject doc = good;
    c.edit(doc);
    game().io.save_event(doc, PlayerInfo::kSavePath);
    std::unique_ptr<Game> g2 = tg.reopen();
    // The save time is confirmed before the load, the same order a start of play follows.
    g2->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
    // Connected before the load because the signal is raised during it. Even a document with
    // nothing usable in it is announced once.
    QSignalSpy loaded(&g2->player, &PlayerInfo::player_info_changed);
    g2->global.load_game_info();
    EXPECT_EQ(loaded.count(), 1);
    c.check(g2->player);
    // Play goes on with whatever was kept.
    XiulianTick t(g2->player);
    // Several cases leave no current technique or no stones, and the tick has to cope with that
    // too.
    for (int i = 0; i < 3; ++i) t.tick();
    EXPECT_GE(g2->player.player_used_lingqi, 0);
  }
  // Nothing was written outside the game's own save directories.
  QStringList dirs;
  for (const QFileInfo& fi : QDir(tg.dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
    dirs.append(fi.fileName());
  dirs.sort();
  // (backups/ holds the generations each start keeps of what was there.)
  EXPECT_EQ(dirs, QStringList({"auto_load_gs", "backups", "gongfa", "lingshi"}));
}

// A missing document differs from an empty one: both keep the defaults, but the missing one raises
// no signal.
TEST_F(PlayerTest, MissingFileKeepsDefaultsWithoutSignal) {
  tg.confirm_clock();
  QSignalSpy loaded(&player(), &PlayerInfo::player_info_changed);
  player().load_player_info();
  EXPECT_EQ(loaded.count(), 0);
  EXPECT_EQ(player().player_curr_level, 0);
}

// The result follows the order of the names, not of unsealing: c, "999", a, c gives {c, a}. The
// unknown name is skipped and the second c is ignored.
TEST_F(PlayerTest, StonesInUseAreFoundAmongTheOpenedOnes) {
  LingshiPtr a = opened_stone(1), b = opened_stone(3), c = opened_stone(2);
  const LingshiList found = Array_tool::set_player_on_game_load(
      game().bag.lingshi_has_open, {c->lingshi_save_name, "999", a->lingshi_save_name, c->lingshi_save_name});
  EXPECT_EQ(found, (LingshiList{c, a}));
}

}  // namespace
}  // namespace lingfu
