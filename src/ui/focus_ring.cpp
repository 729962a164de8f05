/*
 * Fits a rim round the stage's focused control. show_on_focus brings it up; while it shows, each
 * focusChanged signal goes through follow, which moves it or hides it.
 */
#include "ui/focus_ring.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace lingfu {

FocusRing::FocusRing(QWidget* stage) : QWidget(stage) {
  setObjectName(QStringLiteral("focus_ring"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A hidden rim ignores focus changes, so only show_on_focus brings it back.
    if (isVisible()) follow(now);
  });
}

void FocusRing::show_on_focus() { follow(parentWidget()->focusWidget()); }

void FocusRing::follow(QWidget* now) {
  QWidget* stage = parentWidget();
  if (!now || now == this || now == stage || !stage->isAncestorOf(now) || !now->isVisible()) {
    target_ = nullptr;
    hide();
    return;
  }
  target_ = now;
  const QRect r(now->mapTo(stage, QPoint(0, 0)), now->size());
  // The rim lies outside the control: one of 100 x 40 gets a ring of 120 x 60.
  setGeometry(r.adjusted(-kWidth, -kWidth, kWidth, kWidth));
  show();
  raise();
  update();
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen straddles its path, so half its width comes off each side to keep the stroke within the
  // widget.
  const QRectF r = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
  const qreal radius = std::min<qreal>(40, std::min(r.width(), r.height()) / 2);
  // A dark line under the bright one: the rim reads on gold, parchment and ink alike.
  p.setPen(QPen(QColor(10, 14, 30), kWidth));
  p.drawRoundedRect(r, radius, radius);
  p.setPen(QPen(kColor, kWidth * 0.6));
  p.drawRoundedRect(r, radius, radius);
}

}  // namespace lingfu
