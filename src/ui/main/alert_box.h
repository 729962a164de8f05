#pragma once
#include <QWidget>

#include "core/clock/game_clock.h"

namespace lingfu {

// The main screen's alert: a short text that comes into view and goes again by itself.
// A new text while one shows replaces it and starts the showing again (with reduced motion it
// neither fades nor rises: it shows at rest and goes). It fades by the game
// clock, so it goes after the same time however that time is handed in.
class AlertBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal fade READ fade WRITE set_fade)
 public:
  static constexpr int kShowMs = 180;   // fading and rising in
  static constexpr int kHoldMs = 1600;  // fully shown
  static constexpr int kHideMs = 360;   // fading out
  static constexpr int kRise = 60;      // game pixels it rises while it comes in

  AlertBox(GameClock& clock, QWidget* parent);
  void show_text(const QString& text);
  const QString& text() const { return text_; }
  // Where it rests while fully shown (game pixels, in the parent).
  void set_rest_rect(const QRect& r);

  qreal fade() const { return fade_; }
  void set_fade(qreal f);
  // Showing, holding and fading out, in the clock's time.
  static constexpr int kTotalMs = kShowMs + kHoldMs + kHideMs;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  qreal fade_ = 0;
  QRect rest_;
  void step();
  GameClock& clock_;
  GameClock::Duration shown_at_{};
  ClockTimer steps_;  // once a frame while it shows
  ClockTimer end_;    // when it has gone
};

}  // namespace lingfu
