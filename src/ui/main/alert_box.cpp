#include "ui/main/alert_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include "ui/style.h"

namespace lingfu {

AlertBox::AlertBox(QWidget* parent) : QWidget(parent), anim_(new QSequentialAnimationGroup(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* in = new QPropertyAnimation(this, "fade", this);
  in->setDuration(kShowMs);
  in->setStartValue(0.0);
  in->setEndValue(1.0);
  in->setEasingCurve(QEasingCurve::OutCubic);
  auto* out = new QPropertyAnimation(this, "fade", this);
  out->setDuration(kHideMs);
  out->setStartValue(1.0);
  out->setEndValue(0.0);
  out->setEasingCurve(QEasingCurve::InCubic);
  anim_->addAnimation(in);
  anim_->addPause(kHoldMs);
  anim_->addAnimation(out);
  connect(anim_, &QAbstractAnimation::finished, this, &QWidget::hide);
  hide();
}

void AlertBox::set_rest_rect(const QRect& r) {
  rest_ = r;
  setGeometry(r);
}

void AlertBox::show_text(const QString& text) {
  text_ = text;
  anim_->stop();
  set_fade(0);
  show();
  raise();
  anim_->start();
}

void AlertBox::set_fade(qreal f) {
  fade_ = f;
  if (!rest_.isNull()) move(rest_.topLeft() + QPoint(0, int((1.0 - f) * kRise)));
  update();
}

void AlertBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(fade_);
  const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
  QPainterPath path;
  path.addRoundedRect(r, 56, 56);
  QColor fill = style::kInk;
  fill.setAlpha(230);
  p.fillPath(path, fill);
  p.setPen(QPen(style::kGold, 6));
  p.drawPath(path);
  p.setPen(style::kTextLight);
  p.setFont(style::game_font(style::kFontBody + 4, true));
  p.drawText(r.adjusted(48, 24, -48, -24), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace lingfu
