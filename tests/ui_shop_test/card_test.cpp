#include <QImage>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "shop_fixture.h"
#include "ui/screen_context.h"

namespace lingfu {
namespace {

// Cards on their own, as wide as the info window's card area, with the game's look.
class CardTest : public ShopUiTest {
 protected:
  // The host lies on the stage above the main screen, where the player can press its cards.
  CardTest() : host(*new QWidget(window->stage())) {
    host.setObjectName(QStringLiteral("card_host"));
    host.setFixedWidth(1160);
    host.move(170, 120);
    new QVBoxLayout(&host);
  }
  // A generated technique: a 天 水 book of level 12 by default (its capacity has 14 digits).
  GongfaPtr make_book(int64_t level = 12, int64_t grade = kTian, int64_t element = 2) {
    next_gongfa(grade, element);
    auto g = std::make_shared<Gongfa>(game().saves());
    g->create_gongfa_by_level(level);
    return g;
  }
  GongfaCard* add_card() {
    auto* c = new GongfaCard(game().bus, game().player, game().shop, &host);
    host.layout()->addWidget(c);
    host.raise();
    host.show();
    c->show();  // a child added to a shown widget stays hidden until shown
    return c;
  }
  void card_shot(GongfaCard* c, const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::snapshot(c, name)) << name.toStdString();
  }

  QWidget& host;
};

TEST_F(CardTest, ShowsTheBookItHolds) {
  const GongfaPtr g = make_book();
  GongfaCard* c = add_card();
  c->set_book_info(g);
  EXPECT_EQ(c->name_label()->text(), QStringLiteral("天水道"));
  EXPECT_EQ(c->attr_label()->text(), QStringLiteral("水"));
  EXPECT_TRUE(c->attr_label()->styleSheet().contains(QStringLiteral("#00ffff")));  // 水's colour
  EXPECT_EQ(c->compact_stars()->shown(), 4);
  EXPECT_EQ(c->detail_stars()->shown(), 4);
  EXPECT_EQ(c->price_label()->text(), QStringLiteral("售价：九级灵石 × 50000"));
  // Every figure as a whole number, the long capacity included.
  const QString base = QString::number(g->base_total_num);
  ASSERT_EQ(base.size(), 14);
  for (const QString& text :
       {base, QStringLiteral("140s"), QStringLiteral("6"), QStringLiteral("90%"), QStringLiteral("86%"),
        QStringLiteral("96%"), QStringLiteral("获得4层水属性亲和")})
    EXPECT_NE(find_label(c->content(), text), nullptr) << text.toStdString();

  // The changed name, when a book has one, is the one shown.
  g->gongfa_name_changed = QStringLiteral("沧浪道");
  c->set_book_info(g);
  EXPECT_EQ(c->name_label()->text(), QStringLiteral("沧浪道"));
}

// Which controls each mode shows, on the real widgets; a picture of each.
TEST_F(CardTest, EachModeShowsItsControls) {
  using Set = void (GongfaCard::*)(const GongfaPtr&);
  const struct {
    const char* name;
    Set set;
    bool buy, info, select, level, price, compact_stars, detail;
  } modes[] = {
      {"shop", &GongfaCard::set_book_info, true, true, false, false, true, true, false},
      {"bag", &GongfaCard::set_book_in_bag, false, true, false, true, true, true, false},
      {"xiulian", &GongfaCard::set_book_in_xiulian, false, false, false, false, true, true, false},
      {"select", &GongfaCard::set_book_wait_select, false, true, true, false, true, true, false},
      {"detail", &GongfaCard::show_info_in_alert_panel, false, false, false, false, false, false, true},
  };
  const GongfaPtr g = make_book();
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    GongfaCard* c = add_card();
    (c->*m.set)(g);
    EXPECT_FALSE(c->is_sold());
    EXPECT_EQ(c->buy_button()->isVisible(), m.buy);
    EXPECT_EQ(c->info_button()->isVisible(), m.info);
    EXPECT_EQ(c->select_button()->isVisible(), m.select);
    EXPECT_EQ(c->level_label()->isVisible(), m.level);
    EXPECT_EQ(c->price_label()->isVisible(), m.price);
    EXPECT_EQ(c->compact_stars()->isVisible(), m.compact_stars);
    EXPECT_EQ(c->detail_box()->isVisible(), m.detail);
    if (m.level) {
      EXPECT_EQ(c->level_label()->text(), QStringLiteral("大罗功法"));
    }
    card_shot(c, QStringLiteral("card_%1").arg(QLatin1String(m.name)));
    delete c;
  }
}

TEST_F(CardTest, SoldViewHoldsNothing) {
  GongfaCard* c = add_card();
  c->set_book_info(make_book());
  c->set_book_info(std::make_shared<Gongfa>(game().saves()));  // a bought place loads as an empty record
  EXPECT_TRUE(c->is_sold());
  EXPECT_EQ(c->gongfa(), nullptr);
  EXPECT_TRUE(c->content()->isHidden());
  EXPECT_FALSE(c->sold_view()->isHidden());
  // The place keeps about a shelf card's height and shows the seal in it.
  QCoreApplication::processEvents();
  EXPECT_GE(c->width(), 1100);  // the host's width, less its margins
  EXPECT_GE(c->height(), 700);
  EXPECT_GE(c->sold_view()->height(), 600);
  const QImage picture = render_widget_game_pixels(c);
  int seal_ink = 0;
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) {
      const QColor p = picture.pixelColor(x, y);
      if (p.red() > 150 && p.green() < 110 && p.blue() < 100) ++seal_ink;
    }
  EXPECT_GT(seal_ink, 2000) << "the 已售 seal does not show";
  card_shot(c, QStringLiteral("card_sold"));
  // A press that reaches the card anyway buys nothing.
  c->press_buy();
  EXPECT_TRUE(bag().has_gongfa_info.isEmpty());
}

