// Documents the game never writes, each loaded and then played for a few ticks: every number
// is refused or held within its limit, and nothing that follows overflows (the sanitizer build
// fails on any undefined behaviour).
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <functional>

#include "core/model/gongfa.h"
#include "core/flow/xiulian_tick.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;
// 2^53, written 9007199254740992 in the documents below. JSON numbers are read as doubles, which
// hold every integer exactly up to this value, so amounts are held here and not at the int64
// limit.
constexpr int64_t kMax = json_fields::kMaxExact;

// A player cultivating technique "100" (level 1, past its breakthrough) with stones "200" to
// "202" in use. Each case replaces or adds documents.
const std::vector<std::pair<const char*, const char*>> kWorld{
    {"auto_load_gs/player_info",
     R"({"player_curr_level":1,"player_curr_gongfa":"100","all_xiulian_gongfa":{"练气":"100"},
         "used_open_lingshi":["200","201","202"],"playe_curr_pl_num":100,"playe_max_pl_num":100})"},
    {"auto_load_gs/bag_info", R"({"lingshi_has_open":["200","201","202"]})"},
    {"gongfa/100",
     R"({"gongfa_level":1,"base_total_num":1700,"xiulian_xishoulv":53,"huifu_xishoulv":63,"tupo_xishoulv":55,
         "gongfa_xishou_weizhi_num":3,"gongfa_tupo_time":110,"gongfa_tupo_time_used":110,
         "gongfa_curr_total_num":0,"gongfa_site":"xiulian"})"},
    {"lingshi/200", R"({"lingshi_level":1,"lingshi_curr_lingqi":80,"lingshi_give_lingqi":1})"},
    {"lingshi/201", R"({"lingshi_level":1,"lingshi_curr_lingqi":80,"lingshi_give_lingqi":1})"},
    {"lingshi/202", R"({"lingshi_level":1,"lingshi_curr_lingqi":80,"lingshi_give_lingqi":1})"},
};

// The documents are written after kWorld's under the same paths and replace them whole: a field
// that a case leaves out is missing on load, not taken from kWorld.
struct Case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> docs;  // over the world
  std::function<void(Game&)> check;                       // after the load and five ticks
};

// Null when the player has no technique to cultivate, so the checks assert it before reading
// through it.
GongfaPtr current(Game& g) { return g.player.player_curr_gongfa; }

