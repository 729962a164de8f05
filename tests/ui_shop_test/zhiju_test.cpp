#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "shop_fixture.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/main/alert_box.h"
#include "ui/main/work_panel.h"
#include "ui/screen_context.h"
#include "ui/stage.h"

namespace lingfu {
namespace {

// The tool tabs as a new player meets them, played through the window: every press goes to the
// window at the button's place, so the button must be what shows there.
class ZhijuUiTest : public ShopUiTest {
 protected:
  void press(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    QCoreApplication::processEvents();
    int clicks = 0;
    const auto counted = QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    click(b);
    QObject::disconnect(counted);
    ASSERT_EQ(clicks, 1) << b->text().toStdString() << " did not take the press";
  }
  // Scrolls the card into view as the player's drag would.
  void bring_into_view(ZhijuPanel* panel, QWidget* card) {
    panel->scroll_area()->ensureWidgetVisible(card, 0, 40);
    QCoreApplication::processEvents();
  }
  shop_zhiju_packed* card(ZhijuPanel* panel, const QString& name) {
    for (shop_zhiju_packed* c : panel->cards())
      if (c->record().data_name == name) return c;
    return nullptr;
  }
  QStringList card_texts(ZhijuPanel* panel) {
    QStringList out;
    for (shop_zhiju_packed* c : panel->cards()) out.append(c->text_label()->text());
    return out;
  }
  shop_zhiju_panel* open_shop_tools() {
    press(main->shop_button());
    auto* s = qobject_cast<ShopScreen*>(main->work_panel()->screen());
    EXPECT_NE(s, nullptr);
    press(s->tab_button(ShopScreen::kZhijuTab));
    return s->zhiju_panel();
  }
  bag_zhiju_panel* open_bag_tools() {
    press(main->bag_button());
    auto* s = qobject_cast<BagScreen*>(main->work_panel()->screen());
    EXPECT_NE(s, nullptr);
    press(s->tab_button(BagScreen::kZhijuTab));
    return s->zhiju_panel();
  }
  void hide_alert() { window->shell().alert()->hide(); }
};

TEST_F(ZhijuUiTest, NewPlayerBuysToolsAndFindsThemInTheBag) {
  shop_zhiju_panel* panel = open_shop_tools();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->title_label()->text(), QStringLiteral("一级制具"));
  EXPECT_EQ(panel->cards().size(), 13);
  EXPECT_FALSE(panel->lower_button()->isEnabled());
  EXPECT_TRUE(panel->raise_button()->isEnabled());
  shot(QStringLiteral("shop_zhiju_tab"));

  const struct {
    const char* name;
    const char* holding_before;
    const char* holding_after;
  } buys[] = {
      {"一级符笔", "当前拥有：0支", "当前拥有：1支"},
      {"一级符纸", "当前拥有：0张", "当前拥有：50张"},
      {"金灵液：一级", "当前拥有：0K", "当前拥有：1K"},
  };
  int64_t stones = bag().lingshi_not_open["l1"];
  for (const auto& b : buys) {
    const QString name = QString::fromUtf8(b.name);
    SCOPED_TRACE(b.name);
    shop_zhiju_packed* c = card(panel, name);
    ASSERT_NE(c, nullptr);
    bring_into_view(panel, c);
    EXPECT_EQ(c->holding_label()->text(), QString::fromUtf8(b.holding_before));
    EXPECT_EQ(c->buy_button()->text(), QStringLiteral("一级灵石 × 1"));
    press(c->buy_button());
    EXPECT_EQ(alert(), QStringLiteral("已购买：") + name);
    EXPECT_TRUE(window->shell().alert()->isVisible());
    EXPECT_EQ(c->holding_label()->text(), QString::fromUtf8(b.holding_after));
    EXPECT_EQ(bag().lingshi_not_open["l1"], --stones);
    hide_alert();
  }
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{1000});

