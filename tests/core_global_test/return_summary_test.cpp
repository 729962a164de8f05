// The return summary reports what the start of play's load credited for the time away.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "core/view/return_summary.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// Network time at the load, in seconds. A row's `away` is taken off it to give the last save time.
constexpr int64_t kNet = 1767225600;

// The credit is the time away less 30 seconds: 7200 gives 7170, shown as 1小时59分30秒. Stones count
// full periods of 180 seconds in the total, so 7170 gives 39, and 100 seconds kept from before
// make 7270, which gives 40.
TEST(ReturnSummary, ReportsTheLoadsCreditByTheNetworkTime) {
  struct Case {
    const char* name;
    double away;
    double offline_before;
    bool confirmed;
    bool show;
    QString away_text, credited_text, stones_text;
    int notes;
  };
  // 2^53, up to which a double holds every whole second. Starting 10 below it, a whole day away is
  // credited with just 10 seconds.
  const double max = 9007199254740992.0;
  const Case cases[] = {
      {"two hours", 7200, 0, true, true, "离开了 2小时", "离线时间 +1小时59分30秒", "可获得一级灵石*39", 0},
      {"with time kept from before", 7200, 100, true, true, "离开了 2小时", "离线时间 +1小时59分30秒",
       "可获得一级灵石*40", 0},
      {"just under five minutes", 299, 0, true, false, "离开了 4分59秒", "离线时间 +4分29秒", "可获得一级灵石*1", 0},
      {"five minutes", 300, 0, true, true, "离开了 5分", "离线时间 +4分30秒", "可获得一级灵石*1", 0},
      {"at the bound", 86400, max - 10, true, true, "离开了 1天", "离线时间 +10秒", "", 1},
      {"unconfirmed clock", 7200, 0, false, true, "离开了 2小时", "离线时间 +0秒", "可获得一级灵石*39", 1},
  };
  for (const Case& c : cases) {
    TestGame tg;
    {
      auto writer = tg.reopen();
      writer->global.set_last_save_time(kNet);
      writer->io.set_saving_open(true);
      writer->io.save_event(QJsonObject{{"last_save_time", double(kNet) - c.away},
                                        {"music_state", true},
                                        {"lixianshichang", c.offline_before}},
                            Global::kSavePath);
    }
    auto game = tg.reopen();
    Global& g = game->global;
    // The load measures the time away against the network time, so this and the clock's
    // confirmation are set before it.
    g.time_on_net = kNet;
    if (c.confirmed) g.check_time = true;
    g.load_global_info();
    // The next line dereferences `came_back`, so an empty one has to end the test here.
    ASSERT_TRUE(g.came_back) << c.name;
    const ReturnSummaryView v = ReturnSummaryView::build(*g.came_back, g.offline_seconds());
    EXPECT_EQ(v.show, c.show) << c.name;
    EXPECT_EQ(v.away, c.away_text) << c.name;
    EXPECT_EQ(v.credited, c.credited_text) << c.name;
    if (!c.stones_text.isEmpty()) EXPECT_EQ(v.stones, c.stones_text) << c.name;
    EXPECT_EQ(v.notes.size(), c.notes) << c.name;
    EXPECT_EQ(v.exchange_button, QStringLiteral("前往兑换"));
  }
}

TEST(ReturnSummary, AFirstStartHasNothingToReport) {
  TestGame tg;
  tg.game->global.time_on_net = kNet;
  tg.game->global.load_global_info();
  EXPECT_FALSE(tg.game->global.came_back);
}

}  // namespace
}  // namespace lingfu
