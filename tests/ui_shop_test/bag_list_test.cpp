#include <QScrollBar>
#include <QSignalSpy>

#include "shop_fixture.h"
#include "ui/recycler_list.h"
#include "ui/stage.h"

namespace lingfu {
namespace {

// A bag with many books, each named after its place in the bag.
class BagListTest : public ShopUiTest {
 protected:
  void add_books(int n) {
    for (int i = 0; i < n; ++i) {
      Gongfa g(game().saves());
      g.create_gongfa_by_level(1 + i % 3);
      g.gongfa_name = QStringLiteral("书%1").arg(i);
      g.gongfa_site = QStringLiteral("bag");
      g.save_gongfa_info();
      bag().has_gongfa_info.append(g.gongfa_save_name);
    }
  }
  BagGongfaPage* open_book_tab() {
    BagScreen* s = open_bag();
    click(s->tab_button(BagScreen::kGongfaTab));
    QCoreApplication::processEvents();
    return s->gongfa_page();
  }
  // The cards show the books of their rows, in bag order.
  void expect_cards_match_rows(BagGongfaPage* page) {
    RecyclerList* list = page->scroll_area();
    for (GongfaCard* c : page->cards()) {
      const int row =
          (c->y() - BagGongfaPage::kListMargins.top()) / (list->row_height() + BagGongfaPage::kCardSpacing);
      ASSERT_EQ(list->widget_for(row), c);
      EXPECT_EQ(c->name_label()->text(), QStringLiteral("书%1").arg(row));
      EXPECT_EQ(c->gongfa()->gongfa_save_name, bag().has_gongfa_info[row]);
    }
  }
  // Where a widget's middle is in the window, in device pixels.
  QPoint window_point(QWidget* w) {
    const QPoint on_stage = w->mapTo(window->stage(), w->rect().center());
    return window->mapFromScene(QPointF(on_stage));
  }
};

TEST_F(BagListTest, ManyBooksMakeCardsOnlyForTheRowsInView) {
  add_books(60);
  BagGongfaPage* page = open_book_tab();
  RecyclerList* list = page->scroll_area();
  EXPECT_EQ(page->book_count(), 60);
  EXPECT_FALSE(page->empty_label()->isVisible());
  const int in_view = list->viewport()->height() / (list->row_height() + BagGongfaPage::kCardSpacing) + 1;
  EXPECT_LE(page->cards().size(), in_view + 2);
  EXPECT_LE(list->content()->findChildren<GongfaCard*>().size(), in_view + 3);
  // The list is as long as all its books.
  EXPECT_EQ(list->content()->height(), 60 * list->row_height() + 59 * BagGongfaPage::kCardSpacing +
                                           BagGongfaPage::kListMargins.top() +
                                           BagGongfaPage::kListMargins.bottom());
  expect_cards_match_rows(page);

  // Scrolled to the far end and back, the same few cards show the books of their rows.
  const int made = list->content()->findChildren<GongfaCard*>().size();
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  expect_cards_match_rows(page);
  EXPECT_EQ(list->widget_for(59) != nullptr, true);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  expect_cards_match_rows(page);
  EXPECT_LE(list->content()->findChildren<GongfaCard*>().size(), std::max(made, in_view + 3));
}

TEST_F(BagListTest, FingerDragScrollsAndTheDetailButtonOfARecycledCardAnswers) {
  add_books(40);
  BagGongfaPage* page = open_book_tab();
  RecyclerList* list = page->scroll_area();
  ASSERT_EQ(list->verticalScrollBar()->value(), 0);

  // Dragging a card up by 100 window pixels moves the list with the finger, in game pixels.
  const double scale = window->transform().m11();
  testing::drag(page->cards().front(), -100);
  const int moved = list->verticalScrollBar()->value();
  EXPECT_NEAR(moved, 100 / scale, 2);
  // From the middle of the list, card or gap, again and again: cards leave and come back.
  for (int i = 0; i < 8; ++i) testing::drag(list->viewport(), -200);
  EXPECT_GT(list->verticalScrollBar()->value(), moved);
  QCoreApplication::processEvents();
  expect_cards_match_rows(page);

  // A card that came into view by recycling takes a press on its detail button through the
  // window: the button is what the point hits, and the book it names is the row's.
  GongfaCard* card = nullptr;
  for (GongfaCard* c : page->cards()) {
    if (c->geometry().top() >= list->verticalScrollBar()->value()) {
      card = c;
      break;
    }
  }
  ASSERT_NE(card, nullptr);
  QPushButton* info = card->info_button();
  ASSERT_TRUE(info->isVisible());
  const QPoint at = window_point(info);
  const QPoint on_stage = window->mapToScene(at).toPoint();
  QWidget* hit = window->stage()->childAt(on_stage);
  ASSERT_TRUE(hit == info || info->isAncestorOf(hit)) << (hit ? hit->metaObject()->className() : "nothing");
  QSignalSpy opened(&game().bus, &SignalBus::open_info_panel);
  QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(opened.size(), 1);
  ASSERT_TRUE(game().bus.show_info_main);
  EXPECT_EQ(game().bus.show_info_main->gongfa_save_name, card->gongfa()->gongfa_save_name);
}

TEST_F(BagListTest, BooksThatDoNotOpenAreLeftOutAsTheyComeIntoView) {
  add_books(6);
  for (int gone : {0, 3}) game().io.remove_event(QStringLiteral("gongfa/") + bag().has_gongfa_info[gone]);
  BagGongfaPage* page = open_book_tab();
  EXPECT_EQ(page->book_count(), 4);
  QStringList names;
  for (GongfaCard* c : page->cards()) names << c->name_label()->text();
  EXPECT_EQ(names, (QStringList{"书1", "书2", "书4", "书5"}));
  EXPECT_EQ(bag().has_gongfa_info.size(), 6);  // the bag's own list is left as it is
}

}  // namespace
}  // namespace lingfu

namespace lingfu {
namespace {

// While the list moves, the window shows the cards' pictures: what it shows then is what the
// live cards show once it settles, give or take the filtering of a fractional pixel at edges.
TEST_F(BagListTest, MovingListLooksLikeTheSettledOne) {
  add_books(30);
  BagGongfaPage* page = open_book_tab();
  RecyclerList* list = page->scroll_area();
  window->stage()->stop_frames();  // the sky stands still between the two pictures
  list->verticalScrollBar()->setValue(1234);
  ASSERT_TRUE(list->moving());
  QCoreApplication::processEvents();
  const QImage moving = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  list->settle();
  QCoreApplication::processEvents();
  const QImage settled = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(save_snapshot(moving, testing::snapshot_dir(), QStringLiteral("bag_gongfa_moving")));
  EXPECT_TRUE(save_snapshot(settled, testing::snapshot_dir(), QStringLiteral("bag_gongfa_settled")));
  ASSERT_EQ(moving.size(), settled.size());
  int far = 0;
  for (int y = 0; y < moving.height(); ++y) {
    for (int x = 0; x < moving.width(); ++x) {
      const QRgb a = moving.pixel(x, y), b = settled.pixel(x, y);
      const int d = std::max(
          {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 48) ++far;
    }
  }
  EXPECT_LT(far, moving.width() * moving.height() / 50) << far;
}

}  // namespace
}  // namespace lingfu
