#include "core/model/gongfa.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>

#include "core/game.h"
#include "core/model/lingshi.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

class GongfaTest : public ::testing::Test {
 protected:
  void SetUp() override { tg.confirm_clock(); }
  Game& game() { return *tg.game; }
  // The file of a save name, once the turn's saves have reached the disk.
  QString file_of(const QString& name) {
    game().io.flush();
    return game().io.file_for(QStringLiteral("gongfa/") + name);
  }

  // A technique in cultivation with the given rates, as if loaded.
  Gongfa in_cultivation(int64_t tupo_rate, int64_t xiulian_rate, int64_t tupo_left, int64_t curr,
                        int64_t cap) {
    Gongfa g(game().saves());
    g.gongfa_level = 1;
    g.tupo_xishoulv = tupo_rate;
    g.xiulian_xishoulv = xiulian_rate;
    g.gongfa_tupo_time = 110;
    g.gongfa_tupo_time_used = 110 - tupo_left;
    g.base_total_num = cap;
    g.gongfa_main_total_num = cap;
    g.gongfa_curr_total_num = curr;
    return g;
  }

  TestGame tg;
};

TEST_F(GongfaTest, GradeFollowsTheDrawAtEveryBound) {
  struct Case {
    int64_t draw;
    const char* grade;
    int64_t xiulian, huifu, tupo, slot_count, tupo_time;
  };
  const Case cases[] = {
      {0, "黄", 53, 63, 55, 3, 110},   {380, "黄", 53, 63, 55, 3, 110}, {381, "玄", 64, 74, 67, 4, 120},
      {450, "玄", 64, 74, 67, 4, 120}, {451, "地", 75, 85, 79, 5, 130}, {495, "地", 75, 85, 79, 5, 130},
      {496, "天", 86, 96, 90, 6, 140}, {500, "天", 86, 96, 90, 6, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    tg.random.push(c.draw);
    tg.random.push(3);  // 火
    Gongfa g(game().saves());
    g.create_gongfa_by_level(5);
    EXPECT_EQ(g.gongfa_name, QString::fromUtf8(c.grade) + QStringLiteral("火决"));
    EXPECT_EQ(g.gongfa_attr, QStringLiteral("火"));
    EXPECT_EQ(g.xiulian_xishoulv, c.xiulian);
    EXPECT_EQ(g.huifu_xishoulv, c.huifu);
    EXPECT_EQ(g.tupo_xishoulv, c.tupo);
    EXPECT_EQ(g.gongfa_xishou_weizhi_num, c.slot_count);
    EXPECT_EQ(g.gongfa_tupo_time, c.tupo_time);
    EXPECT_EQ(g.fight_info, QStringLiteral("获得%1层火属性亲和").arg(c.slot_count - 2));
    EXPECT_EQ(g.gongfa_site, QStringLiteral("shop"));
  }
  // Grade from 0..500, element from all eleven, name suffix from 1..10000.
  ASSERT_GE(tg.random.asked.size(), 3u);
  EXPECT_EQ(tg.random.asked[0], (std::pair<int64_t, int64_t>{0, 500}));
  EXPECT_EQ(tg.random.asked[1], (std::pair<int64_t, int64_t>{0, 10}));
  EXPECT_EQ(tg.random.asked[2], (std::pair<int64_t, int64_t>{1, 10000}));
}

TEST_F(GongfaTest, BaseCapacityAndNameByLevel) {
  struct Case {
    int64_t level, draw, element;
    const char* name;
    int64_t base;
  };
  const Case cases[] = {
      {1, 0, 0, "黄金咒", 1607},  // 1600 + half of 12^1.1
      {2, 400, 1, "玄木书", 2629},
      {4, 460, 2, "地水法", 31485},
      {9, 500, 10, "天灭典", 9922959717},  // past the 32-bit range
      {12, 500, 9, "天生道", 17146849531103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tg.random.push(c.draw);
    tg.random.push(c.element);
    Gongfa g(game().saves());
    g.create_gongfa_by_level(c.level);
    EXPECT_EQ(g.gongfa_name, QString::fromUtf8(c.name));
    EXPECT_EQ(g.base_total_num, c.base);
    // Capacity stays uncomputed until the record is loaded or breaks through.
    EXPECT_EQ(g.gongfa_main_total_num, 0);
  }
}

TEST_F(GongfaTest, SaveNameIsTimePlusLevelPlusDrawAndNeverReplacesAFile) {
  const int64_t ms = static_cast<int64_t>(tg.clock.now_unix() * 1000.0);
  tg.random = testing::ScriptedRandom({0, 0, 42});
  Gongfa a(game().saves());
  a.create_gongfa_by_level(3);
  EXPECT_EQ(a.gongfa_save_name, QString::number(ms + 3 + 42));
  EXPECT_TRUE(QFileInfo::exists(file_of(a.gongfa_save_name)));

  // Same millisecond, level and draw: the next free number is taken instead.
  tg.random = testing::ScriptedRandom({0, 0, 42});
  Gongfa b(game().saves());
  b.create_gongfa_by_level(3);
  EXPECT_EQ(b.gongfa_save_name, QString::number(ms + 3 + 43));

  // A name stays taken after the run that wrote it, and while saving is closed.
  auto reopened = tg.reopen();
  tg.random = testing::ScriptedRandom({0, 0, 42});
  Gongfa c(reopened->saves());
  c.create_gongfa_by_level(3);
  Gongfa d(reopened->saves());
  tg.random = testing::ScriptedRandom({0, 0, 42});
  d.create_gongfa_by_level(3);
  EXPECT_EQ(c.gongfa_save_name, QString::number(ms + 3 + 44));
  EXPECT_EQ(d.gongfa_save_name, QString::number(ms + 3 + 45));

  // The name never changes once given.
  const QString before = a.gongfa_save_name;
  a.save_gongfa_info();
  EXPECT_EQ(a.gongfa_save_name, before);
}

TEST_F(GongfaTest, RoundTripThroughAReopenedGame) {
  tg.random = testing::ScriptedRandom({451, 6, 7});
  Gongfa g(game().saves());
  g.create_gongfa_by_level(2);
  g.gongfa_name_changed = QStringLiteral("自创心法");
  g.gongfa_site = QStringLiteral("bag");
  g.save_gongfa_info();

  auto again = tg.reopen();
  Gongfa back(again->saves());
  back.load_gongfa_info(g.gongfa_save_name);
  // Loading fills the capacity that generation left at 0.
  g.gongfa_main_total_num = g.base_total_num + g.added_total_num;
  EXPECT_EQ(back.to_json(), g.to_json());
  EXPECT_EQ(back.get_gongfa_main_name(), QStringLiteral("自创心法"));

  back.gongfa_name_changed.clear();
  EXPECT_EQ(back.get_gongfa_main_name(), QStringLiteral("地雷书"));

  again->io.set_saving_open(true);  // removals wait for an open gate, like writes
  back.remove_gongfa_file(g.gongfa_save_name);
  again->io.flush();
  EXPECT_FALSE(QFileInfo::exists(file_of(g.gongfa_save_name)));
  EXPECT_EQ(back.gongfa_level, 2);  // the record that deletes is untouched
}

TEST_F(GongfaTest, LoadOfBadFilesAndNames) {
  // Numbers as reals are truncated, wrong types keep the default, a stored capacity stays.
  QJsonObject doc{{"gongfa_level", 3.9},          {"gongfa_name", "玄金术"},   {"gongfa_attr", 7},
                  {"base_total_num", 5000.7},     {"added_total_num", "lots"}, {"gongfa_tupo_time", 120.0},
                  {"gongfa_main_total_num", 0.4}, {"gongfa_save_name", "999"}};
  game().io.save_event(doc, "gongfa/12345");
  Gongfa g(game().saves());
  g.load_gongfa_info("12345");
  EXPECT_EQ(g.gongfa_level, 3);
  EXPECT_EQ(g.gongfa_name, QStringLiteral("玄金术"));
  EXPECT_EQ(g.gongfa_attr, QString());
  EXPECT_EQ(g.base_total_num, 5000);
  EXPECT_EQ(g.added_total_num, 0);
  EXPECT_EQ(g.gongfa_tupo_time, 120);
  EXPECT_EQ(g.gongfa_main_total_num, 5000);                // 0.4 is 0: computed from base plus added
  EXPECT_EQ(g.gongfa_save_name, QStringLiteral("12345"));  // the file's own copy is not read

  // No file, or a name that is not one of ours: an empty record, nothing touched on disk.
  for (const char* name : {"777", "", "../auto_load_gs/bag_info", "12a", "１２"}) {
    SCOPED_TRACE(name);
    Gongfa empty(game().saves());
    empty.load_gongfa_info(QString::fromUtf8(name));
    EXPECT_EQ(empty.gongfa_level, 0);
    EXPECT_EQ(empty.gongfa_tupo_time, 100);
  }
  game().io.save_event(QJsonObject{{"x", 1}}, "auto_load_gs/bag_info");
  Gongfa(game().saves()).remove_gongfa_file("../auto_load_gs/bag_info");
  EXPECT_TRUE(game().io.load_event("auto_load_gs/bag_info").has_value());
}

TEST_F(GongfaTest, TickBreaksThroughThenCultivatesThenStops) {
  // 黄 and 天 with no stones: 5 energy a tick.
  struct Case {
    int64_t tupo_rate, xiulian_rate, tupo_gain, xiulian_gain;
  };
  for (const Case& c : {Case{55, 53, 2, 2}, Case{90, 86, 4, 4}}) {
    SCOPED_TRACE(c.tupo_rate);
    LingshiList none;
    Gongfa g = in_cultivation(c.tupo_rate, c.xiulian_rate, 2, 0, 1000);
    EXPECT_TRUE(g.start_xiulian(none));
    EXPECT_EQ(g.added_total_num, c.tupo_gain);
    EXPECT_EQ(g.gongfa_main_total_num, 1000 + c.tupo_gain);
    EXPECT_EQ(g.gongfa_curr_total_num, 0);  // breakthrough leaves the amount alone
    EXPECT_EQ(g.gongfa_tupo_time_used, 109);
    g.start_xiulian(none);
    EXPECT_EQ(g.gongfa_tupo_time_used, 110);
    g.start_xiulian(none);  // now cultivating
    EXPECT_EQ(g.gongfa_tupo_time_used, 110);
    EXPECT_EQ(g.gongfa_curr_total_num, c.xiulian_gain);
    EXPECT_EQ(g.added_total_num, 2 * c.tupo_gain);
  }

  // The counter advances even when the gain truncates to nothing.
  LingshiList none;
  Gongfa slow = in_cultivation(10, 53, 1, 0, 1000);
  slow.start_xiulian(none);
  EXPECT_EQ(slow.added_total_num, 0);
  EXPECT_EQ(slow.gongfa_tupo_time_used, 110);

  // A tick that would overfill stops at capacity; the next draws and writes nothing.
  Gongfa full = in_cultivation(55, 53, 0, 999, 1000);
  full.save_gongfa_info();
  auto stone = std::make_shared<Lingshi>(game().saves(), 1);
  stone->lingshi_curr_lingqi = 50;
  stone->lingshi_give_lingqi = 10;
  LingshiList in_use{stone};
  EXPECT_TRUE(full.start_xiulian(in_use));
  EXPECT_EQ(full.gongfa_curr_total_num, 1000);
  EXPECT_EQ(stone->lingshi_curr_lingqi, 40);
  game().io.remove_event(QStringLiteral("gongfa/") + full.gongfa_save_name);
  EXPECT_FALSE(full.start_xiulian(in_use));
  EXPECT_EQ(stone->lingshi_curr_lingqi, 40);
  EXPECT_FALSE(QFileInfo::exists(file_of(full.gongfa_save_name)));
}

TEST_F(GongfaTest, TickDrawsOnceFromEveryStoneInUse) {
  // The first stone gives its last 3 and is spent; the ones after it still give this tick.
  auto make = [&](int64_t curr, int64_t give) {
    auto s = std::make_shared<Lingshi>(game().saves(), 2);
    s->lingshi_curr_lingqi = curr;
    s->lingshi_give_lingqi = give;
    s->save_lingshi_info();
    game().bag.lingshi_has_open.push_back(s);
    return s;
  };
  auto dry = make(3, 3);
  auto second = make(100, 6);
  auto third = make(100, 7);
  LingshiList in_use{dry, second, third};
  Gongfa g = in_cultivation(55, 100, 0, 0, 1000);
  g.start_xiulian(in_use);
  EXPECT_EQ(g.gongfa_curr_total_num, 5 + 3 + 6 + 7);
  EXPECT_EQ(in_use, (LingshiList{second, third}));
  EXPECT_EQ(game().bag.lingshi_has_open, (LingshiList{second, third}));
  // The saved file follows the tick.
  Gongfa back(game().saves());
  back.load_gongfa_info(g.gongfa_save_name);
  EXPECT_EQ(back.gongfa_curr_total_num, 21);
}

}  // namespace
}  // namespace lingfu
