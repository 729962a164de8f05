/*
 * Slides a card up from below the stage and dims what lies behind it, both driven by the one
 * animated value `openness`. open and close_panel share a single animation and differ in end
 * value, duration and easing. `open_` flips as soon as either is called, while hiding and emptying
 * wait for the closing to end.
 */
#include "ui/screens/info_panel.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style.h"

namespace lingfu {

InfoPanel::InfoPanel(QWidget* parent)
    : QWidget(parent),
      frame_(new QWidget(this)),
      card_area_(new QWidget(frame_)),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)),
      anim_(new QPropertyAnimation(this, "openness", this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  style::set_role(frame_, style::kSheet);
  frame_->resize(kCardRect.size());
  card_area_->setGeometry(60, 140, kCardRect.width() - 120, kCardRect.height() - 200);
  auto* layout = new QVBoxLayout(card_area_);
  layout->setContentsMargins(0, 0, 0, 0);
  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(kCardRect.width() - 140, 30, 100, 100);
  connect(close_button_, &QPushButton::clicked, this, &InfoPanel::close_pressed);
  // One handler serves both directions, so `open_` tells which has ended. An animation stopped
  // midway does not emit finished, so a closing cut short by open() never hides the panel.
  connect(anim_, &QAbstractAnimation::finished, this, [this] {
    if (open_) {
      emit became_visible();
    } else {
      hide();
      clear_card_area();
    }
  });
  hide();
}

void InfoPanel::clear_card_area() {
  for (QWidget* w : card_area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
  }
}

void InfoPanel::open() {
  open_ = true;
  // Needed here as well as after closing, since an interrupted closing never gets to its own
  // clearing.
  clear_card_area();
  anim_->stop();
  anim_->setDuration(kOpenMs);
  // Starts from the present position, so reopening halfway through a closing does not jump.
  anim_->setStartValue(openness_);
  anim_->setEndValue(1.0);
  anim_->setEasingCurve(QEasingCurve::OutBack);
  show();
  raise();
  anim_->start();
}

void InfoPanel::close_panel() {
  if (!open_) return;
  open_ = false;
  anim_->stop();
  anim_->setDuration(kCloseMs);
  anim_->setStartValue(openness_);
  anim_->setEndValue(0.0);
  anim_->setEasingCurve(QEasingCurve::InCubic);
  anim_->start();
}

void InfoPanel::set_openness(qreal v) {
  openness_ = v;
  // Slides up from below the stage.
  const int below = height() > 0 ? height() : 3200;
  // With a height of 3200, 0 gives 3200 (just out of view), 0.5 gives 1950 and 1 gives 700.
  // OutBack runs past 1 before settling, which lifts the card briefly above 700.
  const int y = kCardRect.top() + int((1.0 - v) * (below - kCardRect.top()));
  frame_->move(kCardRect.left(), y);
  update();
}

void InfoPanel::resizeEvent(QResizeEvent*) { set_openness(openness_); }

void InfoPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Clamped because the overshoot would otherwise push the dimming past its full alpha of 150.
  p.fillRect(rect(), QColor(0, 0, 0, int(150 * std::clamp(openness_, 0.0, 1.0))));
}

}  // namespace lingfu
