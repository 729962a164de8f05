/*
 * Tests three duties of the game's signal bus: working out elemental affinity from the techniques
 * placed in the realms, holding what the info panel shows, and passing on alerts. The panel and
 * alert tests watch the raised signals as well as the state kept on the bus.
 */
#include <QSignalSpy>

#include "cultivation_fixture.h"

namespace lingfu {
namespace {

using BusTest = CultivationTest;

// A placed technique adds its slot number less two to its element, so 3 and 5 slots of 金 give 1 +
// 3 = 4. Elements are listed in the order they are first met by realm position, and empty realms
// are passed over.
TEST_F(BusTest, AffinitySumsSlotsMinusTwoPerElementInRealmOrder) {
  struct Placed {
    int pos;
    const char* attr;
    int64_t slot_num;
  };
  struct Case {
    const char* name;
    std::vector<Placed> placed;
    std::vector<std::pair<QString, int64_t>> expect;
  };
  const std::vector<Case> cases{
      {"no technique", {}, {}},
      {"3 and 5 slots of 金", {{0, "金", 3}, {1, "金", 5}}, {{"金", 4}}},
      {"order of first meeting, gaps skipped",
       {{0, "木", 4}, {1, "金", 3}, {4, "木", 6}},
       {{"木", 6}, {"金", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or techniques placed by the previous one would be counted too.
    player().all_xiulian_gongfa = PlayerInfo::empty_xiulian_gongfa();
    for (const Placed& p : c.placed) {
      auto g = std::make_shared<Gongfa>(game().saves());
      g->gongfa_attr = QString::fromUtf8(p.attr);
      g->gongfa_xishou_weizhi_num = p.slot_num;
      player().all_xiulian_gongfa.at(p.pos) = g;
    }
    std::vector<std::pair<QString, int64_t>> got;
    for (const auto& e : game().bus.get_player_yuansu_info(game().player)) got.push_back(e);
    EXPECT_EQ(got, c.expect);
  }
}

TEST_F(BusTest, InfoPanelStateFollowsShowAndReset) {
  SignalBus& bus = game().bus;
  QSignalSpy opened(&bus, &SignalBus::open_info_panel);
  auto g = std::make_shared<Gongfa>(game().saves());
  bus.show_book_info(g);
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(bus.show_type, QStringLiteral("book"));
  EXPECT_EQ(bus.show_info_main, g);

  bus.reset_open_info();
  EXPECT_TRUE(bus.show_type.isEmpty());
  EXPECT_FALSE(bus.show_info_main);
  EXPECT_EQ(opened.count(), 1);  // closing raises nothing
}

TEST_F(BusTest, LatestAlertWins) {
  SignalBus& bus = game().bus;
  QStringList seen;
  QObject::connect(&bus, &SignalBus::alert_show_info, [&] { seen.append(bus.show_alert_info); });
  bus.set_alert_info_func(QStringLiteral("灵石不足"));
  bus.set_alert_info_func(QStringLiteral("购买成功"));
  EXPECT_EQ(seen, QStringList({"灵石不足", "购买成功"}));
  EXPECT_EQ(bus.show_alert_info, QStringLiteral("购买成功"));
}

}  // namespace
}  // namespace lingfu
