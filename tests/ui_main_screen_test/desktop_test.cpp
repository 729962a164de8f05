// What a desktop player's hands expect of the window: the wheel scrolls a useful distance,
// Escape closes the top thing, Tab shows where the focus went.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include "main_fixture.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/focus_ring.h"
#include "ui/main/info_panel.h"
#include "ui/main/work_panel.h"
#include "ui/recycler_list.h"
#include "ui/scoll_tool.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

struct DesktopTest : MainFixture {
  DesktopTest() {
    main->second_timer().stop();
    QApplication::setActiveWindow(window.get());
    QCoreApplication::processEvents();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.get(), k, mods);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // One notch of the wheel (down) over the middle of `w`, through the window's viewport.
  void wheel_over(QWidget* w) {
    const QPointF on_stage = QPointF(w->mapTo(window->stage(), QPoint(0, 0))) + QPointF(w->rect().center());
    const QPointF at = window->mapFromScene(on_stage);
    QWheelEvent e(at, window->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->viewport(), &e);
    QCoreApplication::processEvents();
  }
};

// A notch moves a list by a good part of a card, through the window, on the bag's books;
// every scrolling list of the main screen's windows takes the same step.
TEST_F(DesktopTest, WheelNotchMovesAListAUsefulDistance) {
  place_gongfa(1, 5000);
  t.confirm_clock();  // the books are written and read back
  for (int i = 0; i < 10; ++i) {
    Gongfa g(game().saves());
    g.create_gongfa_by_level(1);
    g.gongfa_site = QStringLiteral("bag");
    g.save_gongfa_info();
    game().bag.has_gongfa_info.append(g.gongfa_save_name);
  }
  QCoreApplication::processEvents();
  main->open_bag();
  auto* bag = qobject_cast<BagScreen*>(main->work_panel()->screen());
  ASSERT_NE(bag, nullptr);
  click(bag->tab_button(BagScreen::kGongfaTab));
  QCoreApplication::processEvents();
  RecyclerList* list = bag->gongfa_page()->scroll_area();
  ASSERT_GT(list->verticalScrollBar()->maximum(), 2 * Scoll_tool::kWheelNotch);
  ASSERT_EQ(list->verticalScrollBar()->value(), 0);
  wheel_over(list->viewport());
  EXPECT_EQ(list->verticalScrollBar()->value(), Scoll_tool::kWheelNotch);
  ASSERT_GT(list->row_height(), 0);
  // A card passes in a few notches, neither one nor many.
  const double notches = double(list->row_height()) / Scoll_tool::kWheelNotch;
  EXPECT_GE(notches, 1.5);
  EXPECT_LE(notches, 4);

  // The other lists: the path of cultivation, the affinity window, the shop, the crafting screen.
  main->show_xiulian_zhilu_panel();
  emit game().bus.show_yuansu_main_info();
  QCoreApplication::processEvents();
  QStringList lists;
  const auto check_all = [&] {
    for (QAbstractScrollArea* a : window->stage()->findChildren<QAbstractScrollArea*>()) {
      lists << QString::fromUtf8(a->metaObject()->className());
      EXPECT_EQ(a->verticalScrollBar()->singleStep() * QApplication::wheelScrollLines(), Scoll_tool::kWheelNotch)
          << a->metaObject()->className() << " in " << a->parentWidget()->metaObject()->className();
    }
  };
  check_all();
  main->open_shop();
  QCoreApplication::processEvents();
  check_all();
  main->open_zhifu();
  QCoreApplication::processEvents();
  check_all();
  EXPECT_GE(lists.size(), 6) << lists.join(QLatin1Char(' ')).toStdString();
}

// Escape closes the top thing and only it: the affinity window over the path of cultivation,
// then the work panel; the shop's exchange panel before the shop; the info panel; on the
// crafting screen it asks whether to leave and a second Escape declines.
TEST_F(DesktopTest, EscapeClosesTheTopThing) {
  place_gongfa(1, 5000);
  main->show_xiulian_zhilu_panel();
  emit game().bus.show_yuansu_main_info();
  QCoreApplication::processEvents();
  QPointer<yuansu_main_info> affinity = window->stage()->findChild<yuansu_main_info*>();
  ASSERT_TRUE(affinity);
  key(Qt::Key_Escape);
  EXPECT_TRUE(affinity.isNull());
  EXPECT_TRUE(main->work_panel()->isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(main->work_panel()->isVisible());
  EXPECT_TRUE(main->bottom_bar()->isVisible());
  key(Qt::Key_Escape);  // nothing left to close: the main screen stays
  EXPECT_TRUE(main->isVisible());

  main->open_shop();
  auto* shop = qobject_cast<ShopScreen*>(main->work_panel()->screen());
  ASSERT_NE(shop, nullptr);
  click(shop->tab_button(ShopScreen::kLingshiTab));
  QCoreApplication::processEvents();
  click(shop->lingshi_page()->level_button(2));
  ASSERT_TRUE(shop->lingshi_page()->panel()->isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(shop->lingshi_page()->panel()->isVisible());
  EXPECT_TRUE(main->work_panel()->isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(main->work_panel()->isVisible());

  // The bottom bar's windows, pressed through the window, close on Escape too.
  for (QPushButton* opener : {main->settings_button(), main->share_button()}) {
    SCOPED_TRACE(opener->text().toStdString());
    click(opener);
    QCoreApplication::processEvents();
    QPointer<Screen> on_top = qobject_cast<Screen*>(window->stage()->children().constLast());
    ASSERT_TRUE(on_top);
    ASSERT_NE(on_top.data(), main);
    key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(on_top.isNull());
    EXPECT_TRUE(main->isVisible());
  }

  emit game().bus.open_info_panel();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->shell().info_panel()->is_open());
  key(Qt::Key_Escape);
  EXPECT_FALSE(window->shell().info_panel()->is_open());

  main->open_zhifu();
  QCoreApplication::processEvents();
  QPointer<ZhifuScreen> zhifu = window->stage()->findChild<ZhifuScreen*>();
  ASSERT_TRUE(zhifu);
  key(Qt::Key_Escape);
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::Close);
  EXPECT_TRUE(zhifu->check_panel()->isVisible());
  key(Qt::Key_Escape);
  ASSERT_FALSE(zhifu.isNull());
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::None);
  EXPECT_FALSE(zhifu->check_panel()->isVisible());
  EXPECT_TRUE(zhifu->isVisible());
}

// Tab moves the focus from control to control and a rim shows round it, drawn over the
// control's own look; a press of the pointer puts the rim away.
TEST_F(DesktopTest, TabShowsWhereTheFocusWent) {
  FocusRing* ring = window->stage()->focus_ring();
  EXPECT_FALSE(ring->isVisible());
  key(Qt::Key_Tab);
  QWidget* first = ring->target();
  ASSERT_NE(first, nullptr) << "Tab reached no control";
  EXPECT_TRUE(first->hasFocus());
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(first)) << first->metaObject()->className();
  key(Qt::Key_Tab);
  QWidget* second = ring->target();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->hasFocus());
  // The rim shows in the window's picture, round the control.
  const QRect at(second->mapTo(window->stage(), QPoint(0, 0)), second->size());
  const QImage shown = window->render_game_pixels();
  const QPoint rim(at.center().x(), at.top() - FocusRing::kWidth / 2);
  EXPECT_EQ(shown.pixelColor(rim), FocusRing::kColor);
  key(Qt::Key_Backtab);
  EXPECT_EQ(ring->target(), first);

  QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(ring->isVisible());
}

}  // namespace
}  // namespace lingfu::testing
