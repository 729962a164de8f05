/*
 * Asks a question on a sheet that grows over a dimmed cover and shrinks away after the answer.
 * ask() and dismiss() set asking_ and start the same animation in opposite directions; it drives
 * the "grow" property, and set_grow turns that into the sheet's geometry. asking_ drops as soon as
 * the shrinking starts, while the widget stays visible until the animation ends.
 */
#include "ui/battle/ask_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/clocked_animation.h"
#include "ui/style.h"

namespace lingfu {

AskBox::AskBox(GameClock& clock, QWidget* parent, const QRect& sheet, int grow_ms)
    : QWidget(parent),
      rest_(sheet),
      grow_ms_(grow_ms),
      sheet_(new QWidget(this)),
      title_(new QLabel(sheet_)),
      text_(new QLabel(sheet_)),
      ok_(new QPushButton(QStringLiteral("确定"), sheet_)),
      cancel_(new QPushButton(QStringLiteral("取消"), sheet_)),
      animation_(new QPropertyAnimation(this, "grow", this)),
      clocked_(std::make_unique<ClockedAnimation>(clock, animation_)) {
  setObjectName(QStringLiteral("ask_box"));
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("#ask_box { background: rgba(8, 10, 24, 120); }"));
  if (parent) setGeometry(parent->rect());
  style::set_role(sheet_, style::kSheet);
  auto* v = new QVBoxLayout(sheet_);
  v->setContentsMargins(60, 50, 60, 50);
  v->setSpacing(40);
  title_->setObjectName(QStringLiteral("ask_title"));
  style::set_role(title_, style::kTitle);
  title_->setAlignment(Qt::AlignCenter);
  text_->setObjectName(QStringLiteral("ask_text"));
  text_->setStyleSheet(style::text_sheet(style::kFontBody, false, style::kTextLight));
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  v->addWidget(title_);
  v->addWidget(text_, 1);
  auto* row = new QHBoxLayout;
  row->setSpacing(60);
  ok_->setObjectName(QStringLiteral("ask_ok"));
  ok_->setAccessibleName(QStringLiteral("确定"));
  cancel_->setObjectName(QStringLiteral("ask_cancel"));
  cancel_->setAccessibleName(QStringLiteral("取消"));
  for (QPushButton* b : {ok_, cancel_}) {
    style::set_role(b, style::kBarButton);
    b->setMinimumHeight(130);
    row->addWidget(b);
  }
  v->addLayout(row);
  // The buttons can still be pressed while the sheet shrinks, and asking_ drops such presses.
  // Dismissing before the signal lets a handler call ask() again without its new question being
  // closed.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (!asking_) return;
    dismiss();
    emit confirmed();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (!asking_) return;
    dismiss();
    emit cancelled();
  });
  // Growing in ends with the same signal, so asking_ decides whether the box hides.
  connect(animation_, &QPropertyAnimation::finished, this, [this] {
    if (!asking_) hide();
  });
  hide();
}

AskBox::~AskBox() {
  clocked_->stop();
}

// May be called during a shrink: it starts again from nothing. The cover is fitted anew because
// the parent may have changed size.
void AskBox::ask(const QString& title, const QString& text, bool with_cancel) {
  title_->setText(title);
  text_->setText(text);
  cancel_->setVisible(with_cancel);
  asking_ = true;
  if (parentWidget()) setGeometry(parentWidget()->rect());
  show();
  raise();
  animation_->setDuration(grow_ms_);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  // Keeps the sheet from showing at its last size before the first animation step.
  set_grow(0);
  clocked_->start();
}

void AskBox::dismiss() {
  if (!asking_) return;
  asking_ = false;
  animation_->setDuration(grow_ms_);
  // Shrinks from the present size, so a sheet dismissed at 0.4 does not jump to full size first.
  animation_->setStartValue(grow_);
  animation_->setEndValue(0.0);
  clocked_->start();
}

// Scales about the resting centre: a 1000x600 sheet at (100, 200) with g = 0.5 becomes 500x300 at
// (350, 350).
void AskBox::set_grow(qreal g) {
  grow_ = g;
  const QPointF c = QRectF(rest_).center();
  const qreal w = rest_.width() * g, h = rest_.height() * g;
  sheet_->setGeometry(QRectF(c.x() - w / 2, c.y() - h / 2, w, h).toRect());
}

void AskBox::mousePressEvent(QMouseEvent* e) { e->accept(); }

}  // namespace lingfu
