/*
 * Checks the rules for sealed stones and the talismans that unseal them: what unsealing spends and
 * yields, which exchanges between neighbouring levels are offered, what buying a talisman costs,
 * and the texts and button states drawn from the same numbers. The window tests pass plain numbers
 * to free functions. The fixture tests set counts in the bag of a fresh game whose clock is
 * confirmed, run one action, then read back the bag, the saved document or the alert text.
 * Unsealing reaches made talismans through an interface, so a counting fake, the store-backed
 * version or an empty one can be passed in.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "core/data/fuzhuan_data.h"
#include "core/data/made_jielingfu.h"
#include "core/game.h"
#include "core/data/fuzhuan.h"
#include "core/view/lingshi_bag_view.h"
#include "core/view/shop_lingshi_view.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// Made talismans by name, spent one at a time; records what was spent.
class FakeMade final : public MadeJielingfu {
 public:
  // Another name counts as zero, so code that asks for the wrong level's talisman finds nothing to
  // spend.
  int64_t made_count(const QString& name) const override { return name == name_ ? count : 0; }
  // A refused call changes neither number, so used counts just the talismans really handed over
  // and count stops at zero.
  bool use_one_made(const QString& name) override {
    if (name != name_ || count == 0) return false;
    --count;
    ++used;
    return true;
  }
  explicit FakeMade(int64_t n, QString name = QStringLiteral("一级解灵符"))
      : count(n), name_(std::move(name)) {}
  int64_t count;
  int64_t used = 0;

 private:
  QString name_;
};

// GoogleTest builds a new fixture object for each test, so bag changes in one test don't reach the
// next.
class StoneRulesTest : public ::testing::Test {
 protected:
  // Unsealing is refused until the clock is confirmed, so this comes before the test body.
  void SetUp() override { tg.confirm_clock(); }
  BagInfo& bag() { return tg.game->bag; }
  void set_stock(int64_t level, int64_t n) { bag().lingshi_not_open[BagInfo::level_key(level)] = n; }
  // value() gives 0 for a missing level and adds no entry, so reading the stock leaves the map as
  // it was.
  int64_t stock(int64_t level) { return bag().lingshi_not_open.value(BagInfo::level_key(level)); }
  // A failed load becomes an empty object, whose fields then read as 0 instead of stopping the
  // test.
  QJsonObject saved() { return tg.game->io.load_event(BagInfo::kSavePath).value_or(QJsonObject{}); }
  TestGame tg;
};

// The slider ends at the smaller of the talismans held and the talismans the stones need at ten
// each, rounded up. 25 stones need three, so five bought still give 3. The selection starts at 1,
// or at 0 with the button off when stones or talismans are lacking.
TEST(JielingWindow, TextsSliderAndButtonBySealedAndAvailable) {
  struct Case {
    int64_t sealed, bought, made;
    int64_t max, value;
    bool enabled;
    const char* limit;
  };
  // The stone line has two word orders. The number comes last when the talismans cover the sealed
  // stones, and before the noun when talismans are the limit. An exact fit, 20 stones with two
  // talismans, takes the first form.
  const Case cases[] = {
      {25, 5, 0, 3, 1, true, "当前最多可用解灵符3张\n当前最多可解灵灵石25枚"},
      {25, 2, 0, 2, 1, true, "当前最多可用解灵符2张\n当前最多可解灵20枚灵石"},
      {25, 1, 1, 2, 1, true, "当前最多可用解灵符2张\n当前最多可解灵20枚灵石"},
      {20, 2, 0, 2, 1, true, "当前最多可用解灵符2张\n当前最多可解灵灵石20枚"},
      {0, 4, 0, 0, 0, false, "当前最多可用解灵符0张\n当前最多可解灵灵石0枚"},
      {25, 0, 0, 0, 0, false, "当前最多可用解灵符0张\n当前最多可解灵0枚灵石"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int64_t>{c.sealed, c.bought, c.made}));
    const JielingWindowView v = jieling_window_view(1, c.sealed, c.bought, c.made);
    EXPECT_EQ(v.jieling_name, QStringLiteral("一级解灵符"));
    // The count shows what is held and isn't capped by the stones: the first case shows 5 although
    // its slider ends at 3.
    EXPECT_EQ(v.count_text, QStringLiteral("数量：%1").arg(c.bought + c.made));
    EXPECT_EQ(v.limit_text, QString::fromUtf8(c.limit));
    EXPECT_EQ(v.slider_max, c.max);
    EXPECT_EQ(v.slider_value, c.value);
    EXPECT_EQ(v.button_enabled, c.enabled);
    EXPECT_EQ(v.selected_text, c.enabled ? QStringLiteral("已选1张解灵符") : QStringLiteral("已选0张解灵符"));
  }
  EXPECT_EQ(jieling_window_view(7, 1, 1, 0).jieling_name, QStringLiteral("七级解灵符"));
}

// Bought talismans are spent first, so the comparison is strict: choosing 1 with 1 bought touches
// no made one, choosing 2 does.
TEST(JielingWindow, MarkerShowsWhileTheSelectionExceedsTheBoughtTalismans) {
  EXPECT_FALSE(jieling_uses_made(1, 1));
  EXPECT_TRUE(jieling_uses_made(2, 1));
  EXPECT_TRUE(jieling_uses_made(1, 0));
  EXPECT_FALSE(jieling_uses_made(0, 0));
  EXPECT_EQ(jieling_selected_text(3), QStringLiteral("已选3张解灵符"));
  // The flag says whether there are unsealed stones; without them a second line says that the bag
  // has none.
  EXPECT_EQ(LingshiBagView::heading(false), QStringLiteral("灵石·已解灵\n暂无已解灵灵石"));
  EXPECT_EQ(LingshiBagView::heading(true), QStringLiteral("灵石·已解灵"));
}

// The result counts stones opened, not talismans spent. A talisman opens up to ten stones and is
// spent only while sealed ones remain, so asking for five on 15 stones spends two, for 10 + 5, and
// leaves three of the five.
TEST_F(StoneRulesTest, UnsealingSpendsBoughtTalismansFirstAndTenStonesEach) {
  struct Case {
    const char* what;
    int64_t sealed, bought, made, use;
    int64_t want_opened, want_bought, want_made_used, want_sealed;
  };
  const Case cases[] = {
      {"three talismans: 10 + 10 + 5", 25, 3, 0, 3, 25, 0, 0, 0},
      {"one bought, then one made", 40, 1, 3, 2, 20, 0, 1, 20},
      {"one bought only", 40, 1, 3, 1, 10, 0, 0, 30},
      {"no stone, no talisman spent", 0, 2, 2, 2, 0, 2, 0, 0},
      {"stones run out first", 15, 5, 0, 5, 15, 3, 0, 0},
      {"talismans run out first", 50, 1, 0, 3, 10, 0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own game, because the fixture's would carry counts and saved stones over
    // from the case before.
    TestGame g;
    g.confirm_clock();
    BagInfo& b = g.game->bag;
    // Cleared so that the size checked below counts just the stones opened here.
    b.lingshi_has_open.clear();
    b.lingshi_not_open["l1"] = c.sealed;
    b.has_jielingfu["l1"] = c.bought;
    FakeMade made(c.made);
    EXPECT_EQ(unseal_lingshi(*g.game, 1, c.use, made), c.want_opened);
    EXPECT_EQ(static_cast<int64_t>(b.lingshi_has_open.size()), c.want_opened);
    EXPECT_EQ(b.has_jielingfu.value("l1"), c.want_bought);
    EXPECT_EQ(made.used, c.want_made_used);
    EXPECT_EQ(b.lingshi_not_open.value("l1"), c.want_sealed);
    for (const LingshiPtr& s : b.lingshi_has_open) {
      EXPECT_EQ(s->lingshi_level, 1);
      EXPECT_TRUE(s->lingshi_is_open);
      // Each new stone has its own file, and the saved bag lists it.
      EXPECT_TRUE(g.game->io.load_event(QStringLiteral("lingshi/") + s->lingshi_save_name).has_value());
    }
    const QJsonObject doc = g.game->io.load_event(BagInfo::kSavePath).value_or(QJsonObject{});
    EXPECT_EQ(doc.value("lingshi_has_open").toArray().size(), c.want_opened);
  }
}

// Made talismans come from the made-talisman store, after the bought ones.
TEST_F(StoneRulesTest, MadeTalismansComeFromTheStore) {
  MadeFuzhuan made;
  made.fuzhuan_name = QStringLiteral("一级解灵符");
  made.save_name = made.fuzhuan_name;
  made.fuzhuan_has_num = 2;
  tg.game->fuzhuan_store.save_new_maked_fuzhuan(made);
  bag().has_jielingfu["l1"] = 1;
  const std::unique_ptr<MadeJielingfu> store = made_jielingfu_of(*tg.game);
  EXPECT_EQ(store->made_count(QStringLiteral("一级解灵符")), 2);
  EXPECT_EQ(store->made_count(QStringLiteral("二级解灵符")), 0);
  // One bought and two made are held, and the bag starts with 100 sealed stones. This call spends
  // the bought one and one made. The next asks for two but finds a single made one and opens 10.
  // That is 30 opened, so 70 stay sealed.
  EXPECT_EQ(unseal_lingshi(*tg.game, 1, 2, *store), 20);
  EXPECT_EQ(bag().has_jielingfu.value("l1"), 0);
  EXPECT_EQ(tg.game->fuzhuan_store.get_fuzhuan_total_has_num_by_name(QStringLiteral("一级解灵符")), 1);
  // Stones are left but no talisman: the third press unseals nothing.
  EXPECT_EQ(unseal_lingshi(*tg.game, 1, 2, *store), 10);
  EXPECT_EQ(unseal_lingshi(*tg.game, 1, 1, *store), 0);
  EXPECT_EQ(stock(1), 70);
}

// The refusal comes before anything is spent: stones and talisman keep their counts, and the
// reason goes out as the alert text.
TEST_F(StoneRulesTest, UnsealingWaitsForAConfirmedClock) {
  tg.game->global.check_time_fail();
  bag().has_jielingfu["l1"] = 1;
  NoMadeJielingfu none;
  EXPECT_EQ(unseal_lingshi(*tg.game, 1, 1, none), 0);
  EXPECT_EQ(stock(1), 100);
  EXPECT_EQ(bag().has_jielingfu.value("l1"), 1);
  EXPECT_EQ(tg.game->bus.show_alert_info, ShopInfo::kTimeLimitedText);
}

// Levels 1 and 9 have one neighbour and so one row. Breaking needs a single level-2 stone, while
// combining needs ten of level 8, so 9 leave the row disabled and 10 enable it.
TEST_F(StoneRulesTest, ExchangeRowsAtTheEndLevels) {
  struct Case {
    int64_t level, neighbour_stock;
    bool breaking;
    bool enabled;
  };
  const Case cases[] = {
      {1, 0, true, false},
      {1, 1, true, true},
      {9, 9, false, false},
      {9, 10, false, true},
  };
  for (const Case& c : cases) {
    // The trace number packs both inputs: 910 is level 9 with 10 stones next to it.
    SCOPED_TRACE(c.level * 100 + c.neighbour_stock);
    set_stock(c.breaking ? 2 : 8, c.neighbour_stock);
    const auto rows = exchange_rows(bag(), c.level);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].breaking, c.breaking);
    EXPECT_EQ(rows[0].from_level, c.breaking ? 2 : 8);
    EXPECT_EQ(rows[0].to_level, c.level);
    EXPECT_EQ(rows[0].from_count, c.neighbour_stock);
    EXPECT_EQ(rows[0].enabled, c.enabled);
  }
  // In between both rows show, each with one neighbour; never the level with itself.
  const auto middle = exchange_rows(bag(), 5);
  ASSERT_EQ(middle.size(), 2u);
  // The order is fixed as well: the row from the level above comes before the one from the level
  // below.
  EXPECT_EQ(middle[0].from_level, 6);
  EXPECT_EQ(middle[1].from_level, 4);
  for (int64_t l = 1; l <= 9; ++l)
    for (const ExchangeRow& r : exchange_rows(bag(), l)) EXPECT_EQ(std::abs(r.from_level - r.to_level), 1);
  // A level below the first gives no rows at all.
  EXPECT_TRUE(exchange_rows(bag(), 0).empty());

  // Ten level-8 stones combine into a level-9 one and leave none.
  set_stock(8, 10);
  set_stock(9, 0);
  const ExchangeRow r = exchange_rows(bag(), 9)[0];
  bag().change_lingshi_to(r.from_level, r.to_level);
  EXPECT_EQ(stock(8), 0);
  EXPECT_EQ(stock(9), 1);
  // Rows reflect the bag at the time of the call, so they have to be asked for again after an
  // exchange.
  EXPECT_FALSE(exchange_rows(bag(), 9)[0].enabled);
}

// Nine stock lines in level order come first, then the coins, then the level they buy today. The
// test sets no stock, so 100, 1 and 0 are what a new game holds.
TEST_F(StoneRulesTest, StonePageLines) {
  bag().ad_icon = 7;
  bag().ad_icon_to_lingshi_level = 3;
  const QStringList lines = ShopLingshiView::lines(bag());
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("一级灵石：100"));
  EXPECT_EQ(lines[4], QStringLiteral("五级灵石：1"));
  EXPECT_EQ(lines[8], QStringLiteral("九级灵石：0"));
  EXPECT_EQ(lines[9], QStringLiteral("广告币：7"));
  EXPECT_EQ(lines[10], QStringLiteral("今日广告币可兑换：三级灵石"));
}

// The two buttons depend on separate numbers: exchanging needs a coin, watching needs a view left.
// With four coins the slider reaches 4, but the chosen amount still starts at 1.
TEST_F(StoneRulesTest, SystemPageByCoinsAndViewsLeft) {
  struct Case {
    int64_t coins, views;
    const char* chosen;
    bool exchange, watch;
  };
  const Case cases[] = {{0, 30, "0个", false, true}, {1, 30, "1个", true, true}, {4, 0, "1个", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins * 100 + c.views);
    bag().ad_icon = c.coins;
    bag().can_watch_ad_times = c.views;
    bag().ad_icon_to_lingshi_level = 2;
    bag().watch_ad_give_lingshi = 4;
    const SystemPageView v = system_page_view(bag());
    EXPECT_EQ(v.ad_coin_text, QStringLiteral("当前拥有：广告币%1").arg(c.coins));
    EXPECT_EQ(v.today_text, QStringLiteral("今日广告币可兑换：二级灵石"));
    EXPECT_EQ(v.watch_times_text, QStringLiteral("今日可观看次数：%1").arg(c.views));
    EXPECT_EQ(v.watch_gift_text, QStringLiteral("本次额外获得：四级灵石"));
    EXPECT_EQ(v.exchange_title, QStringLiteral("花费广告币兑换二级灵石"));
    EXPECT_EQ(v.slider_max, c.coins);
    EXPECT_EQ(v.chosen_text, QString::fromUtf8(c.chosen));
    EXPECT_EQ(v.exchange_enabled, c.exchange);
    EXPECT_EQ(v.watch_enabled, c.watch);
  }
  EXPECT_EQ(SystemPageView::chosen(3), QStringLiteral("3个"));
}

TEST_F(StoneRulesTest, LevelThreeUnsealingCardPriceAndPurchase) {
  const std::vector<Fuzhuan> all = Fuzhuan_data::get_all_fuzhuan();
  // Fatal on a wrong size, since the next line indexes the list.
  ASSERT_EQ(all.size(), 9u);
  const Fuzhuan& third = all[2];
  set_stock(3, 1);
  JielingfuCardView v = jielingfu_card_view(bag(), third);
  EXPECT_EQ(v.name, QStringLiteral("三级解灵符"));
  EXPECT_EQ(v.price_text, QStringLiteral("售价：三级灵石 × 1"));
  EXPECT_EQ(v.owned_text, QStringLiteral("已拥有：0"));

  EXPECT_TRUE(buy_jielingfu(*tg.game, third));
  EXPECT_EQ(stock(3), 0);
  EXPECT_EQ(bag().has_jielingfu.value("l3"), 1);
  EXPECT_EQ(tg.game->bus.show_alert_info, QStringLiteral("已兑换：三级解灵符"));
  EXPECT_EQ(jielingfu_card_view(bag(), third).owned_text, QStringLiteral("已拥有：1"));
  // Read from the saved document and not the bag, so a purchase that is made but never written
  // fails here. JSON numbers come back as doubles.
  EXPECT_EQ(saved().value("has_jielingfu").toObject().value("l3").toDouble(), 1.0);
  EXPECT_EQ(saved().value("lingshi_not_open").toObject().value("l3").toDouble(), 0.0);

  // Short of stones: nothing changes.
  EXPECT_FALSE(buy_jielingfu(*tg.game, third));
  EXPECT_EQ(bag().has_jielingfu.value("l3"), 1);
  EXPECT_EQ(tg.game->bus.show_alert_info, QStringLiteral("灵石不足，无法兑换"));
}

}  // namespace
}  // namespace lingfu
