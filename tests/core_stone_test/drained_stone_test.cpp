// A stone that runs dry: taken out of the inventory by its index, the inventory written from
// what it holds, its file removed only with an open gate and after the inventory stopped
// naming it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

class DrainedStone : public ::testing::Test {
 protected:
  Game& game() { return *t.game; }
  // An opened stone with `left` energy that gives `give` a tick, saved with the bag.
  LingshiPtr stone(int64_t left, int64_t give = 10) {
    t.random.push(0);
    auto s = std::make_shared<Lingshi>(game().saves(), 1);
    s->open_lingshi();
    s->lingshi_curr_lingqi = left;
    s->lingshi_give_lingqi = give;
    s->save_lingshi_info();
    game().bag.add_open_lingshi(s);
    game().bag.save_bag_info();
    return s;
  }
  QString file_of(const LingshiPtr& s) { return game().io.file_for("lingshi/" + s->lingshi_save_name); }
  static QStringList names_of(const LingshiList& list) {
    QStringList out;
    for (const LingshiPtr& s : list) out << s->lingshi_save_name;
    return out;
  }
  QStringList listed_on_disk(IoTool& io) {
    QStringList out;
    for (const QJsonValue& v : io.load_event(BagInfo::kSavePath)->value("lingshi_has_open").toArray())
      out << v.toString();
    return out;
  }

  TestGame t;
};

TEST_F(DrainedStone, LeavesTheBagByItsIndexAndItsFileGoesAfterTheBagIsWritten) {
  t.confirm_clock();
  LingshiList all;
  for (int i = 0; i < 6; ++i) all.push_back(stone(100));
  // Stones put in from outside the inventory's own calls are found too.
  auto outside = std::make_shared<Lingshi>(game().saves(), 1);
  t.random.push(0);
  outside->open_lingshi();
  game().bag.lingshi_has_open.push_back(outside);
  all.push_back(outside);
  game().io.flush();
  EXPECT_EQ(game().bag.find_open_lingshi(outside->lingshi_save_name), outside);
  EXPECT_EQ(game().bag.find_open_lingshi("31415"), nullptr);

  // The bag's file changed on disk behind the game's back: it is never read again first.
  game().io.save_event(QJsonObject{{"ad_icon", 99}}, BagInfo::kSavePath);
  game().io.flush();

  LingshiList in_use{all[1], all[4]};
  all[1]->lingshi_curr_lingqi = 3;
  all[4]->lingshi_curr_lingqi = 3;
  EXPECT_EQ(gather_tick_lingqi(in_use), kAmbientLingqi + 6);
  EXPECT_TRUE(in_use.empty());
  const LingshiList kept{all[0], all[2], all[3], all[5], all[6]};
  EXPECT_EQ(names_of(game().bag.lingshi_has_open), names_of(kept));
  EXPECT_EQ(game().bag.find_open_lingshi(all[1]->lingshi_save_name), nullptr);
  EXPECT_EQ(game().bag.find_open_lingshi(all[5]->lingshi_save_name), all[5]);
  // Within the turn the files are still there, yet gone for the game.
  EXPECT_TRUE(QFileInfo::exists(file_of(all[1])));
  EXPECT_EQ(game().io.load_event("lingshi/" + all[1]->lingshi_save_name), std::nullopt);

  QCoreApplication::processEvents();  // the end of the turn
  EXPECT_FALSE(QFileInfo::exists(file_of(all[1])));
  EXPECT_FALSE(QFileInfo::exists(file_of(all[4])));
  EXPECT_TRUE(QFileInfo::exists(file_of(all[0])));
  auto again = t.reopen();
  EXPECT_EQ(listed_on_disk(again->io), names_of(kept));
  EXPECT_EQ(again->io.load_event(BagInfo::kSavePath), game().bag.to_json());
}

TEST_F(DrainedStone, WhileSavingIsClosedTheDiskKeepsTheLastSavedStateWhole) {
  t.confirm_clock();
  const LingshiPtr s = stone(100);
  const LingshiPtr other = stone(100);
  game().io.flush();
  game().global.check_time_fail();  // the clock is no longer confirmed

  LingshiList in_use{s};
  s->lingshi_curr_lingqi = 3;
  gather_tick_lingqi(in_use);
  EXPECT_EQ(names_of(game().bag.lingshi_has_open), (QStringList{other->lingshi_save_name}));
  game().io.flush();
  // Nothing of this run is on disk: the stone keeps its file and its last saved energy, and
  // the bag still lists it, as the saved player's energy never got what it gave.
  EXPECT_TRUE(QFileInfo::exists(file_of(s)));
  auto restart = t.reopen();
  restart->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  restart->bag.load_bag_info();
  const LingshiPtr back = restart->bag.find_open_lingshi(s->lingshi_save_name);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lingshi_curr_lingqi, 100);
}

TEST_F(DrainedStone, AFileTheBagNoLongerNamesNeverComesBack) {
  t.confirm_clock();
  const LingshiPtr s = stone(100);
  const LingshiPtr other = stone(100);
  game().player.used_open_lingshi = {s, other};
  game().player.save_player_info();
  game().io.flush();
  // A stop between the commit that wrote the bag without the stone and the removal of its file.
  game().bag.remove_open_lingshi(s.get());
  game().player.used_open_lingshi = {other};
  game().player.save_player_info();
  game().io.flush();
  ASSERT_TRUE(QFileInfo::exists(file_of(s)));  // left as that stop would leave it
  game().io.save_event(s->to_json(), "lingshi/" + s->lingshi_save_name);
  game().io.flush();

  auto restart = t.reopen();
  restart->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  restart->global.load_game_info();
  EXPECT_EQ(restart->bag.find_open_lingshi(s->lingshi_save_name), nullptr);
  EXPECT_EQ(names_of(restart->bag.lingshi_has_open), (QStringList{other->lingshi_save_name}));
  EXPECT_EQ(names_of(restart->player.used_open_lingshi), (QStringList{other->lingshi_save_name}));
}

}  // namespace
}  // namespace lingfu::testing
