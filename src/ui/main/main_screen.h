#pragma once
#include <QPointer>
#include <memory>

#include "core/clock/game_clock.h"
#include "core/start_of_play.h"
#include "core/tools/clock_status.h"
#include "ui/screen.h"
#include "ui/sky.h"

class QLabel;
class QPushButton;

namespace lingfu {

class SettingsWindow;
class Stage;
class WorkPanel;
class XiulianPanel;

// The hub: the cultivation panel over a drifting sky, the navigation buttons, the work panel,
// the bottom bar, the one-second timer and the network-time checks. The window's shell puts
// it on the stage as the base screen (Shell::show_main_screen) and builds it anew each time
// the player comes back to it; the music, the alert and the info panel belong to the shell.
class MainScreen : public Screen {
  Q_OBJECT
 public:
  static constexpr int kSecondMs = 1000;
  static inline const QString kLingqiShortText = QStringLiteral("灵气不足，操作失败！\n请先修炼或恢复");

  // Game-pixel layout.
  static constexpr QRect kCultivationRect{40, 230, 1420, 1700};
  // The work panel covers the cultivation panel and leaves the title and the navigation row in
  // view, so the player can go from the bag to the shop without closing it.
  static constexpr QRect kWorkPanelRect{30, 230, 1440, 2420};
  static constexpr int kNavTop = 2690;
  static constexpr int kNavSize = 300;
  static constexpr QRect kBottomBarRect{0, 3010, 1500, 190};
  // Beside the title, out of the way: the clock's status while it is unconfirmed.
  static constexpr QRect kClockStatusRect{500, 100, 960, 80};

  // Puts its sky behind `stage`, follows its frames, sends its time request and starts its
  // timer. It is shown once the shell makes it the base screen.
  MainScreen(const Services& services, Stage* stage);
  ~MainScreen() override;

  // The one-second timer's handler: the cultivation panel's tick (through `second_passed`),
  // then the main-screen tick (last save time, time_changed, the periodic re-check).
  void on_second();
  // One drawn frame: the sky drifts and, every 3500 frames, changes its picture.
  void advance_frame(double seconds) { sky_.advance_frame(seconds); }
  // A network-time answer, by the main screen's rules.
  void on_time_answer(const QByteArray& body);

  // Navigation (what the buttons do).
  void open_bag();
  void open_shop();
  void show_xiulian_zhilu_panel();
  void open_zhifu();
  void open_xiantu();
  void open_share();
  SettingsWindow* open_settings();
  // Opens a screen in the work panel, discarding the one it held; the bottom bar hides.
  void open_in_work_panel(QWidget* screen);
  void close_work_panel();
  // Closes the opened screen's own small window, else the work panel's screen, if one is open.
  bool escape() override;

  // The area that holds the cultivation panel, and the panel (ticked by `second_passed`).
  QWidget* cultivation_area() const { return cultivation_area_; }
  XiulianPanel* xiulian_panel() const { return xiulian_panel_; }
  WorkPanel* work_panel() const { return work_panel_; }
  QWidget* bottom_bar() const { return bottom_bar_; }
  const SkyDrift& sky() const { return sky_.drift(); }
  SkyItem* sky_item() const { return sky_.item(); }
  const ClockStatus& clock_status() const { return clock_status_; }
  QLabel* clock_status_label() const { return clock_status_label_; }
  ClockTimer& second_timer() { return second_timer_; }
  QPushButton* bag_button() const { return bag_button_; }
  QPushButton* shop_button() const { return shop_button_; }
  QPushButton* zhifu_button() const { return zhifu_button_; }
  QPushButton* xiantu_button() const { return xiantu_button_; }
  QPushButton* share_button() const { return share_button_; }
  QPushButton* settings_button() const { return settings_button_; }

 signals:
  // Once a second, before the main-screen tick.
  void second_passed();
  // A stage was prepared on the stage screen: the battle is to replace this screen.
  void battle_wanted();

 private:
  void build_header();
  void build_nav();
  void build_bottom_bar();
  void show_clock_status();

  MainTick tick_;
  ClockStatus clock_status_;
  QLabel* clock_status_label_ = nullptr;
  ClockTimer second_timer_;
  ScreenSky sky_;
  QWidget* cultivation_area_;
  XiulianPanel* xiulian_panel_ = nullptr;
  WorkPanel* work_panel_;
  QWidget* bottom_bar_ = nullptr;
  QPushButton* bag_button_ = nullptr;
  QPushButton* shop_button_ = nullptr;
  QPushButton* zhifu_button_ = nullptr;
  QPushButton* xiantu_button_ = nullptr;
  QPushButton* share_button_ = nullptr;
  QPushButton* settings_button_ = nullptr;
  QPointer<QWidget> stage_screen_;  // the path of immortals while it is open
};

}  // namespace lingfu
