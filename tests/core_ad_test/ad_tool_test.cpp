#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "core/game.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

using Provider = ad_tool::Provider;

// A game whose providers replay scripted codes; every alert the bus raises is kept in order.
struct AdFixture : ::testing::Test {
  AdFixture() {
    QObject::connect(&game().bus, &SignalBus::alert_show_info,
                     [this] { alerts << game().bus.show_alert_info; });
  }
  Game& game() { return *t.game; }
  ad_tool& ad() { return game().ad; }
  BagInfo& bag() { return game().bag; }
  // The first request of the run goes to this provider.
  void first_goes_to(Provider p) { t.random.push(p == Provider::Store ? 0 : 10); }
  void script(Provider p, std::initializer_list<int> codes) {
    auto& q = p == Provider::Store ? t.store.ad_codes : t.ad.ad_codes;
    q.insert(q.end(), codes);
  }
  // A main-place request run until the provider has said everything it was scripted to say.
  void watch(bool battle = false) {
    battle ? ad().load_fight_ad() : ad().load_ad_func();
    deliver();
  }

  TestGame t;
  QStringList alerts;
};

TEST_F(AdFixture, FirstProviderByDrawThenStrictAlternation) {
  struct Case {
    int64_t draw;
    Provider first;
  };
  for (const Case c : {Case{0, Provider::Store}, Case{8, Provider::Store}, Case{9, Provider::Second},
                       Case{10, Provider::Second}}) {
    SCOPED_TRACE(c.draw);
    TestGame g;
    g.random.push(c.draw);
    const Provider other = c.first == Provider::Store ? Provider::Second : Provider::Store;
    std::vector<Provider> served;
    for (int i = 0; i < 3; ++i) {
      g.game->ad.load_ad_func();
      served.push_back(g.game->ad.ad_name);
    }
    EXPECT_EQ(served, (std::vector<Provider>{c.first, other, c.first}));
    // Only the first request draws, over 0 to 10.
    EXPECT_EQ(g.random.asked, (std::vector<std::pair<int64_t, int64_t>>{{0, 10}}));
    // The store is asked to load (it shows on 200); the second provider is asked to show.
    EXPECT_EQ(g.store.loads + g.ad.shows, 3);
    EXPECT_EQ(g.store.loads, c.first == Provider::Store ? 2 : 1);
    EXPECT_EQ(g.store.shows, 0);
  }
}

TEST_F(AdFixture, NothingServedBeforeTheFirstRequest) { EXPECT_EQ(ad().ad_name, Provider::None); }

