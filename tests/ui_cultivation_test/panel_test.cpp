/*
 * Drives the cultivation panel one second at a time and checks its labels, bars, stone cards and
 * forecast against the player state underneath. A test prepares the player first, then builds the
 * panel, then calls on_second(), which moves the game state and redraws. Player, technique and
 * stones are shared with the panel, so the tests write to them directly and let the next tick or
 * signal bring the change to the screen. Energy sums use integer division, so the expected figures
 * are rounded down. The later tests count signals, draws and forecasts to hold down the work done
 * in one second.
 */
#include <QLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <optional>

#include "core/flow/xiulian_forecast.h"
#include "core/view/xiulian_lingshi_view.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui_cultivation_fixture.h"

namespace lingfu {
namespace {

using PanelTest = UiCultivationTest;

// The panel where the main screen puts it.
struct ShownPanel : OnStage<XiulianPanel> {
  // The base is constructed before the members, so the reference below binds to a widget that
  // already exists.
  explicit ShownPanel(Game& game) : OnStage(game, {40, 230, 1420, 1700}) {}
  XiulianPanel& panel = widget;
};

TEST_F(PanelTest, NewPlayerSeesMortalRealmAndNothingAbsorbed) {
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  EXPECT_EQ(p.realm_label()->text(), QStringLiteral("凡人"));
  // With no technique there is no total to measure against, so the bar stands full at 1 of 1 and
  // serves as a carrier for the prompt.
  EXPECT_EQ(bar_text(p.progress_bar()), QStringLiteral("请在修炼之路中选择功法开始修炼"));
  EXPECT_EQ(p.progress_bar()->maximum(), 1);
  EXPECT_EQ(p.progress_bar()->value(), 1);
  EXPECT_EQ(p.rate_label()->text(), QStringLiteral("吸收率：0%"));
  EXPECT_EQ(p.amount_label()->text(), QStringLiteral("吸收量：0/s"));
  EXPECT_TRUE(p.gongfa_name_label()->text().isEmpty());
  EXPECT_TRUE(p.attr_label()->text().isEmpty());
  EXPECT_FALSE(p.lingshi_empty_label()->isHidden());
  // The ambient supply is listed even though nothing is absorbed: it is what is on offer, while
  // the amount above is what is taken in.
  EXPECT_EQ(p.ambient_label()->text(), QStringLiteral("环境灵气：5/s"));
  EXPECT_EQ(p.remain_label()->text(), QStringLiteral("余量：0"));
  EXPECT_EQ(p.supply_label()->text(), QStringLiteral("供量：0/s"));
  EXPECT_EQ(p.auto_button()->text(), QStringLiteral("灵石自动填充：关闭"));
  EXPECT_EQ(bar_text(p.pl_bar()), QStringLiteral("疲劳值：100/100  -"));

  // Idle: a tick moves nothing but the state label.
  p.on_second();
  // The first tick gives the bare words and the dots begin with the second, so the expected text
  // depends on how many ticks came before.
  EXPECT_EQ(p.state_label()->text(), QStringLiteral("未开始修炼"));
  p.on_second();
  EXPECT_EQ(p.state_label()->text(), QStringLiteral("未开始修炼."));
  EXPECT_EQ(player().playe_curr_pl_num, 100);
  shot(&p, QStringLiteral("xiulian_panel_new_player"));
}

TEST_F(PanelTest, HuangTechniqueCultivatingWithoutStones) {
  // Takes the technique past its breakthrough before the panel is built, so the first drawing
  // already shows the cultivating rate.
  GongfaPtr g = placed_gongfa(1, kHuang, 3);  // 火
  past_tupo(*g);
  changed();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  EXPECT_EQ(p.realm_label()->text(), QStringLiteral("练气"));
  EXPECT_EQ(p.gongfa_name_label()->text(), g->gongfa_name);
  EXPECT_EQ(p.attr_label()->text(), QStringLiteral("火属性"));
  EXPECT_EQ(p.rate_label()->text(), QStringLiteral("修炼吸收率：53%"));
  // 5 × 53 / 100 is 2.65, cut to 2 by integer division.
  EXPECT_EQ(p.amount_label()->text(), QStringLiteral("吸收量：2/s"));
  EXPECT_TRUE(p.tupo_time_label()->text().isEmpty());
  EXPECT_EQ(bar_text(p.progress_bar()), QStringLiteral("0/%1").arg(g->gongfa_main_total_num));

  // The panel drives the tick: the state label gains a dot a second and wraps, and every
  // cultivating tick pours 5 × 53 / 100 into the technique. The words stay where they are
  // while the dots grow, and the last dot is never cut off.
  const QStringList dots{"修炼中", "修炼中.", "修炼中..", "修炼中...", "修炼中"};
  // Empty until the first tick has set the reference position; the later ticks are compared with
  // that one.
  std::optional<int> text_left;
  for (int i = 0; i < dots.size(); ++i) {
    p.on_second();
    // Lays the panel out at once. No event loop runs between the ticks, so without this the
    // positions read below could belong to the previous text.
    p.layout()->activate();
    QLabel* label = p.state_label();
    EXPECT_EQ(label->text(), dots[i]) << i;
    const int left = label->mapTo(&p, label->contentsRect().topLeft()).x();
    if (!text_left) text_left = left;
    EXPECT_EQ(left, *text_left) << i;
    // A label narrower than its size hint would clip the text, and the last dot would go first.
    EXPECT_GE(label->width(), label->sizeHint().width()) << i;
  }
  // The fraction is dropped on every tick and not carried over: five ticks give 5 × 2 = 10, where
  // 5 × 2.65 would have given 13.
  EXPECT_EQ(g->gongfa_curr_total_num, 2 * dots.size());
  EXPECT_EQ(bar_text(p.progress_bar()), QStringLiteral("10/%1").arg(g->gongfa_main_total_num));
  EXPECT_EQ(p.progress_bar()->value(), 10);
  shot(&p, QStringLiteral("xiulian_panel_cultivating"));
}

TEST_F(PanelTest, BreakthroughShowsRateAndTicksLeft) {
  GongfaPtr g = placed_gongfa(1, kTian, 0);
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  EXPECT_EQ(p.rate_label()->text(), QStringLiteral("突破吸收率：90%"));
  // 5 × 90 / 100 is 4.5, cut to 4; the same 4 lands in added_total_num after one tick.
  EXPECT_EQ(p.amount_label()->text(), QStringLiteral("吸收量：4/s"));
  EXPECT_EQ(p.tupo_time_label()->text(), QStringLiteral("剩余时间：140"));
  p.on_second();
  EXPECT_EQ(p.tupo_time_label()->text(), QStringLiteral("剩余时间：139"));
  EXPECT_EQ(g->added_total_num, 4);
  EXPECT_EQ(p.state_label()->text(), QStringLiteral("突破中"));
}

TEST_F(PanelTest, RecoveryShowsAvailableOverTotalEnergyInWhite) {
  GongfaPtr g = climb_to(2);
  past_tupo(*g);
  g->gongfa_curr_total_num = 500;
  // Spent energy is what puts the panel into recovery. The technique is given 500 so that the test
  // can tell whether a recovery step leaks into it.
  player().player_used_lingqi = 300;
  changed();
  const int64_t total = player().get_max_lingqi();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  EXPECT_EQ(p.rate_label()->text(), QStringLiteral("恢复吸收率：63%"));
  EXPECT_EQ(p.amount_label()->text(), QStringLiteral("吸收量：3/s"));
  // The bar counts what is still available, total minus used, so it fills up as recovery goes on.
  EXPECT_EQ(bar_text(p.progress_bar()), QStringLiteral("%1/%2").arg(total - 300).arg(total));
  EXPECT_EQ(p.progress_bar()->maximum(), total);
  EXPECT_EQ(p.progress_bar()->value(), total - 300);
  EXPECT_TRUE(p.progress_bar()->styleSheet().contains(QStringLiteral("#ffffff")));

  p.on_second();  // a recovery step: 5 × 63 / 100
  // 5 × 63 / 100 is 3.15, cut to 3, and 300 − 3 = 297. The technique keeps its 500: a recovery
  // step pays back spent energy only.
  EXPECT_EQ(player().player_used_lingqi, 297);
  EXPECT_EQ(bar_text(p.progress_bar()), QStringLiteral("%1/%2").arg(total - 297).arg(total));
  EXPECT_EQ(g->gongfa_curr_total_num, 500);
  shot(&p, QStringLiteral("xiulian_panel_recovering"));
}

TEST_F(PanelTest, FatigueTextEndsBySignAndBound) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  past_tupo(*g);
  changed();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  // The sign is "-" at either bound, here at 100 and later at 0; between them the arrow gives the
  // direction.
  EXPECT_EQ(bar_text(p.pl_bar()), QStringLiteral("疲劳值：100/100  -"));
  p.on_second();
  EXPECT_EQ(bar_text(p.pl_bar()), QStringLiteral("疲劳值：99/100  ↓"));

