#pragma once
#include <QRect>
#include <memory>

#include "core/clock/game_clock.h"
#include "ui/clocked_animation.h"
#include "core/flow/start_flow.h"
#include "ui/screen.h"
#include "ui/sky.h"

class QLabel;
class QProgressBar;
class QPropertyAnimation;

namespace lingfu {

class MainScreen;
class Stage;

// The first screen: a notice and a progress bar over the sky while the clock is confirmed and
// the player logs in through the store. A passed anti-addiction check opens the main screen in
// its place. The steps themselves are `StartFlow`'s.
class StartScreen : public Screen {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 1000;
  static constexpr int kFillMs = 800;

  // Game-pixel layout.
  static constexpr QRect kTitleRect{0, 380, 1500, 260};
  static constexpr QRect kSubtitleRect{0, 640, 1500, 90};
  static constexpr QRect kNoticeRect{150, 900, 1200, 1280};
  static constexpr QRect kStatusRect{200, 2380, 1100, 80};
  static constexpr QRect kBarRect{200, 2480, 1100, 70};
  static constexpr QRect kAdviceRect{100, 2860, 1300, 260};

  // Puts its sky behind `stage` and starts its timer. The window's shell shows it as the base
  // screen (Shell::show_start_screen) and calls `begin` once the window shows it.
  StartScreen(const Services& services, Stage* stage);
  ~StartScreen() override;
  // Asks for the time (once); the answer loads the game.
  void begin();

  // The timer's handler (tests stop `tick_timer()` and call it).
  void on_tick();
  StartFlow& flow() { return flow_; }
  ClockTimer& tick_timer() { return tick_timer_; }
  QWidget* notice_panel() const { return notice_; }
  QProgressBar* progress_bar() const { return bar_; }
  QPropertyAnimation* fill_animation() const { return fill_; }
  bool filling() const { return fill_play_->running(); }
  ScreenSky& sky() { return sky_; }

 signals:
  // The anti-addiction check passed: the shell puts a main screen in this screen's place.
  void main_screen_wanted();
  // The main screen has just been put on the stage; this screen is closing.
  void main_screen_opened(MainScreen* main);

 private:
  void build_notice();
  void fill_bar();
  void open_main_screen();

  StartFlow flow_;
  ClockTimer tick_timer_{game_clock(), std::chrono::milliseconds(kTickMs), [this] { on_tick(); }};
  ScreenSky sky_;
  QWidget* notice_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPropertyAnimation* fill_ = nullptr;
  bool begun_ = false;
  std::unique_ptr<ClockedAnimation> fill_play_;  // by the game clock
};

}  // namespace lingfu
