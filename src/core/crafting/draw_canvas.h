#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/clock/game_clock.h"
#include "core/crafting/brush_stamp.h"
#include "core/data/fuzhuan_store.h"
#include "core/data/zhiju_data.h"

namespace lingfu {

class BagInfo;
class Global;
class PlayerInfo;
class Random;
class SignalBus;

// The points of one ink on a canvas: drawn inside the paper, and infused so far.
struct DrawTally {
  QString ink_name;  // "金灵液：一级"
  QColor ink_color;
  int64_t ink_num = 0;
  int64_t has_into_ling = 0;
};
// In the order each ink was first used.
using DrawTallies = std::vector<DrawTally>;

// A stroke on the canvas. Infusion burns its points from the front; `burnt` of them are gone.
struct CanvasStroke {
  FuzhuanLine line;
  std::size_t burnt = 0;
  QRectF bounds;  // of every point, so a painter can skip strokes outside what it redraws
  std::size_t left() const { return line.line_points.size() - burnt; }
};

// The crafting screen's drawing, without a widget: its copy of the selection, the paper
// picture, the strokes, what the stroke in progress has spent, the ink tallies and infusion.
// Pointer positions come in paper pixels (the widget subtracts the paper's place). It follows
// the selection (`global`), burns one point per `clock` period while infusing, spends the stock (`bag`, telling `bus`), charges infusion to
// `player` and turns each stamp by `random`.
class DrawCanvas : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPaperWidth = 1200;
  static constexpr int kPaperHeight = 2158;
  static constexpr int kZhulingMs = 4;  // one infused point per tick
  // Stamps laid per stamp size along the segment to a point: close enough to read as a line.
  static constexpr double kStampsPerSize = 4;
  static inline const QColor kPaperColor{255, 255, 0};

  DrawCanvas(GameClock& clock, Global& global, BagInfo& bag, SignalBus& bus, PlayerInfo& player,
             Random& random, QObject* parent = nullptr);

  // --- Its copy of the selection.
  int brush_size = 15;
  QString pen_name;
  int64_t pen_num = 0;
  std::optional<ZhijuRecord> pen_data;
  QColor ink_color;
  QString ink_name;
  int64_t ink_num = 0;
  std::optional<ZhijuRecord> ink_data;
  QString paper_name;
  int64_t paper_num = 0;
  std::optional<ZhijuRecord> paper_data;

  // Spent by the stroke in progress, not written to the bag yet.
  int64_t wait_less_pen = 0;
  int64_t wait_less_ink = 0;

  bool start_zhuling = false;
  bool show_zhuling_button = false;
  DrawTallies all_draw_info;
  int64_t wait_zhuling_num = 0;  // points drawn inside since the paper went into use
  int64_t has_zhuling_num = 0;   // points infused
  std::vector<FuzhuanLine> copy_line;

  bool has_paper() const { return !paper_.isNull(); }
  const QImage& paper() const { return paper_; }
  const std::deque<CanvasStroke>& strokes() const { return strokes_; }
  bool tools_complete() const;
  bool level_locked() const { return level_locked_; }
  bool held() const { return held_; }
  // Durability and units as the labels show them: what is left after the stroke in progress.
  int64_t pen_left() const { return pen_num - wait_less_pen; }
  int64_t ink_left() const { return ink_num - wait_less_ink; }
  // The stroke width of the brush size: half of it, fraction dropped.
  int line_width() const { return brush_size / 2; }

  // --- Pointer input, in paper pixels.
  void pointer_press(QPointF pos);
  void pointer_move(QPointF pos);
  void pointer_release();
  static bool is_outside(QPointF pos);

  // --- Infusion.
  static int64_t zhuling_ratio(int paper_level);
  static QString zhuling_ratio_text(int paper_level);
  int paper_level() const { return paper_data ? paper_data->cost_level : 0; }
  // The energy the points not yet infused need.
  int64_t zhuling_need() const;
  // The infuse button: starts at once, or false when the need passes the player's total and
  // the screen has to ask first.
  bool press_zhuling();
  void real_start_zhuling();
  // One point burnt in and charged; false (and the run over) when no stroke is left.
  bool _on_into_timer_timeout();
  ClockTimer& zhuling_timer() { return zhuling_timer_; }

  // The brush stamp into the paper picture.
  void draw_line_by_pos(QPointF pos, const QColor& color, int size);

  // After forming: the selection (cleared) copied again, no paper, nothing drawn.
  void clear_all_select_info();

  static inline const QString kToolsMissingText = QStringLiteral("制符工具不齐全\n无法制符！");
  static inline const QString kNoInkText = QStringLiteral("符墨不足\n请重新选择");
  static inline const QString kWornPenText = QStringLiteral("符笔耐久不足\n请重新选择");

 signals:
  void message(const QString& text);
  // The chosen-tool labels (names, durability, units, sheets) changed.
  void labels_changed();
  void tallies_changed();
  // The first spending event of this visit: the tool level is locked from here on.
  void zhiju_locked();
  // A new blank paper, or none (after forming).
  void paper_changed();
  // A point was added to the stroke at `index`.
  void point_added(int index);
  // The pointer let go: the stroke in progress ended and its spends are committed.
  void stroke_ended();
  // Infusion stamped this part of the paper and burnt a point off the first stroke.
  void stamped(const QRect& paper_rect);
  void zhuling_started();
  // A point infused, for the per-point row: its colour, element and cost.
  void zhuling_point(const QColor& color, const QString& element, int64_t cost);
  void zhuling_ended();

 private:
  void copy_pen_and_ink();
  void put_paper_in_use();
  void held_event(QPointF pos);
  void add_point(QPointF pos);
  void commit_ink();
  void commit_pen();
  void discard_drawing();
  DrawTally& tally_for(const QString& ink_name, const QColor& color);

  Global& global_;
  BagInfo& bag_;
  SignalBus& bus_;
  PlayerInfo& player_;
  Random& random_;
  QImage paper_;
  std::deque<CanvasStroke> strokes_;
  bool in_stroke_ = false;
  bool held_ = false;
  bool level_locked_ = false;
  int64_t zhuling_ratio_ = 1;
  ClockTimer zhuling_timer_;
  BrushStamp stamp_;
};

}  // namespace lingfu