  // Jumps to the last point of fatigue instead of ticking there. No signal is raised by hand,
  // because the tick that follows redraws the bar.
  player().playe_curr_pl_num = 1;
  p.on_second();  // the tick that reaches 0 still cultivates, then rest begins
  EXPECT_EQ(bar_text(p.pl_bar()), QStringLiteral("疲劳值：0/100  -"));
  // State 1 means resting. It is set in the same tick that reaches 0, so the next tick already
  // counts upwards.
  EXPECT_EQ(player().player_pl_state, 1);
  p.on_second();
  EXPECT_EQ(bar_text(p.pl_bar()), QStringLiteral("疲劳值：1/100  ↑"));
  EXPECT_TRUE(p.state_label()->text().startsWith(QStringLiteral("休息中")));
  EXPECT_EQ(p.pl_bar()->value(), 1);
  shot(&p, QStringLiteral("xiulian_panel_resting"));
}

TEST_F(PanelTest, AutoFillSwitchFillsSlotsAndSaves) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  past_tupo(*g);
  // The stones are unsealed out of level order, so slots filled merely in order of unsealing would
  // give a, b, c and fail below.
  LingshiPtr a = opened_stone(2, 0);    // 800, supplies 6
  LingshiPtr b = opened_stone(1, 0);    // 80, supplies 1
  LingshiPtr c = opened_stone(2, 100);  // 1300, supplies 14
  LingshiPtr d = opened_stone(3, 0);    // not taken: three slots
  changed();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  // Unsealed stones do not enter the slots by themselves while auto-fill is off.
  ASSERT_TRUE(p.lingshi_cards().isEmpty());

