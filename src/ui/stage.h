#pragma once
#include <QElapsedTimer>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <climits>

#include "ui/look.h"

class QGraphicsScene;

namespace lingfu {

class FocusRing;
class GameClock;

// The design canvas: a fixed 1500 x 3200 widget in game pixels that holds every screen as a
// layer. GameWindow shows it scaled; screens never see window pixels.
class Stage : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kGameSize{1500, 3200};
  static constexpr int kFrameMs = 16;

  explicit Stage(QWidget* parent = nullptr);
  ~Stage() override;

  // The stage a widget lives on, or nullptr when it is not on one.
  static Stage* of(const QWidget* w);

  // Puts a screen above everything on the stage, filling it (the crafting screen, windows,
  // the path of immortals). The stage owns it from here; a screen closes with deleteLater().
  void add_layer(QWidget* screen);

  // The rim round the control the keyboard reached (shown by the window on Tab).
  FocusRing* focus_ring() const { return focus_ring_; }

  // How the player wants the game shown. The stage follows its text size with its sheet; the
  // window follows the scale, the skies and the alert the reduced motion.
  Look& look() { return look_; }
  const Look& look() const { return look_; }
  // Puts the look's text size into the stage's sheet (after the look was read, say).
  void apply_text_size();
  // How long a slide or an opening of `ms` plays for `w`: a moment (one step of the clock)
  // under reduced motion, so it lands where it would have ended without moving there.
  static int motion_ms(const QWidget* w, int ms);

  // The scene the stage is shown in, for screens that put items behind it (drifting skies).
  QGraphicsScene* scene() const;

  // What the visible opaque widgets on the stage cover (`style::opaque_inset`: less their
  // rounded corners), in game pixels, as far as their parents show them: what is behind the
  // stage does not show there, so it need not be drawn again when it moves.
  QRegion opaque_cover() const;

  // The frame clock: `frame` with the seconds since the last frame, while running.
  void start_frames();
  void stop_frames();
  // One frame by hand (the paint benchmarks count what each frame pushes).
  void step_frame(double seconds) { emit frame(seconds); }

  // Frames handed in, for the tests: the frame timer never runs, a wake-up comes only by
  // on_frame_timer() or advance_frames(), and each hands in the time it was planned for (its
  // frames' or the game clock's), never the time that really passed. So what a window shows
  // depends on the frames it was given, not on how long it stood in the event loop. Stages made
  // after the call take it; the program never calls it and runs on the real clock.
  static void hand_frames_in(bool on) { frames_handed_in_ = on; }
  bool frames_handed_in() const { return handed_; }
  // `frames` frames of `seconds` each, in the wake-ups the frame clock would make for them (it
  // may sleep through several; they come all the same, unless every handler stopped them), and
  // their time to the game clock when it is driven.
  void advance_frames(int frames, double seconds = kFrameMs / 1000.0);
  // Hands the game clock the real time that passes, at every wake-up, whether frames run or
  // not (a hidden window keeps cultivating); the clock's next due period is a wake-up too.
  // The running program does this; tests hand the clock its time themselves.
  void drive(GameClock& clock);
  bool driving() const { return clock_ != nullptr; }

  // Called from a `frame` handler whose next visible change is `frames` frames away: the clock
  // may sleep that long and then deliver the frames it slept through at once, each with its
  // share of the time (every frame still comes and counts; only the wake-ups are saved). The
  // clock sleeps only when every handler connected to `frame` asked, for the shortest wish,
  // at most kMaxSleepFrames; a wish holds for one wake-up.
  // A wish of kUntilWoken says nothing will change until the handler calls wake_frames(): when
  // every handler says so the clock delivers no frames at all (the game clock still gets its
  // time at its own wake-ups), until one wakes it.
  void frames_not_needed(int frames);
  static constexpr int kMaxSleepFrames = 6;
  static constexpr int kUntilWoken = INT_MAX;
  void wake_frames();
  // Whether the frames stopped until woken.
  bool frames_idle() const { return frames_idle_; }
  // Frames the clock will deliver at its next wake-up.
  int frames_per_wake() const { return frames_per_wake_; }
  // The frame timer's handler (tests call it): one wake-up's time and frames.
  void on_frame_timer();
  // The wait before the next wake-up.
  int wake_interval_ms() const { return frame_timer_.interval(); }

 signals:
  void frame(double seconds);

 private:
  FocusRing* focus_ring_;
  Look look_;
  // The time since the last wake-up (real, or the planned wait when frames are handed in),
  // handed to the clock; in microseconds.
  int64_t hand_time();
  // One wake-up's `n` frames of `seconds` each (none while the frames stopped), and from their
  // handlers' wishes how many frames the next wake-up brings.
  void deliver_frames(int n, double seconds);
  void schedule();
  void wake_within(int64_t us);
  // The frame timer, or (frames handed in) only its plan: the wait that the next wake-up hands in.
  void arm(int ms);
  void disarm();
  bool armed() const { return handed_ ? handed_armed_ : frame_timer_.isActive(); }
  int remaining_ms() const { return handed_ ? frame_timer_.interval() : frame_timer_.remainingTime(); }

  static inline bool frames_handed_in_ = false;
  const bool handed_ = frames_handed_in_;
  bool handed_armed_ = false;

  QTimer frame_timer_;
  QElapsedTimer frame_clock_;
  int64_t last_wake_ns_ = 0;
  bool frames_on_ = false;
  GameClock* clock_ = nullptr;
  int frames_per_wake_ = 1;
  int wishes_ = 0;        // handlers that let the clock sleep during this wake-up
  int wished_sleep_ = 0;  // the shortest of their wishes
  bool frames_idle_ = false;
  int idle_handlers_ = 0;  // handlers connected when the frames stopped
};

}  // namespace lingfu