// What each provider's codes lead to, from the main screen's places.
TEST_F(AdFixture, ResultCodesOfEachProvider) {
  const QString reward = QStringLiteral("广告播放成功\n获得广告币×1\n获得三级灵石 × 1");
  struct Case {
    const char* name;
    Provider provider;
    std::vector<int> codes;
    bool rewarded;
    QStringList alerts;  // after the loading alert
  };
  const Case cases[] = {
      {"store watched", Provider::Store, {200, 203, 202}, true, {reward}},
      {"store skipped", Provider::Store, {200, 202}, false, {ad_tool::kSkipText}},
      {"store load failed 204", Provider::Store, {204}, false, {ad_tool::kFailText}},
      {"store load failed 500", Provider::Store, {500}, false, {ad_tool::kFailText}},
      {"store click is 207", Provider::Store, {200, 207, 203, 202}, true, {ad_tool::kClickText, reward}},
      {"store ignores 205", Provider::Store, {200, 205, 203, 202}, true, {reward}},
      {"second watched", Provider::Second, {203, 202}, true, {reward}},
      {"second ignores 200", Provider::Second, {200, 203, 202}, true, {reward}},
      {"second skipped", Provider::Second, {202}, false, {ad_tool::kSkipText}},
      {"second load failed 204", Provider::Second, {204}, false, {ad_tool::kFailText}},
      {"second load failed 500", Provider::Second, {500}, false, {ad_tool::kFailText}},
      {"second click is 205", Provider::Second, {205, 203, 202}, true, {ad_tool::kClickText, reward}},
      {"second ignores 207", Provider::Second, {207, 203, 202}, true, {reward}},
      {"unknown codes ignored", Provider::Second, {1, 201, 206, 203, 202}, true, {reward}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    QStringList seen;
    QObject::connect(&g.game->bus, &SignalBus::alert_show_info, [&] { seen << g.game->bus.show_alert_info; });
    BagInfo& b = g.game->bag;
    b.watch_ad_give_lingshi = 3;
    const int64_t coins = b.ad_icon, stones = *b.lingshi_not_open.find("l3");
    QSignalSpy changed(&b, &BagInfo::ad_num_changed);
    g.random.push(c.provider == Provider::Store ? 0 : 10);
    auto& q = c.provider == Provider::Store ? g.store.ad_codes : g.ad.ad_codes;
    q.assign(c.codes.begin(), c.codes.end());

    g.game->ad.load_ad_func();
    deliver();

    EXPECT_TRUE(q.empty()) << "every scripted code was reported";
    EXPECT_EQ(seen, QStringList{ad_tool::kLoadingText} + c.alerts);
    EXPECT_EQ(b.ad_icon, coins + (c.rewarded ? 1 : 0));
    EXPECT_EQ(*b.lingshi_not_open.find("l3"), stones + (c.rewarded ? 1 : 0));
    EXPECT_EQ(b.can_watch_ad_times, c.rewarded ? 29 : 30);
    EXPECT_EQ(changed.count(), c.rewarded ? 1 : 0);
  }
}

TEST_F(AdFixture, EachRequestStartsUnwatched) {
  // The first video is watched to its end but never closed; the next one is skipped.
  first_goes_to(Provider::Store);
  script(Provider::Store, {200, 203});
  watch();
  EXPECT_TRUE(ad().ad_show_over);
  script(Provider::Second, {202});
  watch();
  EXPECT_EQ(alerts.last(), ad_tool::kSkipText);
  EXPECT_EQ(bag().ad_icon, 5);
}

TEST_F(AdFixture, NextRewardLevelAfterACompletedAd) {
  struct Case {
    int64_t level, draw, next;
    const char* stone;
  };
  for (const Case c : {Case{4, 4, 5, "四级灵石"}, Case{5, 2, 2, "五级灵石"}, Case{1, 3, 3, "一级灵石"}}) {
    SCOPED_TRACE(c.level);
    TestGame g;
    g.game->bag.watch_ad_give_lingshi = c.level;
    g.random.push(0);       // the store serves
    g.random.push(c.draw);  // the next reward level
    g.store.ad_codes = {200, 203, 202};
    g.game->ad.load_ad_func();
    deliver();
    EXPECT_EQ(g.game->bag.watch_ad_give_lingshi, c.next);
    // The stone given is the one of the level before the draw.
    EXPECT_TRUE(g.game->bus.show_alert_info.endsWith(QString::fromUtf8(c.stone) + " × 1"))
        << g.game->bus.show_alert_info.toStdString();
    EXPECT_EQ(g.random.asked.back(), (std::pair<int64_t, int64_t>{1, 4}));
  }
}

TEST_F(AdFixture, NoViewsLeftStillPaysAndStaysAtZero) {
  // The crafting prompt asks without looking at the views left.
  bag().can_watch_ad_times = 0;
  const int64_t stones = *bag().lingshi_not_open.find("l1");
  first_goes_to(Provider::Second);
  script(Provider::Second, {203, 202});
  watch();
  EXPECT_EQ(bag().ad_icon, 6);
  EXPECT_EQ(*bag().lingshi_not_open.find("l1"), stones + 1);
  EXPECT_EQ(bag().can_watch_ad_times, 0);
}

TEST_F(AdFixture, BattleVideoGivesNoInventoryReward) {
  QSignalSpy changed(&bag(), &BagInfo::ad_num_changed);
  first_goes_to(Provider::Store);
  script(Provider::Store, {200, 203, 202});
  watch(/*battle=*/true);
  EXPECT_EQ(ad().ad_place, ad_tool::Place::Battle);
  EXPECT_EQ(bag().ad_icon, 5);
  EXPECT_EQ(bag().can_watch_ad_times, 30);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(alerts, QStringList{ad_tool::kLoadingText});
  // The next request from the main screen's places pays again, from the other provider.
  script(Provider::Second, {203, 202});
  watch();
  EXPECT_EQ(ad().ad_place, ad_tool::Place::Main);
  EXPECT_EQ(bag().ad_icon, 6);
}

TEST_F(AdFixture, CompletedAdIsSavedWhenTheClockIsConfirmed) {
  t.confirm_clock();
  first_goes_to(Provider::Store);
  script(Provider::Store, {200, 203, 202});
  watch();
  auto reopened = t.reopen();
  reopened->bag.load_bag_info();
  EXPECT_EQ(reopened->bag.ad_icon, 6);
  EXPECT_EQ(reopened->bag.can_watch_ad_times, 29);
}

}  // namespace
}  // namespace lingfu::testing
