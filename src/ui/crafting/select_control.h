#pragma once
#include <QRect>
#include "core/data/zhiju_data.h"
#include "ui/screen.h"

class QLabel;
class QSlider;

namespace lingfu {

class draw_zhiju_panel;

// The tool pane: the crafting screen's tool panel, marks for the chosen pen, paper and ink, and
// the brush-size slider while a pen is chosen.
class select_control : public Screen {
  Q_OBJECT
 public:
  static constexpr int kMinBrush = 2;
  static constexpr int kMaxBrush = 40;
  // Between the screen's arrows, which stand at its sides.
  static constexpr QRect kPanelRect{140, 160, 1220, 2380};

  select_control(const Services& services, QWidget* parent);

  draw_zhiju_panel* panel() const { return panel_; }
  QLabel* pen_mark() const { return pen_mark_; }
  QLabel* paper_mark() const { return paper_mark_; }
  QLabel* ink_mark() const { return ink_mark_; }
  QLabel* brush_label() const { return brush_label_; }
  QSlider* slider() const { return slider_; }
  QWidget* brush_row() const { return brush_row_; }
  void refresh_summary();

 private:
  void choose(const ZhijuRecord& record);
  draw_zhiju_panel* panel_;
  QLabel* pen_mark_;
  QLabel* paper_mark_;
  QLabel* ink_mark_;
  QWidget* brush_row_;
  QLabel* brush_label_;
  QSlider* slider_;
};

}  // namespace lingfu
