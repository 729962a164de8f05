#pragma once
#include <QVector>
#include <QWidget>

#include "core/crafting/draw_canvas.h"
#include "ui/screen.h"
#include "ui/stage.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace lingfu {

class ElementGem;

// The paper with the strokes over it. Pointer input (mouse or touch) goes to the canvas in
// paper pixels; the view paints only what changed. Light inks vanish on the yellow paper, so
// every stroke shown, drawn or infused, lies on a dark edge; the edge is the screen's only: the
// paper picture (and so the formed talisman) holds the inks alone.
class PaperView : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kEdgeColor{48, 30, 14};
  // At least this wide on each side in the pixels the paper is shown in, and in paper pixels.
  static constexpr double kEdgeDevicePixels = 1.25;
  static constexpr double kEdgeMin = 2.0;
  // The edge's width on each side of a stroke, in paper pixels, shown at `device_scale`.
  static double edge_width(double device_scale);

  PaperView(DrawCanvas& canvas, QWidget* parent);

  // How many times the stroke layers were drawn whole (a new scale, a new paper).
  int layer_rebuilds() const { return layer_rebuilds_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void on_point_added(int index);
  // Brings the stroke layers up to the canvas for `device` (the painter's transform).
  void follow_layers(const QTransform& device, double edge);
  // Draws the strokes' runs crossing `area` (paper pixels; everything when null) into the layers.
  void draw_strokes(const QRectF& area);
  DrawCanvas& canvas_;
  double edge_ = kEdgeMin;  // as last painted
  // The strokes at the pixels they are shown in: every edge in one layer, every ink in the
  // other, so a paint lays two pictures over the paper instead of stroking each run that
  // crosses it again (a long move over a dense drawing crossed thousands). A new segment is
  // drawn into them once; what infusion burns is drawn again where it was.
  struct Segment {
    QPointF from, to;
    double width;
    QColor color;
  };
  QImage edge_layer_, ink_layer_;
  QTransform layer_transform_;  // paper pixels to layer pixels
  QPoint layer_at_;             // where the layers' pixel (0, 0) lies on the device
  std::vector<Segment> new_segments_;
  QRegion layers_stale_;        // paper pixels to draw again from the strokes
  bool layers_lost_ = true;     // draw them whole at the next paint
  int layer_rebuilds_ = 0;
};

// The tally bar: one segment per element in its ink's colour, 800 wide together and the bar's
// whole height, and over them a chip with the element and its count. Chips that do not fit
// scroll when dragged sideways.
class has_draw_info : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarWidth = 800;
  static constexpr int kBarHeight = 130;
  static constexpr int kSegmentHeight = kBarHeight;
  static constexpr int kChipRim = 6;  // the ink-coloured rim of a chip
  static constexpr int kChipHeight = 84;
  static constexpr int kChipPadding = 30;
  static constexpr int kChipGap = 10;

  struct Entry {
    QString element;
    QColor color;
    int64_t num = 0;
    int width = 0;
  };
  explicit has_draw_info(QWidget* parent);
  void set_draw_info(const DrawTallies& tallies);
  const QVector<Entry>& entries() const { return entries_; }
  // Where each chip lies in the bar, scrolled.
  QVector<QRect> chip_rects() const;
  int chip_offset() const { return chip_offset_; }
  // How far the chips scroll: 0 while they all fit.
  int max_chip_offset() const;
  void set_chip_offset(int offset);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QVector<Entry> entries_;
  int chip_offset_ = 0;
  double drag_from_ = 0;
  int drag_offset_ = 0;
};

// Under the canvas: the drawing's composition, the infusion progress, the player's energy and
// the infuse button. Collapsed or expanded over the pane.
class info_in_buttom_panel : public Screen {
  Q_OBJECT
 public:
  static constexpr QRect kCollapsedRect{50, 2692, 1400, 350};
  static constexpr QRect kExpandedRect{50, 505, 1400, 2537};
  static constexpr int kEnergyMs = 1000;
  static constexpr int kZhulingGem = 80;
  static inline const QColor kEnergyFill{40, 110, 92};

  info_in_buttom_panel(const Services& services, DrawCanvas& canvas, QWidget* parent);

