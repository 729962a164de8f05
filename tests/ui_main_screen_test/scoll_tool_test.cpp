#include "ui/scoll_tool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lingfu {
namespace {

// A list taller than its scroll area, with one card the finger lands on.
struct ListFixture : ::testing::Test {
  ListFixture() {
    area.resize(300, 400);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < 10; ++i) {
      auto* card = new QLabel(QStringLiteral("卡片"));
      card->setFixedSize(260, 200);
      layout->addWidget(card);
      if (i == 2) this->card = card;
    }
    area.setWidget(content);
    area.show();
    QApplication::processEvents();
    area.verticalScrollBar()->setValue(100);
  }
  // Sends a mouse event as the card would get it, and feeds it to the tool, as cards do.
  void send(QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, card->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    Scoll_tool::set_scoll_pos(&e, &area);
  }
  int scroll() const { return area.verticalScrollBar()->value(); }

  QScrollArea area;
  QLabel* card = nullptr;
};

TEST_F(ListFixture, PressAndReleaseWithoutMotionLeaveThePosition) {
  send(QEvent::MouseButtonPress, {50, 50});
  send(QEvent::MouseButtonRelease, {50, 50});
  EXPECT_EQ(scroll(), 100);
  EXPECT_FALSE(Scoll_tool::is_pressed(&area));
  EXPECT_EQ(Scoll_tool::pressed_pos(&area), QPointF(0, 0));
}

TEST_F(ListFixture, ContentFollowsTheFingerAndStopsAtTheEnds) {
  send(QEvent::MouseButtonPress, {50, 50});
  send(QEvent::MouseMove, {50.9, 90.7});  // 40 down once truncated
  EXPECT_EQ(scroll(), 60);
  // The card moved with the content: the next event lands at the pressed spot again.
  send(QEvent::MouseMove, {50, 50});
  EXPECT_EQ(scroll(), 60);
  send(QEvent::MouseMove, {50, 500});
  EXPECT_EQ(scroll(), 0);  // as far as the list scrolls
  send(QEvent::MouseButtonRelease, {50, 500});
  send(QEvent::MouseMove, {50, 10});  // no button held: nothing moves
  EXPECT_EQ(scroll(), 0);
}

TEST_F(ListFixture, IgnoresTargetsThatDoNotScrollAndOtherButtons) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  Scoll_tool::set_scoll_pos(&press, card);
  EXPECT_FALSE(Scoll_tool::is_pressed(&area));
  send(QEvent::MouseButtonPress, {50, 50}, Qt::RightButton);
  EXPECT_FALSE(Scoll_tool::is_pressed(&area));
}

TEST_F(ListFixture, EachListKeepsItsOwnDrag) {
  QScrollArea other;
  send(QEvent::MouseButtonPress, {50, 50});
  EXPECT_TRUE(Scoll_tool::is_pressed(&area));
  EXPECT_FALSE(Scoll_tool::is_pressed(&other));
  // A release on another list does not end this one's drag.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  Scoll_tool::set_scoll_pos(&release, &other);
  EXPECT_TRUE(Scoll_tool::is_pressed(&area));
  EXPECT_EQ(Scoll_tool::pressed_pos(&area), QPointF(50, 50));
}

TEST_F(ListFixture, FollowFeedsTheCardsEvents) {
  Scoll_tool::follow(card, &area);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), card->mapToGlobal(QPointF(50, 50)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(card, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 20), card->mapToGlobal(QPointF(50, 20)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(card, &move);
  EXPECT_EQ(scroll(), 130);
}

}  // namespace
}  // namespace lingfu
