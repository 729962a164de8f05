/*
 * Follows pens, paper and liquids from the table of offers into the bag and onto the cards and
 * panels that show them. The table and the bag's stock are both turned into ZhijuRecord lists in
 * the same order, and buy_zhiju takes an offer record, pays for it in stones and adds the goods to
 * the bag. Tests that need a bag share one TestGame. What must survive a restart is read back
 * through a reopened game that loads its bag or shop itself.
 */
#include <gtest/gtest.h>

#include "core/data/zhiju_data.h"
#include "core/game.h"
#include "core/view/zhiju_view.h"
#include "support/fakes.h"

namespace lingfu {
namespace {

using testing::TestGame;

// Keeps the order of the records, so a comparison checks the position of each item as well as its
// presence.
QStringList names(const std::vector<ZhijuRecord>& records) {
  QStringList out;
  for (const ZhijuRecord& r : records) out.append(r.data_name);
  return out;
}

QStringList lines(const std::vector<ZhijuRecord>& records) {
  QStringList out;
  for (const ZhijuRecord& r : records) out.append(r.other_info);
  return out;
}

// Offers of a level come in a fixed order: one pen, one paper, then eleven liquids, 13 in all. The
// indexed checks in the other tests lean on this order too.
TEST(ZhijuTable, OffersOfALevel) {
  const auto offers = zhiju_data::get_zhiju_data_by_level(3);
  ASSERT_EQ(offers.size(), 13u);
  EXPECT_EQ(names(offers),
            (QStringList{"三级符笔", "三级符纸", "金灵液：三级", "木灵液：三级", "水灵液：三级",
                         "火灵液：三级", "土灵液：三级", "风灵液：三级", "雷灵液：三级", "阴灵液：三级",
                         "阳灵液：三级", "生灵液：三级", "灭灵液：三级"}));
  EXPECT_EQ(lines(offers).mid(0, 3), (QStringList{"耐久：1000", "数量：50", "数量：1000"}));
  for (const ZhijuRecord& r : offers) {
    EXPECT_EQ(r.cost_level, 3);
    EXPECT_EQ(r.cost_num, 1);
    // An offer carries no count of what is owned. Records built from the bag do set has_num, even
    // when it is 0.
    EXPECT_FALSE(r.has_num.has_value());
    if (r.is_ye()) {
      // Strokes and tallies are keyed by six characters: element first, level numeral fifth.
      EXPECT_EQ(r.data_name.size(), 6);
      EXPECT_EQ(r.data_name.left(1), r.ye_name);
      // Index 4 follows the full-width colon: in 金灵液：三级 it is 三.
      EXPECT_EQ(r.data_name.mid(4, 1), QStringLiteral("三"));
    }
  }
  EXPECT_EQ(offers[0].info, QStringLiteral("bi"));
  EXPECT_EQ(offers[1].info, QStringLiteral("zhi"));
  EXPECT_EQ(zhiju_data::get_fuye_info_by_level(9).back().data_name, QStringLiteral("灭灵液：九级"));
}

class ZhijuStockTest : public ::testing::Test {
 protected:
  // Saving stays closed until a clock check passes, so without this the tests that reopen the game
  // would find nothing on disk.
  void SetUp() override { tg.confirm_clock(); }
  Game& game() { return *tg.game; }
  BagInfo& bag() { return game().bag; }
  TestGame tg;
};

TEST_F(ZhijuStockTest, StockRecordsOfALevel) {
  // No pens: one worn-out pen stands in.
  auto empty = zhiju_data::get_zhiju_data_in_bag_by_level(bag().zhiju_stock(2));
  ASSERT_EQ(empty.size(), 13u);
  EXPECT_EQ(empty[0].has_num, 0);
  EXPECT_EQ(lines(empty).mid(0, 3), (QStringList{"耐久：0", "数量：0张", "数量：0"}));

  // Each pen is its own entry holding its remaining durability, while paper and liquids are plain
  // counts under a key. Two pens therefore give 2 + 1 + 11 = 14 records.
  bag().zhiju_pen["l2"] = {1000, 37};
  bag().zhiju_l2["paper"] = 50;
  bag().zhiju_l2["huo"] = 1500;
  auto stock = zhiju_data::get_zhiju_data_in_bag_by_level(bag().zhiju_stock(2));
  ASSERT_EQ(stock.size(), 14u);
  EXPECT_EQ(lines(stock).mid(0, 3), (QStringList{"耐久：1000", "耐久：37", "数量：50张"}));
  // Pens take 0 and 1 and paper takes 2, so liquids start at 3 and 火, the fourth of them, lands on
  // 6.
  EXPECT_EQ(stock[6].data_name, QStringLiteral("火灵液：二级"));
  EXPECT_EQ(stock[6].has_num, 1500);
  EXPECT_EQ(stock[6].other_info, QStringLiteral("数量：1500"));

  // The 1000 pen draws one point: it goes to the end, worn.
  EXPECT_EQ(bag().spend_pen(2, 1000, 1), 999);
  stock = zhiju_data::get_zhiju_data_in_bag_by_level(bag().zhiju_stock(2));
  EXPECT_EQ(lines(stock).mid(0, 2), (QStringList{"耐久：37", "耐久：999"}));
  // No level 2 pen has durability 5, so the call returns nothing and the list stays as it was.
  EXPECT_EQ(bag().spend_pen(2, 5, 1), std::nullopt);
  EXPECT_EQ(bag().zhiju_pen.value("l2"), (std::vector<int64_t>{37, 999}));
}

TEST_F(ZhijuStockTest, HoldingLines) {
  const ZhijuRecord pen = zhiju_data::get_fubi_info_by_level(3);
  const ZhijuRecord paper = zhiju_data::get_fuzhi_info_by_level(3);
  const ZhijuRecord jin = zhiju_data::get_fuye_info_by_level(3).front();
  // Liquid is shown in whole thousands, rounded down: 1500 reads 1K, and 999 reads 0K although
  // some is left.
  bag().zhiju_l3["jin"] = 1500;
  EXPECT_EQ(zhiju_holding_text(jin, bag()), QStringLiteral("当前拥有：1K"));
  bag().zhiju_l3["jin"] = 999;
  EXPECT_EQ(zhiju_holding_text(jin, bag()), QStringLiteral("当前拥有：0K"));
  EXPECT_EQ(zhiju_holding_text(paper, bag()), QStringLiteral("当前拥有：0张"));
  EXPECT_EQ(zhiju_holding_text(pen, bag()), QStringLiteral("当前拥有：0支"));

  bag().lingshi_not_open["l3"] = 2;
  EXPECT_TRUE(buy_zhiju(bag(), game().bus, pen));
  EXPECT_TRUE(buy_zhiju(bag(), game().bus, pen));
  EXPECT_EQ(bag().zhiju_pen.value("l3"), (std::vector<int64_t>{1000, 1000}));
  // The pen line counts entries and not durability, so two new pens of 1000 read 2.
  EXPECT_EQ(zhiju_holding_text(pen, bag()), QStringLiteral("当前拥有：2支"));
}

TEST_F(ZhijuStockTest, BuyingPaysAddsAndTells) {
  const ZhijuRecord paper = zhiju_data::get_fuzhi_info_by_level(1);
  const ZhijuRecord shui = zhiju_data::get_fuye_info_by_level(1)[2];
  // Two stones cover the two purchases at one stone each and leave 0, so the third attempt meets
  // the refusal.
  bag().lingshi_not_open["l1"] = 2;
  EXPECT_TRUE(buy_zhiju(bag(), game().bus, paper));
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("已购买：一级符纸"));
  EXPECT_TRUE(buy_zhiju(bag(), game().bus, shui));
  // One purchase adds the whole quantity named on the offer: 50 sheets of paper or 1000 of a
  // liquid.
  EXPECT_EQ(bag().zhiju_l1["paper"], 50);
  EXPECT_EQ(bag().zhiju_l1["shui"], 1000);
  EXPECT_EQ(bag().lingshi_not_open["l1"], 0);

