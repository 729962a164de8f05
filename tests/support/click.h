#pragma once
// For screen tests (they link the ui library): presses made as the player makes them, through
// the game window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <string>

#include "ui/stage.h"

namespace lingfu::testing {

// How a widget is named in a failure: its class, its object name and its text.
inline std::string describe(const QWidget* w) {
  if (!w) return "nothing";
  std::string out = w->metaObject()->className();
  if (!w->objectName().isEmpty()) out += " '" + w->objectName().toStdString() + "'";
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  if (!text.isEmpty()) out += " \"" + text.toStdString() + "\"";
  return out;
}

// The view that shows a widget on the stage, or nullptr.
inline QGraphicsView* view_of(const QWidget* w) {
  Stage* stage = Stage::of(w);
  QGraphicsProxyWidget* proxy = stage ? stage->graphicsProxyWidget() : nullptr;
  if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty()) return nullptr;
  return proxy->scene()->views().first();
}

// Where the middle of `w` is in the view's viewport: what the player points at.
inline QPoint point_in_view(const QWidget* w) {
  Stage* stage = Stage::of(w);
  const QPointF on_stage = w->mapTo(stage, w->rect().center());
  const QPointF in_scene = stage->graphicsProxyWidget()->mapToScene(on_stage);
  return view_of(w)->mapFromScene(in_scene);
}

// The widget a press at `at` (viewport pixels) reaches: the scene item on top there must be
// the stage, and within it the deepest widget that takes the mouse.
inline QWidget* widget_under(QGraphicsView* view, const QPoint& at, std::string* on_top = nullptr) {
  const QPointF in_scene = view->mapToScene(at);
  QGraphicsItem* item = view->scene()->itemAt(in_scene, view->transform());
  auto* proxy = item ? dynamic_cast<QGraphicsProxyWidget*>(item) : nullptr;
  if (!proxy || !proxy->widget()) {
    if (on_top) *on_top = item ? "a scene item" : "nothing";
    return nullptr;
  }
  const QPointF on_stage = proxy->mapFromScene(in_scene);
  QWidget* stage = proxy->widget();
  QWidget* hit = stage->childAt(on_stage.toPoint());
  return hit ? hit : stage;
}

// A press on a button of a window of its own (the store's login, a video): the widget under
// its middle in that window must be the button, and the press goes to the window.
inline void click_in_own_window(QAbstractButton* b, const std::string& name) {
  QWidget* top = b->window();
  ASSERT_NE(top->windowHandle(), nullptr) << name << " is in no window";
  const QPoint at = b->mapTo(top, b->rect().center());
  QWidget* hit = top->childAt(at);
  ASSERT_TRUE(hit == b || b->isAncestorOf(hit)) << name << " is covered by " << describe(hit);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// A press and release as the player makes them: on a button that shows, is enabled, lies in
// the window and is the widget under the pointer at its middle (or holds that widget); the
// events go to the view's viewport, which hands them on through the scene.
inline void click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  const std::string name = describe(b);
  ASSERT_TRUE(b->isVisible()) << name << " is not shown";
  ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
  QGraphicsView* view = view_of(b);
  if (!view && !Stage::of(b)) {
    click_in_own_window(b, name);
    return;
  }
  ASSERT_NE(view, nullptr) << name << " is not in a game window";
  ASSERT_TRUE(view->isVisible()) << name << ": the game window is not shown";
  const QPoint at = point_in_view(b);
  ASSERT_TRUE(view->viewport()->rect().contains(at))
      << name << " lies outside the window at " << at.x() << "," << at.y();
  std::string item;
  QWidget* hit = widget_under(view, at, &item);
  ASSERT_NE(hit, nullptr) << name << " is covered by " << item;
  ASSERT_TRUE(hit == b || b->isAncestorOf(hit)) << name << " is covered by " << describe(hit);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A finger's drag through the window: pressed at the middle of `w`, moved by `dy` viewport
// pixels in four steps, lifted.
inline void drag(const QWidget* w, int dy) {
  QGraphicsView* view = view_of(w);
  ASSERT_NE(view, nullptr) << describe(w) << " is not in a game window";
  QWidget* vp = view->viewport();
  const QPoint from = point_in_view(w);
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) {
    const QPointF at(from + QPoint(0, dy * step / 4));
    QMouseEvent move(QEvent::MouseMove, at, vp->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, from + QPoint(0, dy));
}

}  // namespace lingfu::testing