const std::vector<Case>& cases() {
  // Built on the first call, so the list is complete whenever the test registration asks for its
  // size.
  static const std::vector<Case> all{
      {"ad coins past int64 keep the default, and a reward adds to it",
       {{"auto_load_gs/bag_info", R"({"ad_icon":1e19})"}},
       [](Game& g) {
         // 1e19 is more than int64 can hold (about 9.2e18), so converting it first and checking
         // afterwards would be too late. The default of 5 stays, and the reward makes it 6.
         EXPECT_EQ(g.bag.ad_icon, 5);
         g.bag.add_ad_icon();
         EXPECT_EQ(g.bag.ad_icon, 6);
       }},
      {"ad coins at the bound stay there",
       {{"auto_load_gs/bag_info",
         R"({"ad_icon":9007199254740992,"lingshi_not_open":{"l1":9007199254740992}})"}},
       [](Game& g) {
         // Both counts start at the bound, so a further coin or stone has to be held there and not
         // added past it.
         g.bag.add_ad_icon();
         g.bag.ad_ico_duihuan_lingshi(0);
         g.bag.change_lingshi_to(2, 1);
         EXPECT_EQ(g.bag.ad_icon, kMax);
         EXPECT_EQ(g.bag.lingshi_not_open["l1"], kMax);
       }},
      {"stone counts below 0 or past the bound, and levels out of reach",
       {{"auto_load_gs/bag_info",
         R"({"lingshi_not_open":{"l1":-5,"l2":1e300,"l3":7},"has_jielingfu":{"l1":1e17},
             "ad_icon_to_lingshi_level":40,"watch_ad_give_lingshi":-1,"open_new_fuzhuan_need_ad_num":1e9,
             "can_watch_ad_times":1e12,"zhiju_l1":{"paper":-1},"zhiju_pen":{"l1":[1e19,-3,500]},
             "fight_fuzhuan_info":{"a":1e30,"b":2}})"}},
       [](Game& g) {
         // Entries of one map are judged one by one: -5 and 1e300 fall back to the default of 100
         // while the 7 beside them is kept.
         EXPECT_EQ(g.bag.lingshi_not_open["l1"], 100);
         EXPECT_EQ(g.bag.lingshi_not_open["l2"], 100);
         EXPECT_EQ(g.bag.lingshi_not_open["l3"], 7);
         EXPECT_EQ(g.bag.has_jielingfu["l1"], 0);
         EXPECT_EQ(g.bag.ad_icon_to_lingshi_level, 1);
         EXPECT_EQ(g.bag.watch_ad_give_lingshi, 1);
         EXPECT_EQ(g.bag.open_new_fuzhuan_need_ad_num, 1);
         EXPECT_EQ(g.bag.can_watch_ad_times, 30);
         EXPECT_EQ(g.bag.zhiju_l1["paper"], 0);
         // In a list a refused number is dropped, not replaced by a default: 1e19 and -3 go, and
         // 500 is left as the only element.
         EXPECT_EQ(g.bag.zhiju_pen["l1"], std::vector<int64_t>{500});
         // A talisman has no default stock, so the entry with the refused count is not there at
         // all.
         EXPECT_FALSE(g.bag.fight_fuzhuan_info.contains("a"));
         EXPECT_EQ(g.bag.fight_fuzhuan_info["b"], 2);
       }},
      {"a technique's added capacity past int64 is refused",
       {{"gongfa/100",
         R"({"gongfa_level":1,"added_total_num":1e19,"base_total_num":1700,"xiulian_xishoulv":53,
                           "gongfa_tupo_time":110,"gongfa_tupo_time_used":110})"}},
       [](Game& g) {
         ASSERT_TRUE(current(g));
         EXPECT_EQ(current(g)->added_total_num, 0);
         // Base plus added capacity: with the added part refused this is 1700 + 0. The technique
         // stays usable, and the ticks still put energy into it.
         EXPECT_EQ(current(g)->gongfa_main_total_num, 1700);
         EXPECT_GT(current(g)->gongfa_curr_total_num, 0);
       }},
      {"a technique at the bound in every amount, with rates and slots out of reach",
       {{"gongfa/100",
         R"({"gongfa_level":99,"base_total_num":9007199254740992,"added_total_num":9007199254740992,
             "xiulian_xishoulv":1e6,"tupo_xishoulv":100,"huifu_xishoulv":-4,"gongfa_xishou_weizhi_num":1e15,
             "gongfa_tupo_time":1e18,"gongfa_tupo_time_used":-1})"}},
       [](Game& g) {
         // Level 99 is no technique: the player has none to cultivate.
         EXPECT_FALSE(current(g));
       }},
      {"breakthrough at the bound stays there",
       {{"gongfa/100",
         R"({"gongfa_level":1,"base_total_num":9007199254740992,"added_total_num":9007199254740000,
             "tupo_xishoulv":100,"gongfa_xishou_weizhi_num":6,"gongfa_tupo_time":1000})"},
        {"lingshi/200",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":9007199254740992,"lingshi_give_lingqi":9007199254740992})"},
        {"lingshi/201",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":9007199254740992,"lingshi_give_lingqi":9007199254740991})"}},
       [](Game& g) {
         ASSERT_TRUE(current(g));
         // The added capacity starts 992 below the bound and the stones offer far more than that,
         // so it stops exactly at the bound. The total, with the base already at the bound, is
         // held there too instead of becoming the sum of both.
         EXPECT_EQ(current(g)->added_total_num, kMax);
         EXPECT_EQ(current(g)->gongfa_main_total_num, kMax);
         EXPECT_EQ(current(g)->gongfa_xishou_weizhi_num, 6);
         // One for each of the five ticks. The document gives no time used, so counting starts at
         // 0, and with 1000 needed the breakthrough is still running.
         EXPECT_EQ(current(g)->gongfa_tupo_time_used, 5);
       }},
      {"a stone's remainder past the bound is refused, and a few ticks spend it",
       {{"lingshi/200", R"({"lingshi_level":1,"lingshi_curr_lingqi":9e18,"lingshi_give_lingqi":1})"}},
       [](Game& g) {
         // 9e18 would fit in an int64 but lies past kMax, which is the limit that counts. The
         // stone is then gone from the bag and from the player's stones in use, leaving 201 and
         // 202.
         EXPECT_FALSE(g.bag.find_open_lingshi("200"));
         EXPECT_EQ(g.player.used_open_lingshi.size(), 2u);
       }},
      {"stones that each give the bound: the tick's sum stays within it",
       {{"lingshi/200",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":9007199254740992,"lingshi_give_lingqi":9007199254740000})"},
        {"lingshi/201",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":9007199254740992,"lingshi_give_lingqi":9007199254740000})"},
        {"lingshi/202",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":1e300,"lingshi_give_lingqi":-7,"lingshi_tier":9})"}},
       [](Game& g) {
         ASSERT_TRUE(current(g));
         // Two stones each offer nearly 2^53 a tick, yet the technique takes only what its
         // capacity of 1700 has room for.
         EXPECT_EQ(current(g)->gongfa_curr_total_num, 1700);  // full after one tick
         EXPECT_EQ(g.player.get_max_lingqi(), 1700);
       }},
      {"a recovery from the bound",
       {{"auto_load_gs/player_info",
         R"({"player_curr_level":1,"player_curr_gongfa":"100","all_xiulian_gongfa":{"练气":"100"},
             "used_open_lingshi":["200"],"player_used_lingqi":9007199254740992})"},
        {"lingshi/200",
         R"({"lingshi_level":9,"lingshi_curr_lingqi":9007199254740992,"lingshi_give_lingqi":9007199254740000})"}},
       [](Game& g) { EXPECT_LT(g.player.player_used_lingqi, kMax); }},
      {"used energy, fatigue and slots past their limits",
       {{"auto_load_gs/player_info",
         R"({"player_curr_level":1e300,"player_curr_gongfa":"100","player_used_lingqi":1e300,
             "playe_max_pl_num":-1,"playe_curr_pl_num":1e19,"player_pl_state":7,
             "player_has_lingshi_xishou_num":1e15})"}},
       [](Game& g) {
         // Unusable values fall back field by field, so one bad number does not cost the player
         // the rest of the document.
         EXPECT_EQ(g.player.player_curr_level, 0);
         EXPECT_EQ(g.player.player_used_lingqi, 0);
         EXPECT_EQ(g.player.playe_max_pl_num, 100);
         EXPECT_EQ(g.player.player_has_lingshi_xishou_num, 0);
       }},
      {"a shop level of 40 never reaches the capacity formula",
       {{"auto_load_gs/shop_info",
         R"({"curr_gongfa_level":40,"curr_has_book_size":1e15,"books_in_shop":["1"]})"}},
       [](Game& g) {
         // The level is refused on load and becomes 1, so the book listed below is built at level
         // 1 and not at 40.
         EXPECT_EQ(g.shop.curr_gongfa_level, 1);
         EXPECT_EQ(g.shop.curr_has_book_size, 1);
         const ShopGongfaDetail d = g.shop.reload_shop_gongfa_has_info();
         ASSERT_EQ(d.gongfa_all.size(), 1u);
         EXPECT_EQ(d.gongfa_all[0]->gongfa_level, 1);
         // And the formula itself holds at any level.
         EXPECT_EQ(Gongfa::base_capacity(40, 1.5), kMax);
         // The result stops at kMax even for a level of 2^62, so a caller that passes an unchecked
         // level gets a capped capacity and no overflow.
         EXPECT_EQ(Gongfa::base_capacity(int64_t{1} << 62, 1.5), kMax);
       }},
      {"a shelf never lists more places than can be opened",
       {{"auto_load_gs/shop_info", R"({"books_in_shop":["1","2","3","4","5","6","7","8","9","10","11"]})"}},
       [](Game& g) { EXPECT_EQ(g.shop.books_in_shop.size(), 9); }},
      {"offline time and the last save past any time",
       {{"auto_load_gs/global", R"({"lixianshichang":1e300,"last_save_time":-1e300})"}},
       [](Game& g) {
         EXPECT_EQ(g.global.lixianshichang, 0);
         // With the refused time read as 0 there is nothing to convert, and the stones stay at
         // their default of 100.
         g.bag.duihuan_lixian_jiangli();
         EXPECT_EQ(g.bag.lingshi_not_open["l1"], 100);
       }},
      {"offline time at the bound converts",
       {{"auto_load_gs/global", R"({"lixianshichang":9007199254740992})"}},
       [](Game& g) {
         g.bag.duihuan_lixian_jiangli();
         // One stone for every 180 of offline time: 9007199254740992 / 180 gives 50039995859672
         // stones on top of the default 100, and the remainder of 32 stays as offline time for a
         // later conversion.
         EXPECT_EQ(g.bag.lingshi_not_open["l1"], 100 + kMax / 180);
         EXPECT_EQ(g.global.lixianshichang, static_cast<double>(kMax % 180));
       }},
      {"made talismans past the bound hold nothing",
       {{"auto_load_gs/fuzhuan_data",
         R"({"金气符":[{"fuzhuan_has_num":1e19,"fuzhuan_level_num":1e19},{"fuzhuan_has_num":9007199254740992}]})"}},
       [](Game& g) {
         const MadeFuzhuanList* list = g.fuzhuan_store.get_all_maked_fuzhuan_by_name("金气符");
         ASSERT_TRUE(list);
         ASSERT_EQ(list->size(), 2u);
         // The first record's count is refused and its level number falls back to 4, but the
         // record itself stays in the list, so positions do not shift.
         EXPECT_EQ((*list)[0]->fuzhuan_has_num, 0);
         EXPECT_EQ((*list)[0]->fuzhuan_level_num, 4);
         // The second record is already at the bound, so adding 5 changes nothing, and the total
         // over both records is 0 + kMax.
         g.fuzhuan_store.change_fuzhuan_num((*list)[1], 5);
         EXPECT_EQ(g.fuzhuan_store.get_fuzhuan_total_has_num_by_name("金气符"), kMax);
       }},
  };
  return all;
}