  testing::click(p.auto_button());
  EXPECT_EQ(p.auto_button()->text(), QStringLiteral("灵石自动填充：开启"));
  // Lowest levels first, in the order of unsealing within a level.
  EXPECT_EQ(player().used_open_lingshi, (LingshiList{b, a, c}));
  const QList<XiulianLingshiCard*> cards = p.lingshi_cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_TRUE(p.lingshi_empty_label()->isHidden());
  // 80 + 800 + 1300 = 2180 and 1 + 6 + 14 = 21; the level 3 stone is left out of both sums because
  // it has no slot.
  EXPECT_EQ(p.remain_label()->text(), QStringLiteral("余量：2180"));
  EXPECT_EQ(p.supply_label()->text(), QStringLiteral("供量：21/s"));
  EXPECT_EQ(p.amount_label()->text(), QStringLiteral("吸收量：13/s"));  // (21 + 5) × 53 / 100

  // Reads the stored data into a second game. The test makes no save of its own after the click,
  // so the switch and the slots must have been written by it.
  auto again = tg.reopen();
  again->bag.load_bag_info();
  again->player.load_player_info();
  EXPECT_TRUE(again->player.auto_use_lingshi);
  ASSERT_EQ(again->player.used_open_lingshi.size(), 3u);
  // Stones are matched by save name, which holds across the two games, and the first slot shows
  // that the order was kept too.
  EXPECT_EQ(again->player.used_open_lingshi[0]->lingshi_save_name, b->lingshi_save_name);

  shot(&p, QStringLiteral("xiulian_panel_stones"));
  testing::click(p.auto_button());
  EXPECT_EQ(p.auto_button()->text(), QStringLiteral("灵石自动填充：关闭"));
  EXPECT_EQ(player().used_open_lingshi.size(), 3u);  // switching off takes nothing back
}

TEST_F(PanelTest, SpentStoneLeavesTheStripAndCardsSwapTheirLines) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  past_tupo(*g);
  LingshiPtr a = opened_stone(1, 0);
  LingshiPtr b = opened_stone(1, 0);
  a->lingshi_curr_lingqi = 1;  // spent by the next draw
  // The stone about to run out goes first, so the survivor has to move from index 1 to index 0
  // when the strip shrinks.
  player().used_open_lingshi = {a, b};
  changed();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  ASSERT_EQ(p.lingshi_cards().size(), 2);
  XiulianLingshiCard* second = p.lingshi_cards()[1];
  EXPECT_EQ(second->name_label()->text(), QStringLiteral("一级·下品"));
  EXPECT_EQ(second->amount_label()->text(), QStringLiteral("80/80"));
  EXPECT_EQ(second->supply_label()->text(), QStringLiteral("供量：1"));
  EXPECT_FALSE(second->amount_label()->isHidden());
  EXPECT_TRUE(second->supply_label()->isHidden());
  // Each time_changed swaps the two lines, so exactly one of amount and supply is visible, and two
  // signals return to the start.
  emit game().bus.time_changed();
  EXPECT_TRUE(second->amount_label()->isHidden());
  EXPECT_FALSE(second->supply_label()->isHidden());
  emit game().bus.time_changed();
  EXPECT_FALSE(second->amount_label()->isHidden());

  p.on_second();
  // Compares pointers: the surviving card must be the same object, not a new one for the same
  // stone. Its stone supplied 1, hence 79.
  EXPECT_EQ(p.lingshi_cards(), QList<XiulianLingshiCard*>{second});
  EXPECT_EQ(second->amount_label()->text(), QStringLiteral("79/80"));
  EXPECT_EQ(p.remain_label()->text(), QStringLiteral("余量：79"));
}