  bool expanded() const { return height() > kCollapsedRect.height(); }
  void toggle();
  void show_detail();
  void show_player_info();
  void show_zhuling_info(const QColor& color, const QString& element, int64_t cost);
  void hide_zhuling_info();
  void clear_all_info();
  void update_progress();

  QPushButton* toggle_button() const { return toggle_; }
  QPushButton* zhuling_button() const { return zhuling_; }
  QLabel* caption() const { return caption_; }
  QProgressBar* progress() const { return progress_; }
  QProgressBar* energy_bar() const { return energy_; }
  QLabel* ratio_label() const { return ratio_; }
  QLabel* level_label() const { return level_; }
  QWidget* zhuling_row() const { return zhuling_row_; }
  QWidget* entries() const { return entries_; }
  QLabel* zhuling_cost() const { return zhuling_cost_; }
  const QVector<QPair<QString, int64_t>>& composition() const { return composition_; }
  ClockTimer& energy_timer() { return energy_timer_; }

 signals:
  // Collapsed or expanded: the screen hides its arrows while expanded.
  void expanded_changed(bool expanded);
  void zhuling_pressed();

 private:
  DrawCanvas& canvas_;
  QPushButton* toggle_;
  QLabel* caption_;
  QWidget* entries_;
  QVBoxLayout* entries_layout_;
  QProgressBar* progress_;
  QWidget* zhuling_row_;
  ElementGem* zhuling_gem_;
  QLabel* zhuling_cost_;
  QWidget* detail_;
  QWidget* segments_;
  QProgressBar* energy_;
  QLabel* lingshi_;
  QLabel* huanjing_;
  QLabel* auto_fill_;
  QLabel* state_;
  QLabel* level_;
  QLabel* ratio_;
  QPushButton* zhuling_;
  QVector<QPair<QString, int64_t>> composition_;  // element, shown number
  int64_t progress_max_ = 1;
  ClockTimer energy_timer_{game_clock(), std::chrono::milliseconds(kEnergyMs), [this] { show_player_info(); }};
};

// The canvas pane: chosen-tool labels, tally bar, paper, bottom panel. While a stroke is drawn
// the paper follows every point, the labels and the tally bar once a frame, the bottom panel at
// the stroke's end.
class Draw : public Screen {
  Q_OBJECT
 public:
  static constexpr QPoint kPaperPos{150, 521};
  static constexpr QRect kHeadRect{110, 125, 1280, 385};  // under the labels and the tally bar

  Draw(const Services& services, QWidget* parent);

  DrawCanvas& canvas() { return canvas_; }
  PaperView* paper_view() const { return paper_view_; }
  has_draw_info* tally_bar() const { return tally_bar_; }
  info_in_buttom_panel* bottom_panel() const { return bottom_; }
  QLabel* pen_label() const { return pen_label_; }
  QLabel* ink_label() const { return ink_label_; }
  QLabel* paper_label() const { return paper_label_; }
  QLabel* missing_label() const { return missing_; }
  void refresh_labels();
  // What a stroke changed so far and the window does not show yet, shown now (the bottom
  // panel waits for the stroke's end).
  void follow_canvas();
  // Something the canvas changed is not shown yet.
  bool following() const { return stale_ != 0; }

  static inline const QString kMissingText = QStringLiteral("制具未齐：请在左侧选择符笔、符墨与符纸");

 private:
  enum Part { kLabels = 1, kTallyBar = 2, kBottomPanel = 4 };
  void on_paper_changed();
  void mark_stale(int parts);
  DrawCanvas canvas_;
  int stale_ = 0;  // Parts changed and not shown yet
  ClockTimer follow_timer_{game_clock(), std::chrono::milliseconds(Stage::kFrameMs), [this] { follow_canvas(); }};
  int pen_mark_size_ = 0;
  QWidget* labels_;
  QWidget* pen_mark_;
  QLabel* pen_label_;
  ElementGem* ink_gem_;
  QLabel* ink_label_;
  QLabel* paper_label_;
  QLabel* missing_;
  has_draw_info* tally_bar_;
  PaperView* paper_view_;
  info_in_buttom_panel* bottom_;
};

}  // namespace lingfu
