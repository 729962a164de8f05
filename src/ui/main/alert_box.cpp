/*
 * Shows a short text that rises and fades in, holds and fades away, driven by two game-clock
 * timers. show_text() stamps the start time; the frame timer then has step() work out the fade
 * from the time passed, and the end timer stops both and hides the box. set_fade() turns the fade
 * into a position and asks for a repaint.
 */
#include "ui/main/alert_box.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

AlertBox::AlertBox(GameClock& clock, QWidget* parent)
    : QWidget(parent),
      clock_(clock),
      steps_(clock, std::chrono::milliseconds(Stage::kFrameMs), [this] { step(); }),
      end_(clock, std::chrono::milliseconds(kTotalMs), [this] {
        end_.stop();
        steps_.stop();
        set_fade(0);
        hide();
      }) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  hide();
}

// The fade comes from the elapsed time, not from a count of steps, so late frames do not stretch
// it. At 1960 ms, t is (1960 - 1780) / 360 = 0.5, the curve gives 0.125 and the fade is 0.875,
// which puts the box 7 pixels below its rest.
void AlertBox::step() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - shown_at_).count();
  if (ms < kShowMs) {
    set_fade(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(double(ms) / kShowMs));
  } else if (ms < kShowMs + kHoldMs) {
    if (fade_ != 1.0) set_fade(1.0);
  } else if (ms < kTotalMs) {
    const double t = double(ms - kShowMs - kHoldMs) / kHideMs;
    set_fade(1.0 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t));
  }
}

void AlertBox::set_rest_rect(const QRect& r) {
  rest_ = r;
  setGeometry(r);
}

void AlertBox::show_text(const QString& text) {
  text_ = text;
  show();
  raise();
  shown_at_ = clock_.now();
  // With reduced motion it stands at rest, fully shown, until it goes.
  const Stage* stage = Stage::of(this);
  if (stage && stage->look().reduced_motion()) {
    steps_.stop();
    set_fade(1.0);
  } else {
    set_fade(0);
    steps_.start();
  }
  end_.start();
}

void AlertBox::set_fade(qreal f) {
  fade_ = f;
  // Until set_rest_rect() gives a place, only the opacity changes.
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
