/*
 * Slides a sheet up over a dimmed stage and back down, with one animated number, openness, setting
 * both the sheet's place and the dimming. open() and close_panel() aim the same animation at 1 or
 * 0; when it finishes, open_ decides whether became_visible() goes out or the panel hides and
 * empties. A layout request from the sheet leads through eventFilter() to fit_sheet(), which
 * resizes the sheet and places it again.
 */
#include "ui/main/info_panel.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

InfoPanel::InfoPanel(GameClock& clock, QWidget* parent)
    : QWidget(parent),
      frame_(new QWidget(this)),
      card_area_(new QWidget(frame_)),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)),
      anim_(new QPropertyAnimation(this, "openness", this)),
      play_(clock, anim_) {
  setAttribute(Qt::WA_TranslucentBackground);
  style::set_role(frame_, style::kSheet);
  auto* sheet_layout = new QVBoxLayout(frame_);
  sheet_layout->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
  sheet_layout->addWidget(card_area_);
  card_area_->setFixedWidth(kSheetWidth - 2 * kSideMargin);
  card_area_->setMinimumHeight(kEmptyCardHeight);
  auto* layout = new QVBoxLayout(card_area_);
  layout->setContentsMargins(0, 0, 0, 0);
  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(kSheetWidth - 140, 30, 100, 100);
  // A card put in or changing its size asks the sheet's layout again.
  frame_->installEventFilter(this);
  fit_sheet();
  // Only a signal: the panel stays open until close_panel() is called.
  connect(close_button_, &QPushButton::clicked, this, &InfoPanel::close_pressed);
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
  // deleteLater() leaves the old cards as children until the event loop runs. Hiding them takes
  // them out of the layout's size at once, so open() can measure an empty area.
  for (QWidget* w : card_area_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    w->hide();
    w->deleteLater();
  }
}

void InfoPanel::open() {
  open_ = true;
  clear_card_area();
  // fit_sheet() raises this minimum as cards grow, so each opening puts it back: empty, the sheet
  // is 850 + 140 + 60 = 1050 high.
  card_area_->setMinimumHeight(kEmptyCardHeight);
  fit_sheet();
  play_.stop();
  anim_->setDuration(Stage::motion_ms(this, kOpenMs));
  // From the present openness, so opening in the middle of a closing does not jump.
  anim_->setStartValue(openness_);
  anim_->setEndValue(1.0);
  anim_->setEasingCurve(QEasingCurve::OutBack);
  show();
  raise();
  play_.start();
}

void InfoPanel::close_panel() {
  if (!open_) return;
  open_ = false;
  play_.stop();
  anim_->setDuration(Stage::motion_ms(this, kCloseMs));
  anim_->setStartValue(openness_);
  anim_->setEndValue(0.0);
  anim_->setEasingCurve(QEasingCurve::InCubic);
  play_.start();
}

void InfoPanel::fit_sheet() {
  const int h = frame_->layout()->sizeHint().height();
  // Keep what the card has had since the opening.
  card_area_->setMinimumHeight(h - kTopMargin - kBottomMargin);
  if (frame_->size() != QSize(kSheetWidth, h)) frame_->resize(kSheetWidth, h);
  set_openness(openness_);
}

bool InfoPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && event->type() == QEvent::LayoutRequest) fit_sheet();
  return QWidget::eventFilter(watched, event);
}

void InfoPanel::set_openness(qreal v) {
  openness_ = v;
  // Slides up from below the stage to the middle of the panel.
  const int below = height() > 0 ? height() : 3200;
  // With a panel 3200 high and a sheet 1050 high, top is 1075: openness 0 puts the sheet at 3200,
  // just out of view, and 1 puts it at 1075. OutBack passes 1 for a moment, which lifts the sheet
  // a little above top.
  const int top = (below - frame_->height()) / 2;
  const int y = top + int((1.0 - v) * (below - top));
  frame_->move((width() - frame_->width()) / 2, y);
  update();
}

void InfoPanel::resizeEvent(QResizeEvent*) { set_openness(openness_); }

void InfoPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, int(150 * std::clamp(openness_, 0.0, 1.0))));
}

}  // namespace lingfu
