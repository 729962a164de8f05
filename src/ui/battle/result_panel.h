#pragma once
#include <QWidget>
#include <memory>

#include "core/clock/game_clock.h"

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;

namespace lingfu {

class ClockedAnimation;

// The battle's result: a title, a hint line, the statistics with the experience bar, the close
// button and the row of the ad, restart and exit buttons. Which of them show is the battle
// screen's choice; the panel drops in when shown and moves its experience bar, both on the game
// clock.
class ResultPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal drop READ drop WRITE set_drop)
  Q_PROPERTY(qreal exp_shown READ exp_shown WRITE set_exp_shown)
 public:
  static constexpr int kShowMs = 300;
  static constexpr int kExpMs = 800;
  static constexpr int kDropFrom = 260;  // game pixels above its place when the drop begins

  ResultPanel(GameClock& clock, QWidget* parent, const QRect& rest);
  ~ResultPanel() override;

  // Shows it from the start of its drop (the drop of an earlier showing is dropped).
  void play_show();
  // The experience bar at `value` of `max`, still.
  void set_exp(int64_t value, int64_t max);
  // The bar moves from `from` to `to` of `max`.
  void move_exp(int64_t from, int64_t to, int64_t max);
  bool exp_moving() const;

  QLabel* title_label() const { return title_; }
  QLabel* hint_label() const { return hint_; }
  QWidget* stats() const { return stats_; }
  QLabel* total_kills_label() const { return total_kills_; }
  QLabel* total_hurts_label() const { return total_hurts_; }
  QLabel* kills_label() const { return kills_; }
  QLabel* hurts_label() const { return hurts_; }
  QLabel* exp_gained_label() const { return exp_gained_; }
  QProgressBar* exp_bar() const { return exp_bar_; }
  QLabel* exp_label() const { return exp_label_; }
  QPushButton* close_button() const { return close_; }
  QPushButton* ad_button() const { return ad_; }
  QPushButton* restart_button() const { return restart_; }
  QPushButton* exit_button() const { return exit_; }

  qreal drop() const { return drop_; }
  void set_drop(qreal d);
  qreal exp_shown() const { return exp_shown_; }
  void set_exp_shown(qreal v);

 private:
  QRect rest_;
  qreal drop_ = 1;
  qreal exp_shown_ = 0;
  int64_t exp_max_ = 1;
  QLabel* title_;
  QLabel* hint_;
  QWidget* stats_;
  QLabel* total_kills_;
  QLabel* total_hurts_;
  QLabel* kills_;
  QLabel* hurts_;
  QLabel* exp_gained_;
  QProgressBar* exp_bar_;
  QLabel* exp_label_;
  QPushButton* close_;
  QPushButton* ad_;
  QPushButton* restart_;
  QPushButton* exit_;
  QPropertyAnimation* drop_animation_;
  QPropertyAnimation* exp_animation_;
  std::unique_ptr<ClockedAnimation> drop_clock_;
  std::unique_ptr<ClockedAnimation> exp_clock_;
};

}  // namespace lingfu
