/*
 * Lays out the end-of-battle sheet and moves it and its experience bar by two animated properties.
 * Each QPropertyAnimation writes its property through set_drop() or set_exp_shown(), while a
 * ClockedAnimation ties it to the game clock. The setters do the conversion: one turns a fraction
 * into a position above the resting place, the other an amount into bar steps. The panel starts
 * hidden and comes up through play_show(); its texts are filled in by the owner through the label
 * accessors.
 */
#include "ui/battle/result_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/clocked_animation.h"
#include "ui/style.h"

namespace lingfu {

namespace {
// An int range for a bar whose figures may pass what an int holds.
constexpr double kBarSteps = 1000000;
}  // namespace

// The order of the members matters here: stats_ is the parent of the figures and the bar, and each
// ClockedAnimation takes an animation that must already be made. Hiding stats_ hides all the
// figures with it.
ResultPanel::ResultPanel(GameClock& clock, QWidget* parent, const QRect& rest)
    : QWidget(parent),
      rest_(rest),
      title_(new QLabel(this)),
      hint_(new QLabel(this)),
      stats_(new QWidget(this)),
      total_kills_(new QLabel(stats_)),
      total_hurts_(new QLabel(stats_)),
      kills_(new QLabel(stats_)),
      hurts_(new QLabel(stats_)),
      exp_gained_(new QLabel(stats_)),
      exp_bar_(new QProgressBar(stats_)),
      exp_label_(new QLabel(stats_)),
      close_(new QPushButton(QStringLiteral("✕"), this)),
      ad_(new QPushButton(QStringLiteral("观看广告"), this)),
      restart_(new QPushButton(QStringLiteral("重新开始"), this)),
      exit_(new QPushButton(QStringLiteral("退出战斗"), this)),
      drop_animation_(new QPropertyAnimation(this, "drop", this)),
      exp_animation_(new QPropertyAnimation(this, "exp_shown", this)),
      drop_clock_(std::make_unique<ClockedAnimation>(clock, drop_animation_)),
      exp_clock_(std::make_unique<ClockedAnimation>(clock, exp_animation_)) {
  setObjectName(QStringLiteral("result_panel"));
  style::set_role(this, style::kSheet);
  setGeometry(rest);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(70, 50, 70, 60);
  v->setSpacing(34);

  auto* head = new QHBoxLayout;
  title_->setObjectName(QStringLiteral("result_title"));
  style::set_role(title_, style::kTitle);
  title_->setAlignment(Qt::AlignCenter);
  close_->setObjectName(QStringLiteral("result_close"));
  close_->setAccessibleName(QStringLiteral("继续战斗"));
  style::set_role(close_, style::kCloseButton);
  close_->setFixedSize(120, 120);
  QSizePolicy keep = close_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  close_->setSizePolicy(keep);
  // As wide as the close button on the other side, which keeps the title centred. The button
  // retains its room when hidden, so the balance holds then too.
  head->addSpacing(120);
  head->addWidget(title_, 1);
  head->addWidget(close_);
  v->addLayout(head);

  hint_->setObjectName(QStringLiteral("result_hint"));
  hint_->setStyleSheet(style::text_sheet(style::kFontBody, false, style::kTextLight));
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  v->addWidget(hint_);

  auto* grid = new QGridLayout(stats_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(40);
  grid->setVerticalSpacing(30);
  const std::pair<QLabel*, const char*> cells[] = {{total_kills_, "result_total_kills"},
                                                   {total_hurts_, "result_total_hurts"},
                                                   {kills_, "result_kills"},
                                                   {hurts_, "result_hurts"},
                                                   {exp_gained_, "result_exp_gained"}};
  int i = 0;
  for (const auto& [label, name] : cells) {
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(style::text_sheet(style::kFontBody, false, style::kTextLight));
    // Two figures to a row: i = 3 lands in row 1, column 1. The fifth, i = 4, gets row 2 and spans
    // both columns, so the bar and its text start from row 3.
    grid->addWidget(label, i / 2, i % 2, 1, i == 4 ? 2 : 1);
    ++i;
  }
  exp_bar_->setObjectName(QStringLiteral("result_exp_bar"));
  exp_bar_->setTextVisible(false);
  exp_bar_->setFixedHeight(64);
  exp_bar_->setRange(0, int(kBarSteps));
  style::set_bar_color(exp_bar_, style::kJade);
  grid->addWidget(exp_bar_, 3, 0, 1, 2);
  exp_label_->setObjectName(QStringLiteral("result_exp_text"));
  exp_label_->setStyleSheet(style::text_sheet(style::kFontSmall, false, style::kGold));
  grid->addWidget(exp_label_, 4, 0, 1, 2);
  v->addWidget(stats_);
  v->addStretch(1);

  auto* row = new QHBoxLayout;
  row->setSpacing(30);
  ad_->setObjectName(QStringLiteral("result_ad"));
  restart_->setObjectName(QStringLiteral("result_restart"));
  exit_->setObjectName(QStringLiteral("result_exit"));
  for (QPushButton* b : {ad_, restart_, exit_}) {
    b->setAccessibleName(b->text());
    style::set_role(b, style::kBarButton);
    b->setMinimumHeight(140);
    row->addWidget(b);
  }
  v->addLayout(row);

  drop_animation_->setDuration(kShowMs);
  drop_animation_->setStartValue(0.0);
  drop_animation_->setEndValue(1.0);
  // OutBack runs past its end value before settling, so drop exceeds 1 for a while and the panel
  // dips below its place and comes back.
  drop_animation_->setEasingCurve(QEasingCurve::OutBack);
  // No start or end value yet: move_exp() sets both before each run.
  exp_animation_->setDuration(kExpMs);
  hide();
}

// The clocks are stopped while the animations still exist. The unique_ptr members go next, and the
// animations, being children, only after them in the base destructor.
ResultPanel::~ResultPanel() {
  drop_clock_->stop();
  exp_clock_->stop();
}

// The earlier run is stopped before the position is reset, and the reset comes before show(), so
// the panel does not appear at its resting place first.
void ResultPanel::play_show() {
  drop_clock_->stop();
  set_drop(0);
  show();
  raise();
  drop_clock_->start();
}

// At 0 the panel is 260 above its place, at 0.5 it is 130 above, at 1 it is there; 1.1 puts it 26
// below.
void ResultPanel::set_drop(qreal d) {
  drop_ = d;
  move(rest_.x(), rest_.y() - int((1 - d) * kDropFrom));
}

// A running move is stopped first, or its next step would overwrite the value. exp_max_ is set
// before set_exp_shown(), which divides by it, and is held at 1 or more so that a max of 0 cannot
// divide by zero.
void ResultPanel::set_exp(int64_t value, int64_t max) {
  exp_clock_->stop();
  exp_max_ = std::max<int64_t>(max, 1);
  set_exp_shown(double(value));
}

// set_exp() ends an earlier move and fixes the max for the whole run. From 50 to 150 of 200 the
// bar goes from 250000 to 750000 steps. A `to` above max is not refused; the bar just stays full
// from there.
void ResultPanel::move_exp(int64_t from, int64_t to, int64_t max) {
  set_exp(from, max);
  exp_animation_->setStartValue(double(from));
  exp_animation_->setEndValue(double(to));
  exp_clock_->start();
}

bool ResultPanel::exp_moving() const { return exp_clock_->running(); }

// The property keeps the amount as given; only the bar's share is clamped. 30 of 120 gives 0.25,
// or 250000 steps, and 150 of 120 gives the full 1000000.
void ResultPanel::set_exp_shown(qreal v) {
  exp_shown_ = v;
  exp_bar_->setValue(int(std::clamp(v / double(exp_max_), 0.0, 1.0) * kBarSteps));
}

}  // namespace lingfu