// With auto-fill on, every cultivating tick refreshes and asks for the strip again; the cards
// must keep the line they flipped to, and a stone taken later still gets its card.
TEST_F(PanelTest, AutoFillRefreshKeepsTheCardsAndTheirFlip) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  past_tupo(*g);
  // Two stones for three slots: the free slot is needed for the stone that comes later in the
  // test.
  opened_stone(1, 0);
  opened_stone(1, 0);
  player().auto_use_lingshi = true;
  changed();
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  const QList<XiulianLingshiCard*> cards = p.lingshi_cards();
  ASSERT_EQ(cards.size(), 2);
  emit game().bus.time_changed();
  ASSERT_FALSE(cards[0]->supply_label()->isHidden());

  p.on_second();  // a cultivating step: player_info_changed and the refresh
  // Carries out pending deleteLater() calls now, so that a card dropped by the refresh would
  // really be gone before the old pointers are compared and used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(p.lingshi_cards(), cards);
  EXPECT_FALSE(cards[0]->supply_label()->isHidden());
  EXPECT_TRUE(cards[0]->amount_label()->isHidden());
  // Both stones gave 1 in this second: 2 × 80 − 2 = 158.
  EXPECT_EQ(p.remain_label()->text(), QStringLiteral("余量：158"));

  // Fills the free third slot and is appended after the existing cards; the supply becomes 1 + 1 +
  // 6 = 8.
  LingshiPtr third = opened_stone(2, 0);
  p.on_second();
  const QList<XiulianLingshiCard*> now = p.lingshi_cards();
  ASSERT_EQ(now.size(), 3);
  EXPECT_EQ(now[2]->lingshi(), third);
  EXPECT_EQ(p.supply_label()->text(), QStringLiteral("供量：8/s"));
}

TEST(LingshiNumberFormat, ShortensByUnitAndShowsBoundsPlainly) {
  // A number exactly on a unit's bound is printed plainly, and one above it is shortened: 10000
  // stays, 10001 becomes 1万. Digits are cut, not rounded (99999 gives 9.99万), and only 万 keeps
  // decimals here: 2500000 loses its half and becomes 2百万.
  const std::pair<int64_t, const char*> cases[] = {
      {10000, "10000"},
      {10001, "1万"},
      {20000, "2万"},
      {99999, "9.99万"},
      {100000, "10万"},
      {123456, "12.34万"},
      {1000000, "1000000"},
      {2500000, "2百万"},
      {10000000, "10000000"},
      {99999999, "9千万"},
      {100000000, "100000000"},
      {9999999999, "99亿"},
      {13000000000, "1百亿"},
      {100000000000, "100000000000"},
      {1300000000000, "13千亿"},
  };
  for (const auto& [n, text] : cases)
    EXPECT_EQ(XiulianLingshiView::set_num_lingshi(n), QString::fromUtf8(text)) << n;
}