// Every three seconds the info window's card swaps its rate grid for the battle text and back.
TEST_F(CardTest, DetailSwapsRatesAndBattleTextOnTheBusBeat) {
  GongfaCard* c = add_card();
  c->show_info_in_alert_panel(make_book());
  EXPECT_TRUE(c->detail_rates()->isVisible());
  EXPECT_FALSE(c->detail_battle()->isVisible());
  emit game().bus.time_changed();
  EXPECT_FALSE(c->detail_rates()->isVisible());
  EXPECT_TRUE(c->detail_battle()->isVisible());
  EXPECT_EQ(c->detail_battle()->text(), QStringLiteral("获得4层水属性亲和"));
  card_shot(c, QStringLiteral("card_detail_battle"));
  emit game().bus.time_changed();
  EXPECT_TRUE(c->detail_rates()->isVisible());

  // Other modes do not swap.
  c->set_book_info(make_book());
  emit game().bus.time_changed();
  EXPECT_FALSE(c->shows_battle_text());
}

// Where a star row puts ink, in the card's coordinates: [first, last] painted column.
std::pair<int, int> star_ink(StarRow* row, GongfaCard* card) {
  QImage img(row->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  row->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
  int first = img.width(), last = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  const int left = row->mapTo(card, QPoint(0, 0)).x();
  return {left + first, left + last};
}

// Only the shown stars take room: in the detail box they sit centred as a group, and in the
// bag's tag row the realm label follows the last star.
TEST_F(CardTest, StarsTakeOnlyTheRoomTheyNeed) {
  const struct {
    int64_t grade;
    int stars;
  } cases[] = {{kHuang, 1}, {kXuan, 2}, {kDi, 3}, {kTian, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stars);
    GongfaCard* detail = add_card();
    detail->show_info_in_alert_panel(make_book(12, c.grade));
    GongfaCard* bag = add_card();
    bag->set_book_in_bag(make_book(12, c.grade));
    QCoreApplication::processEvents();
    ASSERT_EQ(detail->detail_stars()->shown(), c.stars);

    const auto [first, last] = star_ink(detail->detail_stars(), detail);
    ASSERT_LT(first, last);
    const QRect box = detail->detail_box()->geometry().translated(detail->content()->pos());
    EXPECT_NEAR((first + last) / 2.0, box.center().x(), 3.0);

    const auto [bag_first, bag_last] = star_ink(bag->compact_stars(), bag);
    const int level_left = bag->level_label()->mapTo(bag, QPoint(0, 0)).x();
    EXPECT_GT(level_left, bag_last);
    EXPECT_LT(level_left - bag_last, 40);  // the row's spacing and a star's edge, no empty place
    delete detail;
    delete bag;
  }
}

TEST_F(CardTest, InfoButtonOpensTheInfoWindowForItsBook) {
  const GongfaPtr g = make_book();
  GongfaCard* c = add_card();
  c->set_book_in_bag(g);
  QSignalSpy open(&game().bus, &SignalBus::open_info_panel);
  click(c->info_button());
  EXPECT_EQ(open.count(), 1);
  EXPECT_EQ(game().bus.show_type, SignalBus::kShowTypeBook);
  EXPECT_EQ(game().bus.show_info_main, g);
}

// On the path of cultivation a candidate can be chosen only once the current book is full.
TEST_F(CardTest, SelectIsHiddenWhileTheCurrentBookFills) {
  bag().ad_icon = 0;
  const GongfaPtr first = make_book(1, kHuang, 0);
  first->gongfa_site = QStringLiteral("bag");
  bag().has_gongfa_info.append(first->gongfa_save_name);
  ASSERT_TRUE(game().player.select_xiulian_gongfa(first));
  first->gongfa_tupo_time_used = first->gongfa_tupo_time;
  first->gongfa_main_total_num = first->base_total_num;
  first->gongfa_curr_total_num = first->gongfa_main_total_num - 1;

  const GongfaPtr next = make_book(2, kDi, 4);
  next->gongfa_site = QStringLiteral("bag");
  bag().has_gongfa_info.append(next->gongfa_save_name);
  GongfaCard* c = add_card();
  c->set_book_wait_select(next);
  EXPECT_FALSE(c->select_button()->isVisible());
  EXPECT_TRUE(c->select_wait_label()->isVisible());
  EXPECT_EQ(c->select_wait_label()->text(), QStringLiteral("当前功法圆满后可选"));
  card_shot(c, QStringLiteral("card_select_filling"));

  // The tick fills it and tells the screens.
  first->gongfa_curr_total_num = first->gongfa_main_total_num;
  emit game().player.player_info_changed();
  ASSERT_TRUE(c->select_button()->isVisible());
  EXPECT_FALSE(c->select_wait_label()->isVisible());
  QSignalSpy selected(c, &GongfaCard::selected);
  click(c->select_button());
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(game().player.player_curr_gongfa, next);
  EXPECT_EQ(game().player.player_curr_level, 2);
  EXPECT_EQ(next->gongfa_site, QStringLiteral("xiulian"));
  // The new book fills from empty, so the control hides again.
  emit game().player.player_info_changed();
  EXPECT_FALSE(c->select_button()->isVisible());
}

}  // namespace
}  // namespace lingfu