  // Out of stones: refused, nothing changes.
  EXPECT_FALSE(buy_zhiju(bag(), game().bus, paper));
  EXPECT_EQ(game().bus.show_alert_info, QStringLiteral("灵石不足，无法购买"));
  EXPECT_EQ(bag().zhiju_l1["paper"], 50);

  // Saved: the next run holds the goods.
  auto next = tg.reopen();
  next->bag.load_bag_info();
  EXPECT_EQ(next->bag.zhiju_l1.value("paper"), 50);
  EXPECT_EQ(next->bag.zhiju_l1.value("shui"), 1000);
  EXPECT_EQ(next->bag.lingshi_not_open.value("l1"), 0);
}

TEST_F(ZhijuStockTest, LevelsAndTheirButtons) {
  const struct {
    int level;
    const char* title;
    bool lower, raise;
  } cases[] = {{1, "一级制具", false, true}, {5, "五级制具", true, true}, {9, "九级制具", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The bag and the shop hold separate levels, so both are set before their two views are
    // compared with the same row.
    bag().zhiju_level = c.level;
    game().shop.zhiju_shop_level = c.level;
    for (const ZhijuPanelView& v : {bag_zhiju_panel_view(bag()), shop_zhiju_panel_view(game().shop)}) {
      EXPECT_EQ(v.level, c.level);
      EXPECT_EQ(v.title, QString::fromUtf8(c.title));
      EXPECT_EQ(v.can_lower, c.lower);
      EXPECT_EQ(v.can_raise, c.raise);
    }
  }
  // The shared level holds within 1 to 9.
  bag().zhiju_level = 9;
  bag().change_zhiju_level(1);
  EXPECT_EQ(bag().zhiju_level, 9);
  bag().zhiju_level = 1;
  bag().change_zhiju_level(-1);
  EXPECT_EQ(bag().zhiju_level, 1);
}

TEST_F(ZhijuStockTest, ShopLevelIsSavedTheBagLevelIsNot) {
  // Two steps up from level 1 make 3, which the restart must bring back. The bag's level goes from
  // 1 to 5 in memory and is back at 1 in the next run.
  game().shop.add_shop_zhiju_level_info("add");
  game().shop.add_shop_zhiju_level_info("add");
  bag().change_zhiju_level(4);
  auto next = tg.reopen();
  next->shop.load_shop_info();
  next->bag.load_bag_info();
  EXPECT_EQ(next->shop.zhiju_shop_level, 3);
  EXPECT_EQ(next->bag.zhiju_level, 1);
  EXPECT_EQ(shop_zhiju_panel_view(next->shop).records.front().data_name, QStringLiteral("三级符笔"));

  // A file holding a level outside 1 to 9 opens at the nearest.
  next->global.set_last_save_time(static_cast<int64_t>(tg.clock.now_unix()));
  // Assigned directly instead of stepped, so that the out-of-range value is what the save call is
  // given.
  next->shop.zhiju_shop_level = 40;
  next->shop.save_shop_info();
  // The third game reads the file while this one is still alive, so the write has to reach the
  // disk first.
  next->io.flush();
  auto third = tg.reopen();
  third->shop.load_shop_info();
  EXPECT_EQ(third->shop.zhiju_shop_level, 9);
}

// The mode decides the buttons: the shop card offers buying and shows the holding, the draw card
// offers use, and the bag card has none of these. The swatch depends on the goods, so the liquid
// has one and the pen does not.
TEST_F(ZhijuStockTest, CardModes) {
  const ZhijuRecord jin = zhiju_data::get_fuye_info_by_level(1).front();
  const ZhijuRecord pen = zhiju_data::get_fubi_info_by_level(1);
  const ZhijuCardView shop = zhiju_card_view(jin, ZhijuCardMode::Shop, bag());
  EXPECT_TRUE(shop.show_swatch);
  EXPECT_EQ(shop.swatch_color, elements()[0].color);
  EXPECT_EQ(shop.text, QStringLiteral("金灵液：一级\n数量：1000"));
  EXPECT_EQ(shop.price, QStringLiteral("一级灵石 × 1"));
  EXPECT_TRUE(shop.show_buy && shop.show_holding && !shop.show_use);
  const ZhijuCardView in_bag = zhiju_card_view(pen, ZhijuCardMode::Bag, bag());
  EXPECT_FALSE(in_bag.show_swatch || in_bag.show_buy || in_bag.show_holding || in_bag.show_use);
  const ZhijuCardView draw = zhiju_card_view(pen, ZhijuCardMode::Draw, bag());
  EXPECT_TRUE(draw.show_use && !draw.show_buy && !draw.show_holding);
}

}  // namespace
}  // namespace lingfu
