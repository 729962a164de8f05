#pragma once
#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QGraphicsScene;

namespace lingfu {

// The design canvas: a fixed 1500 x 3200 widget in game pixels that holds every screen as a
// layer. GameWindow shows it scaled; screens never see window pixels.
class Stage : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kGameSize{1500, 3200};
  static constexpr int kFrameMs = 16;

  explicit Stage(QWidget* parent = nullptr);

  // The stage a widget lives on, or nullptr when it is not on one.
  static Stage* of(const QWidget* w);

  // Puts a screen above everything on the stage, filling it (the crafting screen, windows,
  // the path of immortals). The stage owns it from here; a screen closes with deleteLater().
  void add_layer(QWidget* screen);

  // The scene the stage is shown in, for screens that put items behind it (drifting skies).
  QGraphicsScene* scene() const;

  // The frame clock: `frame` with the seconds since the last frame, while running.
  void start_frames();
  void stop_frames();
  // One frame by hand (tests, benchmarks).
  void step_frame(double seconds) { emit frame(seconds); }

 signals:
  void frame(double seconds);

 private:
  void on_frame_timer();
  QTimer frame_timer_;
  QElapsedTimer frame_clock_;
};

}  // namespace lingfu
