#include <QSignalSpy>

#include "crafting_ui_fixture.h"

namespace lingfu {
namespace {

// The message strip is a notice: a press on a tool card's button beneath it still reaches the
// button (found by the monkey: a 使用 press under "制符工具不齐全" did nothing).
TEST_F(CraftingUiTest, APressGoesThroughTheMessageStrip) {
  placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
  bag().zhiju_pen["l1"] = {1000};
  bag().zhiju_l1["paper"] = 2;
  bag().zhiju_l1["jin"] = 100;
  open_zhifu();
  zhifu->show_message(QStringLiteral("制符工具不齐全\n无法制符！"));
  QCoreApplication::processEvents();
  QLabel* strip = zhifu->message_label();
  ASSERT_TRUE(strip->isVisible());
  const QRect strip_rect(strip->mapTo(window->stage(), QPoint(0, 0)), strip->size());
  QPushButton* under = nullptr;
  QRect overlap;
  for (shop_zhiju_packed* c : zhifu->tools()->panel()->cards()) {
    QPushButton* b = c->use_button();
    const QRect r = QRect(b->mapTo(window->stage(), QPoint(0, 0)), b->size()) & strip_rect;
    if (b->isVisible() && !r.isEmpty()) {
      under = b;
      overlap = r;
      break;
    }
  }
  ASSERT_NE(under, nullptr) << "no tool card's button lies under the message strip";
  const QPoint at = window->mapFromScene(window->stage()->graphicsProxyWidget()->mapToScene(QPointF(overlap.center())));
  QWidget* hit = testing::widget_under(window.get(), at);
  EXPECT_TRUE(hit == under || under->isAncestorOf(hit)) << "the press reaches " << testing::describe(hit);
  QSignalSpy pressed(under, &QAbstractButton::clicked);
  QTest::mouseClick(window->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(pressed.count(), 1);
}

}  // namespace
}  // namespace lingfu