// One active second with three stones in use and auto-fill on changes the player once: every
// signal of that change comes once, after the state is whole, and the panel draws once.
TEST_F(PanelTest, OneActiveSecondRaisesEachSignalOnceAndDrawsOnce) {
  climb_to(1);
  for (int i = 0; i < 4; ++i) opened_stone(1, 0);  // one more than the slots: auto-fill picks
  player().auto_use_lingshi = true;
  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  // Nothing but opening the panel happens after the switch is set, so opening it is enough to fill
  // the slots.
  ASSERT_EQ(player().used_open_lingshi.size(), 3u);
  ASSERT_TRUE(p.tick().in_xiulian);

  // The spies are attached after the panel is open, so signals raised while it was being built are
  // not counted.
  QSignalSpy player_changed(&player(), &PlayerInfo::player_info_changed);
  QSignalSpy realm_changed(&player(), &PlayerInfo::player_xiulian_gongfa_changed);
  QSignalSpy view_changed(&p.tick(), &XiulianTick::changed);
  QSignalSpy strip_changed(&p.tick(), &XiulianTick::lingshi_strip_changed);
  // QSignalSpy is a QObject and cannot be copied, so the vector holds pointers, which the loop
  // below deletes after reading them.
  std::vector<QSignalSpy*> stone_changed;
  for (const LingshiPtr& stone : player().used_open_lingshi)
    stone_changed.push_back(new QSignalSpy(stone.get(), &Lingshi::info_changed));
  const int draws = p.draws();
  const int64_t before = player().player_curr_gongfa->added_total_num;

  p.on_second();

  EXPECT_GT(player().player_curr_gongfa->added_total_num, before) << "the second cultivated";
  EXPECT_EQ(player_changed.count(), 1);
  EXPECT_EQ(realm_changed.count(), 0);
  EXPECT_EQ(view_changed.count(), 1);
  EXPECT_EQ(strip_changed.count(), 1);
  for (QSignalSpy* spy : stone_changed) {
    EXPECT_EQ(spy->count(), 1);
    delete spy;
  }
  EXPECT_EQ(p.draws() - draws, 1);
  // What it drew is the state after the second, not a step of it.
  EXPECT_EQ(p.pl_bar()->value(), player().playe_curr_pl_num);
  // The expected value is worked out afresh from the player after the tick, so a drawing made
  // halfway through the second would differ.
  EXPECT_EQ(p.remain_label()->text(), QStringLiteral("余量：%1").arg(XiulianView::of(player(), p.tick()).lingshi_zongliang));
}


// The forecast's two lines: the clock times the tick itself reaches, worked out when the panel
// opens and again when the slots change, not every second.
TEST_F(PanelTest, ForecastShowsTodaysMomentsAndStandsBetweenChanges) {
  tg.clock.set_local({2026, 5, 20, 14, 30, 0});
  climb_to(1);
  for (int i = 0; i < 2; ++i) opened_stone(1, 0);
  player().auto_use_lingshi = true;
  // Makes the same forecast independently, before the panel opens. The temporary tick supplies
  // in_xiulian and ends with the lambda, so it does not run beside the panel's own.
  const XiulianForecast f = [&] {
    const XiulianTick ahead(player());
    return forecast_xiulian(XiulianCopy::of(player(), ahead.in_xiulian), kForecastMaxSeconds);
  }();
  ASSERT_TRUE(f.lingshi_out && f.gongfa_full);
  // Second s of the forecast falls s seconds from now.
  auto at = [&](int64_t s) {
    // Adding eight hours lets the UTC conversion yield local UTC+8 fields: from 14:30, s = 3600
    // gives 15:30. The base is the current clock, so the result shifts as the clock advances.
    const DateTime d = Clock::unix_to_utc(static_cast<int64_t>(tg.clock.now_unix()) + s + 8 * 3600);
    return QStringLiteral("%1:%2").arg(d.hour, 2, 10, QLatin1Char('0')).arg(d.minute, 2, 10, QLatin1Char('0'));
  };

  ShownPanel s(game());
  XiulianPanel& p = s.panel;
  EXPECT_EQ(p.forecast_lingshi_label()->text(), QStringLiteral("灵石将于 %1 耗尽").arg(at(*f.lingshi_out)));
  EXPECT_EQ(p.forecast_gongfa_label()->text(), QStringLiteral("功法将于 %1 圆满").arg(at(*f.gongfa_full)));
  shot(&p, QStringLiteral("xiulian_panel_forecast"));
  EXPECT_EQ(p.forecasts(), 1);

  const int draws = p.draws();
  int64_t second = 0;
  // The clock moves together with the tick; otherwise the displayed times and the simulated
  // seconds would drift apart.
  auto on_second = [&] {
    tg.clock.advance(1);
    p.on_second();
    ++second;
  };
  while (second < *f.lingshi_out - 1) on_second();
  // Every second is still drawn; only the forecast is spared.
  EXPECT_EQ(p.draws() - draws, second);
  EXPECT_EQ(p.forecasts(), 1) << "a second it foresaw changes nothing";
  ASSERT_FALSE(player().used_open_lingshi.empty());

  // The foreseen second: the slots empty, and the line goes with the stones.
  on_second();
  EXPECT_TRUE(player().used_open_lingshi.empty());
  EXPECT_EQ(p.forecasts(), 2);
  EXPECT_TRUE(p.forecast_lingshi_label()->text().isEmpty());
  // at() now starts from the advanced clock, so the seconds already played are subtracted and the
  // same moment comes out. It stands because the first forecast had already allowed for the stones
  // running out.
  EXPECT_EQ(p.forecast_gongfa_label()->text(), QStringLiteral("功法将于 %1 圆满").arg(at(*f.gongfa_full - second)));
}

}  // namespace
}  // namespace lingfu