  // A new player holds no level-3 stone: the level-3 pen is refused and nothing changes.
  press(panel->raise_button());
  press(panel->raise_button());
  EXPECT_EQ(panel->title_label()->text(), QStringLiteral("三级制具"));
  EXPECT_EQ(panel->gauge()->lit(), 3);
  shop_zhiju_packed* pen3 = card(panel, QStringLiteral("三级符笔"));
  ASSERT_NE(pen3, nullptr);
  bring_into_view(panel, pen3);
  ASSERT_EQ(bag().lingshi_not_open["l3"], 0);
  press(pen3->buy_button());
  EXPECT_EQ(alert(), QStringLiteral("灵石不足，无法购买"));
  EXPECT_EQ(pen3->holding_label()->text(), QStringLiteral("当前拥有：0支"));
  EXPECT_TRUE(bag().zhiju_pen.value("l3").empty());
  // The alert as it rests, fully shown.
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kShowMs + 100));
  shot(QStringLiteral("shop_zhiju_refused"));
  hide_alert();

  // The bag shows the stock at its own level, 1.
  bag_zhiju_panel* in_bag = open_bag_tools();
  ASSERT_NE(in_bag, nullptr);
  EXPECT_EQ(in_bag->title_label()->text(), QStringLiteral("一级制具"));
  const QStringList texts = card_texts(in_bag);
  ASSERT_EQ(texts.size(), 13);
  EXPECT_EQ(texts.mid(0, 3),
            (QStringList{"一级符笔\n耐久：1000", "一级符纸\n数量：50张", "金灵液：一级\n数量：1000"}));
  EXPECT_EQ(texts[3], QStringLiteral("木灵液：一级\n数量：0"));
  for (shop_zhiju_packed* c : in_bag->cards()) {
    EXPECT_FALSE(c->buy_button()->isVisible());
    EXPECT_FALSE(c->holding_label()->isVisible());
    EXPECT_FALSE(c->use_button()->isVisible());
  }
  shot(QStringLiteral("bag_zhiju_tab"));
}

TEST_F(ZhijuUiTest, LevelButtonsStopAtOneAndNine) {
  shop_zhiju_panel* panel = open_shop_tools();
  EXPECT_FALSE(panel->lower_button()->isEnabled());
  for (int level = 2; level <= 9; ++level) press(panel->raise_button());
  EXPECT_EQ(panel->title_label()->text(), QStringLiteral("九级制具"));
  EXPECT_EQ(panel->gauge()->lit(), 9);
  EXPECT_TRUE(panel->lower_button()->isEnabled());
  EXPECT_FALSE(panel->raise_button()->isEnabled());
  EXPECT_EQ(card_texts(panel).front(), QStringLiteral("九级符笔\n耐久：1000"));
  EXPECT_EQ(shop().zhiju_shop_level, 9);
  press(panel->lower_button());
  EXPECT_TRUE(panel->raise_button()->isEnabled());
  EXPECT_EQ(shop().zhiju_shop_level, 8);
}

// The shop keeps its own level across restarts; the bag and the crafting screen share theirs,
// and it starts at 1 in every run.
TEST_F(ZhijuUiTest, ShopLevelIsKeptTheBagLevelIsSharedAndNotSaved) {
  shop_zhiju_panel* shop_panel = open_shop_tools();
  press(shop_panel->raise_button());
  press(shop_panel->raise_button());
  bag_zhiju_panel* bag_panel = open_bag_tools();
  EXPECT_EQ(bag_panel->title_label()->text(), QStringLiteral("一级制具"));
  press(bag_panel->raise_button());
  EXPECT_EQ(bag_panel->title_label()->text(), QStringLiteral("二级制具"));

  // The crafting screen's pane shows the bag's level, and moves it for the bag too.
  auto* draw = new draw_zhiju_panel(services_of(game()));
  draw->set_zhiju_info();
  EXPECT_EQ(draw->title_label()->text(), QStringLiteral("二级制具"));
  draw->press_raise();
  EXPECT_EQ(bag().zhiju_level, 3);
  delete draw;
  shop_zhiju_panel* again = open_shop_tools();
  EXPECT_EQ(again->title_label()->text(), QStringLiteral("三级制具"));
  EXPECT_EQ(open_bag_tools()->title_label()->text(), QStringLiteral("三级制具"));

  // A restart: the shop's level is back, the bag's is 1.
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  tg.game = tg.reopen();
  tg.confirm_clock();
  game().global.load_game_info();
  window = std::make_unique<GameWindow>(game());
  main = window->shell().show_main_screen();
  window->show();
  EXPECT_EQ(open_shop_tools()->title_label()->text(), QStringLiteral("三级制具"));
  EXPECT_EQ(open_bag_tools()->title_label()->text(), QStringLiteral("一级制具"));
}

