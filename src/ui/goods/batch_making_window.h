#pragma once
#include <QVector>
#include <optional>

#include "core/clock/game_clock.h"
#include "core/crafting/batch_making.h"
#include "ui/screen.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace lingfu {

class RecyclerList;

// Making more copies of a made talisman, over the crafting screen: its picture, title and the
// liquids its drawing used, a quantity slider and 开始制作; then the plan panel with a bar per
// cost, filled with what the run took. The copies are made at once (core's make_batch); the
// window closes itself a few seconds after the run.
class BatchMakingWindow : public Screen {
  Q_OBJECT
 public:
  static constexpr QRect kFrameRect{100, 500, 1300, 1900};
  static constexpr int kCloseAfterMs = 3000;

  BatchMakingWindow(const Services& services, MadeFuzhuanPtr record, QWidget* parent = nullptr);

  void start();
  const std::optional<BatchPlan>& plan() const { return plan_; }
  const std::optional<BatchResult>& result() const { return result_; }

  QLabel* title_label() const { return title_; }
  RecyclerList* liquid_list() const { return liquids_; }
  QSlider* slider() const { return slider_; }
  QLabel* quantity_label() const { return quantity_; }
  QPushButton* start_button() const { return start_; }
  QPushButton* info_button() const { return info_; }
  QPushButton* close_button() const { return close_button_; }
  QWidget* plan_panel() const { return plan_panel_; }
  QLabel* making_label() const { return making_; }
  QLabel* info_line() const { return info_line_; }
  // The plan panel's rows: energy, paper, pen, each liquid, then progress.
  struct PlanRow {
    QLabel* caption;
    QProgressBar* bar;
    QLabel* count;
  };
  const QVector<PlanRow>& plan_rows() const { return plan_rows_; }
  ClockTimer& close_timer() { return close_timer_; }

  static inline const QString kStartText = QStringLiteral("开始制作");

 private:
  void set_quantity(int n);
  PlanRow add_plan_row(const QString& caption, const QColor& color);
  static void show_row(const PlanRow& row, int64_t maximum, int64_t value);

  MadeFuzhuanPtr record_;
  std::optional<BatchPlan> plan_;
  std::optional<BatchResult> result_;
  int64_t asked_ = 0;
  QWidget* frame_;
  QWidget* choose_panel_;
  QLabel* picture_;
  QLabel* title_;
  RecyclerList* liquids_;
  QSlider* slider_;
  QLabel* quantity_;
  QPushButton* start_;
  QPushButton* info_;
  QPushButton* close_button_;
  QWidget* plan_panel_;
  QLabel* making_;
  QLabel* info_line_;
  QVector<PlanRow> plan_rows_;
  // Once, by the game clock: the window leaves by itself after the run.
  ClockTimer close_timer_{game_clock(), std::chrono::milliseconds(kCloseAfterMs), [this] {
    close_timer_.stop();
    close_screen();
  }};
};

}  // namespace lingfu
