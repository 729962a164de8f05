#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "ui/screen.h"

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QHBoxLayout;

namespace lingfu {

class BattleSound;
class BattleWorld;
class ClockedAnimation;
class FieldView;
class MusicPlayer;
class FuzhuanEntry;
class ResultPanel;
class SelectWindow;

// Laid over the field while defence points are placed: a press is a point where it lands (the
// layer covers the canvas, so its pixels are the field's); the points placed show as rings.
class PlacingLayer : public QWidget {
  Q_OBJECT
 public:
  PlacingLayer(FightInfo& fight, QWidget* parent);
  QPushButton* close_button() const { return close_; }
  QLabel* hint_label() const { return hint_; }

 signals:
  void close_pressed();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  FightInfo& fight_;
  QLabel* hint_;
  QPushButton* close_;
};

// The battle over the field: the counters, the buttons before the fight (place, choose,
// start), the placing layer, the selection window, the route toggles, the talisman bar with its
// energy, the message line, the experience row, pause and the result panel with its three views.
// The shell makes it the base screen once a stage is prepared; it opens the stage's field on the
// game clock and owns it. Leaving (`exit_wanted`) and restarting (`restart_wanted`, the stage
// prepared anew) are the shell's to carry out.
class BattleScreen : public Screen {
  Q_OBJECT
  Q_PROPERTY(qreal flash READ flash WRITE set_flash)
  Q_PROPERTY(qreal exp_grow READ exp_grow WRITE set_exp_grow)
 public:
  static constexpr int kFlashMs = 500;
  static constexpr int kExpGrowMs = 800;
  static constexpr int kExpFontSize = 165;
  static constexpr int kExpFontSizeLarge = 140;  // above 99999
  static constexpr int kMessageFontSize = 200;
  static constexpr QRect kMessageRect{0, 720, 1500, 420};
  static constexpr QRect kResultRect{110, 560, 1280, 1760};

  static inline const QString kPlayerLineShow = QStringLiteral("显示我方路线");
  static inline const QString kPlayerLineHide = QStringLiteral("关闭我方路线");
  static inline const QString kEnemyLineShow = QStringLiteral("显示敌人路线");
  static inline const QString kEnemyLineHide = QStringLiteral("关闭敌人路线");
  static inline const QString kFailTitle = QStringLiteral("战斗失败");
  static inline const QString kFailHint =
      QStringLiteral("战斗失败，观看广告恢复血量？\n此操作击杀的敌人将正常获取经验值");
  static inline const QString kDoneTitle = QStringLiteral("关卡完成");

  enum class View { None, Fail, Completed, Paused };

  // Call after set_level_info: the field opens here and draws the stage's spawn points.
  BattleScreen(const Services& services, QWidget* parent = nullptr);
  ~BattleScreen() override;

  BattleWorld& world() const { return *world_; }
  // Once on the stage: the field's picture in the scene beneath it, and the battle's sound
  // (the battle air on `music` while the screen lives). Both go when the screen retires.
  void open_field(MusicPlayer* music);
  FieldView* field_view() const { return field_view_.get(); }

  // What the buttons do.
  void open_placing();
  void close_placing();
  void open_select();
  void start();
  void toggle_player_line();
  void toggle_enemy_line();
  void press_bar_picture(FuzhuanEntry* entry);
  void use(FuzhuanEntry* entry);
  void press_pause();
  void press_close();
  void press_restart();
  void press_exit();
  void press_ad();
  bool escape() override;

  // Rebuilds the talisman bar from the choice (`select_fz_over`).
  void rebuild_bar();

  View view() const { return view_; }
  QLabel* level_label() const { return level_label_; }
  QLabel* point_limit_label() const { return point_limit_; }
  QLabel* point_count_label() const { return point_count_; }
  QWidget* point_counters() const { return point_counters_; }
  QWidget* enemy_counters() const { return enemy_counters_; }
  QLabel* total_enemy_label() const { return total_enemy_; }
  QLabel* last_enemy_label() const { return last_enemy_; }
  QLabel* has_enemy_label() const { return has_enemy_; }
  QWidget* button_row() const { return button_row_; }
  QPushButton* place_button() const { return place_; }
  QPushButton* choose_button() const { return choose_; }
  QPushButton* start_button() const { return start_; }
  QPushButton* pause_button() const { return pause_; }
  QPushButton* player_line_button() const { return player_line_; }
  QPushButton* enemy_line_button() const { return enemy_line_; }
  PlacingLayer* placing_layer() const { return placing_; }
  SelectWindow* select_window() const;
  QScrollArea* bar_area() const { return bar_area_; }
  const std::vector<FuzhuanEntry*>& bar() const { return bar_entries_; }
  QProgressBar* lingqi_bar() const { return lingqi_bar_; }
  QLabel* lingqi_label() const { return lingqi_label_; }
  QLabel* message_label() const { return message_; }
  QWidget* exp_row() const { return exp_row_; }
  QLabel* exp_label() const { return exp_value_; }
  int exp_font_size() const { return exp_font_size_; }
  ResultPanel* result_panel() const { return result_; }

  qreal flash() const { return flash_; }
  void set_flash(qreal f);
  qreal exp_grow() const { return exp_grow_; }
  void set_exp_grow(qreal g);

 signals:
  void show_player_line(bool show);
  void show_enemy_line(bool show);
  void exit_wanted();
  // The stage is prepared anew (reset_level_info): a fresh battle is wanted in this one's place.
  void restart_wanted();

 private:
  void build_top();
  void build_bottom();
  void refresh_points();
  void refresh_enemies();
  void refresh_lingqi();
  void show_message(const QString& text);
  void show_exp();
  void on_pause_game();
  void on_restart_game();
  void fill_stats();
  void remove_from_bar(FuzhuanEntry* entry);
  void retire();

  std::unique_ptr<BattleWorld> world_;
  // Declared after the world they read, so they go before it.
  std::unique_ptr<FieldView> field_view_;
  std::unique_ptr<BattleSound> sound_;
  QLabel* level_label_;
  QWidget* point_counters_;
  QLabel* point_limit_;
  QLabel* point_count_;
  QWidget* enemy_counters_;
  QLabel* total_enemy_;
  QLabel* last_enemy_;
  QLabel* has_enemy_;
  QPushButton* pause_;
  QPushButton* player_line_;
  QPushButton* enemy_line_;
  QWidget* button_row_;
  QPushButton* place_;
  QPushButton* choose_;
  QPushButton* start_;
  PlacingLayer* placing_;
  QPointer<SelectWindow> select_;
  QScrollArea* bar_area_;
  QWidget* bar_content_;
  QHBoxLayout* bar_layout_;
  std::vector<FuzhuanEntry*> bar_entries_;
  QProgressBar* lingqi_bar_;
  QLabel* lingqi_label_;
  QLabel* message_;
  QWidget* exp_row_;
  QLabel* exp_value_;
  ResultPanel* result_;
  View view_ = View::None;
  qreal flash_ = 1;
  qreal exp_grow_ = 1;
  int exp_font_size_ = kExpFontSize;
  QPropertyAnimation* flash_animation_;
  QPropertyAnimation* exp_animation_;
  std::unique_ptr<ClockedAnimation> flash_clock_;
  std::unique_ptr<ClockedAnimation> exp_clock_;
};

}  // namespace lingfu