// A finger's drag on a tool card, on its face or on its button, scrolls the panel's list and
// presses nothing: in the shop, the bag and on the crafting screen's pane.
TEST_F(ZhijuUiTest, ToolCardsScrollTheirListWhenDragged) {
  bag().zhiju_pen["l1"] = {1000};
  bag().zhiju_l1["paper"] = 50;
  int chosen = 0;
  const auto open_draw = [&]() -> ZhijuPanel* {
    auto* draw = new draw_zhiju_panel(services_of(game()));
    main->open_in_work_panel(draw);
    draw->set_zhiju_info();
    QObject::connect(draw, &ZhijuPanel::zhiju_chosen, draw, [&] { ++chosen; });
    return draw;
  };
  struct Case {
    const char* name;
    std::function<ZhijuPanel*()> open;
    std::function<QWidget*(shop_zhiju_packed*)> target;
  };
  const auto face = [](shop_zhiju_packed* c) -> QWidget* { return c; };
  const std::vector<Case> cases = {
      {"shop face", [&] { return open_shop_tools(); }, face},
      {"shop buy", [&] { return open_shop_tools(); }, [](shop_zhiju_packed* c) -> QWidget* { return c->buy_button(); }},
      {"bag face", [&] { return open_bag_tools(); }, face},
      {"crafting face", open_draw, face},
      {"crafting use", open_draw, [](shop_zhiju_packed* c) -> QWidget* { return c->use_button(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZhijuPanel* panel = c.open();
    hide_alert();
    // The cards built on showing are laid out over a few turns of the loop.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QScrollBar* bar = panel->scroll_area()->verticalScrollBar();
    bar->setValue(0);
    const auto paper = bag().zhiju_l1.value("paper");
    const auto stones = bag().lingshi_not_open;
    QWidget* target = c.target(panel->cards()[1]);
    ASSERT_TRUE(target->isVisible());
    // Up by 120 window pixels: the list follows the finger down its content.
    testing::drag(target, -120);
    QCoreApplication::processEvents();
    const double scale = window->transform().m22();
    EXPECT_NEAR(bar->value(), 120 / scale, 8);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(bag().zhiju_l1.value("paper"), paper);
    EXPECT_EQ(bag().lingshi_not_open, stones);
  }
}

TEST_F(ZhijuUiTest, CraftingPaneUsesAndLocks) {
  bag().zhiju_pen["l1"] = {1000, 37};
  bag().zhiju_l1["mu"] = 1500;
  auto* draw = new draw_zhiju_panel(services_of(game()));
  main->open_in_work_panel(draw);
  draw->set_zhiju_info();
  QCoreApplication::processEvents();
  ASSERT_EQ(draw->cards().size(), 14);
  EXPECT_EQ(card_texts(draw).mid(0, 2), (QStringList{"一级符笔\n耐久：1000", "一级符笔\n耐久：37"}));
  for (shop_zhiju_packed* c : draw->cards()) {
    EXPECT_TRUE(c->use_button()->isVisible());
    EXPECT_FALSE(c->buy_button()->isVisible());
  }
  QList<ZhijuRecord> chosen;
  QObject::connect(draw, &ZhijuPanel::zhiju_chosen, draw, [&](const ZhijuRecord& r) { chosen.append(r); });
  press(draw->cards()[1]->use_button());
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0].has_num, 37);

  // Drawing spends and tells the bus: the cards follow, the level row stays.
  bag().spend_pen(1, 1000, 1);
  emit game().bus.zhiju_info_changed();
  EXPECT_EQ(card_texts(draw).mid(0, 2), (QStringList{"一级符笔\n耐久：37", "一级符笔\n耐久：999"}));

  // Locked: the level buttons are gone for good.
  draw->locked_zhiju();
  EXPECT_FALSE(draw->lower_button()->isVisible());
  EXPECT_FALSE(draw->raise_button()->isVisible());
  draw->set_zhiju_info();
  EXPECT_FALSE(draw->raise_button()->isVisible());
  shot(QStringLiteral("draw_zhiju_panel_locked"));
}

}  // namespace
}  // namespace lingfu
