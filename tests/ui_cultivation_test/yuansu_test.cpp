/*
 * Checks how yuansu_main_info turns the techniques in the player's realm slots into one row per
 * element, with a summed level and three effects. Tests with techniques write the slots first
 * through place_slots, then build the window and read its labels. The last test leaves the slots
 * alone and follows the window from the stage to its deletion.
 */
#include <QCoreApplication>
#include <QPointer>

#include "ui/cultivation/yuansu_main_info.h"
#include "ui/element_gem.h"
#include "ui/screen_context.h"
#include "ui/widgets/xiulian_widgets.h"
#include "ui_cultivation_fixture.h"

namespace lingfu {
namespace {

using YuansuTest = UiCultivationTest;

// Puts techniques of the given slot counts and elements straight into the realm slots.
void place_slots(Game& game, const std::vector<std::pair<const char*, int64_t>>& placed) {
  // Cases in one test share a game, so leftovers from the case before would add to the next one's
  // levels.
  game.player.all_xiulian_gongfa = PlayerInfo::empty_xiulian_gongfa();
  std::size_t pos = 0;
  for (const auto& [attr, places] : placed) {
    auto g = std::make_shared<Gongfa>(game.saves());
    // Levels count from 1 while positions count from 0, so the first entry gets level 1.
    g->gongfa_level = static_cast<int64_t>(pos) + 1;
    g->gongfa_attr = QString::fromUtf8(attr);
    g->gongfa_xishou_weizhi_num = places;
    game.player.all_xiulian_gongfa.at(pos++) = g;
  }
}

TEST_F(YuansuTest, EffectsAreReachedAtThreeSixAndTen) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int64_t>> placed;
    const char* level;
    std::array<bool, 3> reached;
  };
  // Each technique here adds its slot count less two: 6 gives 4, 5 and 3 give 3 + 1 = 4, three 5s
  // give 9, one short of the third effect, and a further 3 makes 10.
  const Case cases[] = {
      {"one 天 alone", {{"金", 6}}, "LEVEL:4", {true, false, false}},
      {"a 地 and a 黄", {{"金", 5}, {"金", 3}}, "LEVEL:4", {true, false, false}},
      {"three 地", {{"金", 5}, {"金", 5}, {"金", 5}}, "LEVEL:9", {true, true, false}},
      {"three 地 and a 黄", {{"金", 5}, {"金", 5}, {"金", 5}, {"金", 3}}, "LEVEL:10", {true, true, true}},
      {"two 黄 stay below", {{"金", 3}, {"金", 3}}, "LEVEL:2", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place_slots(game(), c.placed);
    yuansu_main_info w(services_of(game()));
    ASSERT_EQ(w.rows().size(), 1u);
    const yuansu_main_info::Row& r = w.rows()[0];
    EXPECT_EQ(r.name->text(), QStringLiteral("金"));
    EXPECT_EQ(r.level->text(), QString::fromUtf8(c.level));
    for (std::size_t i = 0; i < 3; ++i) {
      // The window is never shown here, so isVisible() would be false for every label; isHidden()
      // still tells which ones were hidden.
      EXPECT_EQ(r.reached[i]->isHidden(), !c.reached[i]) << i;
      EXPECT_EQ(r.not_reached[i]->isHidden(), c.reached[i]) << i;
    }
    EXPECT_TRUE(w.empty_label()->isHidden());
  }
}

TEST_F(YuansuTest, RowsFollowTheRealmOrderWithTheElementNamedInEveryEffect) {
  // The two 水 techniques share the row of the first: 2 + 4 = 6, leaving three rows for four
  // techniques.
  place_slots(game(), {{"水", 4}, {"火", 6}, {"水", 6}, {"雷", 5}});
  yuansu_main_info w(services_of(game()));
  w.show();
  ASSERT_EQ(w.rows().size(), 3u);
  EXPECT_EQ(w.rows()[0].name->text(), QStringLiteral("水"));
  EXPECT_EQ(w.rows()[0].level->text(), QStringLiteral("LEVEL:6"));
  EXPECT_EQ(w.rows()[1].name->text(), QStringLiteral("火"));
  EXPECT_EQ(w.rows()[2].name->text(), QStringLiteral("雷"));
  EXPECT_EQ(w.rows()[1].swatch->color(), QColor(178, 34, 34));
  EXPECT_EQ(w.rows()[0].effects[0]->text(),
            QStringLiteral("水元素球造成伤害时，会为没有水元素侵袭的敌人赋予一层水元素侵袭。"));
  EXPECT_EQ(w.rows()[0].effects[1]->text(), QStringLiteral("获得一层水元素抵抗。"));
  EXPECT_EQ(w.rows()[0].effects[2]->text(),
            QStringLiteral("水元素球造成伤害时，会为当前敌人增加一层水元素侵袭。"));
  shot(&w, QStringLiteral("yuansu_main_info"));
}

TEST_F(YuansuTest, WithoutTechniquesTheWindowSaysSoAndCloses) {
  GameWindow window(game());
  window.show();
  // Made with new because closing deletes it; the QPointer turns null when that happens.
  QPointer<yuansu_main_info> w = new yuansu_main_info(services_of(game()));
  window.stage()->add_layer(w);
  EXPECT_TRUE(w->rows().empty());
  EXPECT_FALSE(w->empty_label()->isHidden());
  testing::click(w->close_button());
  EXPECT_TRUE(w->isHidden());
  // Deferred deletes wait for an event loop, and none runs here, so they are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

}  // namespace
}  // namespace lingfu