// The parameter is an index into cases(), so a failing instance shows only a number; the trace set
// in the test adds the case's name.
class HostileDocument : public ::testing::TestWithParam<std::size_t> {};

// Writes the documents through one game, then loads them in a second one opened on the same
// storage, so the values pass through the real load path. The checks see the state after five
// ticks, not straight after loading.
TEST_P(HostileDocument, LoadsWithinItsLimitsAndPlays) {
  const Case& c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  TestGame tg;
  tg.confirm_clock();
  auto write = [&](const char* path, const char* text) {
    QJsonParseError err{};
    const QJsonDocument d = QJsonDocument::fromJson(text, &err);
    // A typing mistake in a document would otherwise leave an empty object, and the case would
    // then test defaults instead of its own values.
    ASSERT_EQ(err.error, QJsonParseError::NoError) << path;
    tg.game->io.save_event(d.object(), path);
  };
  for (const auto& [path, text] : kWorld) write(path, text);
  // Has to come after the kWorld loop, because the later write under a path is the one that gets
  // loaded.
  for (const auto& [path, text] : c.docs) write(path, text);

  auto game = tg.reopen();
  game->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
  game->global.load_game_info();
  XiulianTick tick(game->player);
  // The checks rely on this count: the breakthrough case expects exactly 5 time units used.
  for (int i = 0; i < 5; ++i) tick.tick();
  c.check(*game);
}

// The end of the range is excluded, so the indices run from 0 to size - 1, and a case added to the
// list is run without any change here.
INSTANTIATE_TEST_SUITE_P(, HostileDocument, ::testing::Range<std::size_t>(0, cases().size()));

}  // namespace
}  // namespace lingfu
