/*
 * Turns pointer positions into ink strokes on a sheet, then burns those strokes point by point
 * into the paper picture. Held events count spent ink and pen in wait_less_ink and wait_less_pen,
 * which go to the stock when the pointer lets go or a tool runs out. strokes_ is a queue: drawing
 * appends at the back, and the infusion timer eats from the front while start_zhuling blocks new
 * drawing. copy_line keeps the points for Forming::build, as strokes_ is empty once a run is over.
 */
#include "core/crafting/draw_canvas.h"

#include <QLineF>
#include <cmath>

#include <algorithm>

#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "platform/random.h"

namespace lingfu {

DrawCanvas::DrawCanvas(GameClock& clock, Global& global, BagInfo& bag, SignalBus& bus, PlayerInfo& player,
                       Random& random, QObject* parent)
    : QObject(parent),
      global_(global),
      bag_(bag),
      bus_(bus),
      player_(player),
      random_(random),
      zhuling_timer_(clock, std::chrono::milliseconds(kZhulingMs), [this] { _on_into_timer_timeout(); }) {
  connect(&global_, &Global::change_zhifu_select, this, &DrawCanvas::copy_pen_and_ink);
  connect(&global_, &Global::change_paper, this, &DrawCanvas::put_paper_in_use);
  // The signals tell only of later changes, so the present pen and ink are copied here. The paper
  // waits for change_paper, as putting a sheet in use also spends it.
  copy_pen_and_ink();
}

bool DrawCanvas::tools_complete() const {
  return !pen_name.isEmpty() && !ink_name.isEmpty() && !paper_name.isEmpty();
}

void DrawCanvas::copy_pen_and_ink() {
  const Global& g = global_;
  brush_size = g.select_pen;
  pen_name = g.select_pen_name;
  pen_num = g.select_pen_num;
  pen_data = g.select_pen_data;
  ink_color = g.select_ink;
  ink_name = g.select_ink_name;
  ink_num = g.select_ink_num;
  ink_data = g.select_ink_data;
  emit labels_changed();
}

void DrawCanvas::discard_drawing() {
  strokes_.clear();
  in_stroke_ = false;
  copy_line.clear();
  all_draw_info.clear();
  wait_zhuling_num = 0;
  has_zhuling_num = 0;
  show_zhuling_button = false;
}

void DrawCanvas::put_paper_in_use() {
  const Global& g = global_;
  paper_name = g.select_paper_name;
  paper_num = g.select_paper_num;
  paper_data = g.select_paper_data;
  // An infusion still running ends on its next tick, when it finds strokes_ empty.
  discard_drawing();
  paper_ = QImage(kPaperWidth, kPaperHeight, QImage::Format_ARGB32_Premultiplied);
  paper_.fill(kPaperColor);
  // The sheet is spent as it goes into use.
  bag_.spend_paper(paper_level());
  paper_num -= 1;
  emit bus_.zhiju_info_changed();
  emit tallies_changed();
  emit paper_changed();
  emit labels_changed();
}

// Copies whatever the selection holds now, so Forming::build resets global_ first. The timer stops
// before the strokes go, so no tick meets the empty queue and reports the end of a run.
void DrawCanvas::clear_all_select_info() {
  copy_pen_and_ink();
  const Global& g = global_;
  paper_name = g.select_paper_name;
  paper_num = g.select_paper_num;
  paper_data = g.select_paper_data;
  zhuling_timer_.stop();
  start_zhuling = false;
  discard_drawing();
  paper_ = QImage();
  emit tallies_changed();
  emit paper_changed();
  emit labels_changed();
}

// The far edges count as inside: x = 1200 is on the paper, x = 1200.5 is not.
bool DrawCanvas::is_outside(QPointF p) {
  return p.x() < 0 || p.y() < 0 || p.x() > kPaperWidth || p.y() > kPaperHeight;
}

void DrawCanvas::pointer_press(QPointF pos) {
  held_ = true;
  held_event(pos);
}

void DrawCanvas::pointer_move(QPointF pos) {
  if (held_) held_event(pos);
}

void DrawCanvas::pointer_release() {
  if (!held_) return;
  held_ = false;
  in_stroke_ = false;
  if (wait_less_ink > 0) commit_ink();
  if (wait_less_pen > 0) commit_pen();
  emit stroke_ended();
}

void DrawCanvas::held_event(QPointF pos) {
  if (!tools_complete()) {
    emit message(kToolsMissingText);
    return;
  }
  if (start_zhuling) return;
  if (ink_left() > 0 && pen_left() > 0) {
    ++wait_less_ink;
    ++wait_less_pen;
    emit labels_changed();
    add_point(pos);
    if (!level_locked_) {
      level_locked_ = true;
      emit zhiju_locked();
    }
    return;
  }
  QString text;
  if (ink_left() <= 0) {
    text = kNoInkText;
    if (wait_less_ink > 0) commit_ink();
  } else {
    text = kWornPenText;
    if (wait_less_pen > 0) commit_pen();
  }
  // The stroke cannot go on with these tools.
  in_stroke_ = false;
  emit message(text);
  global_.reset_select_pen_and_ink();
}

// The reference points into all_draw_info and holds only until the next push_back or clear, so use
// it at once.
DrawTally& DrawCanvas::tally_for(const QString& name, const QColor& color) {
  for (DrawTally& t : all_draw_info)
    if (t.ink_name == name) return t;
  all_draw_info.push_back(DrawTally{name, color, 0, 0});
  return all_draw_info.back();
}

void DrawCanvas::add_point(QPointF pos) {
  const bool outside = is_outside(pos);
  if (!in_stroke_) {
    // A stroke opens only with a point inside, so each one in strokes_ has at least one point; the
    // infusion tick relies on this when it reads line_points[burnt].
    if (outside) return;
    CanvasStroke s;
    s.line.line_name = ink_name;
    s.line.line_color = ink_color;
    s.line.line_width = line_width();
    strokes_.push_back(std::move(s));
    in_stroke_ = true;
  } else if (outside) {
    // The stroke ends on the paper's edge; that last point is not counted.
    const QPointF edge(std::clamp<double>(pos.x(), 0, kPaperWidth),
                       std::clamp<double>(pos.y(), 0, kPaperHeight));
    strokes_.back().line.line_points.push_back(edge);
    // The tiny size matters: uniting with a QRectF of zero width and height would leave the bounds
    // unchanged.
    strokes_.back().bounds |= QRectF(edge, QSizeF(0.01, 0.01));
    // If the pointer comes back while held, the next point inside opens a new stroke, so no line
    // joins the exit to the return.
    in_stroke_ = false;
    emit point_added(static_cast<int>(strokes_.size()) - 1);
    return;
  }
  strokes_.back().line.line_points.push_back(pos);
  strokes_.back().bounds |= QRectF(pos, QSizeF(0.01, 0.01));
  ++wait_zhuling_num;
  ++tally_for(ink_name, ink_color).ink_num;
  show_zhuling_button = true;
  emit point_added(static_cast<int>(strokes_.size()) - 1);
  emit tallies_changed();
}

// Takes the waiting units off the record, the label copy, the selection and the bag: 50 units less
// 12 leaves 38. The selection has to follow, or the next copy_pen_and_ink would bring the old
// figure back.
void DrawCanvas::commit_ink() {
  if (!ink_data) return;
  const int64_t units = ink_data->has_num.value_or(0) - wait_less_ink;
  ink_data->has_num = units;
  ink_num = units;
  Global& g = global_;
  g.select_ink_num = units;
  if (g.select_ink_data) g.select_ink_data->has_num = units;
  const Element* e = element_by_name(ink_data->ye_name);
  if (e) bag_.spend_ink(ink_data->cost_level, e->key, wait_less_ink);
  // ink_left() subtracts this from the already lowered ink_num, so it is zeroed before the labels
  // are told; otherwise they would show the units taken off twice.
  wait_less_ink = 0;
  emit bus_.zhiju_info_changed();
  emit labels_changed();
}

void DrawCanvas::commit_pen() {
  if (!pen_data) return;
  const int64_t had = pen_data->has_num.value_or(0);
  const int64_t left = std::max<int64_t>(had - wait_less_pen, 0);
  // The bag gets the durability from before the spend: with 5 left and 2 waiting it is handed 5
  // and 2, while the records take 3.
  bag_.spend_pen(pen_data->cost_level, had, wait_less_pen);
  pen_data->has_num = left;
  pen_num = left;
  Global& g = global_;
  g.select_pen_num = left;
  if (g.select_pen_data) g.select_pen_data->has_num = left;
  wait_less_pen = 0;
  emit bus_.zhiju_info_changed();
  emit labels_changed();
}

// Ten to the power of the level less one, with the level held to 1..9: level 1 gives 1, level 4
// gives 1000, level 9 gives 100000000. Without paper the level is 0 and counts as 1.
int64_t DrawCanvas::zhuling_ratio(int paper_level) {
  int64_t r = 1;
  for (int i = 1; i < std::clamp(paper_level, 1, 9); ++i) r *= 10;
  return r;
}

// The ratio is a power of ten, so the divisions leave no remainder: level 7 gives 1000000, shown
// as 100万:1.
QString DrawCanvas::zhuling_ratio_text(int paper_level) {
  const int64_t r = zhuling_ratio(paper_level);
  QString amount;
  if (r >= 100000000) {
    amount = QString::number(r / 100000000) + QStringLiteral("亿");
  } else if (r >= 10000) {
    amount = QString::number(r / 10000) + QStringLiteral("万");
  } else {
    amount = QString::number(r);
  }
  return amount + QStringLiteral(":1");
}

int64_t DrawCanvas::zhuling_need() const {
  return zhuling_ratio(paper_level()) * (wait_zhuling_num - has_zhuling_num);
}

bool DrawCanvas::press_zhuling() {
  if (zhuling_need() > player_.get_max_lingqi()) return false;
  real_start_zhuling();
  return true;
}

void DrawCanvas::real_start_zhuling() {
  zhuling_ratio_ = zhuling_ratio(paper_level());
  show_zhuling_button = false;
  start_zhuling = true;
  // Copied before the timer starts, as the ticks use strokes_ up. Points already burnt are left
  // out, and the copies are appended, so copy_line gathers every run on the same sheet.
  for (const CanvasStroke& s : strokes_) {
    FuzhuanLine copy = s.line;
    copy.line_points.erase(copy.line_points.begin(),
                           copy.line_points.begin() + static_cast<std::ptrdiff_t>(s.burnt));
    copy_line.push_back(std::move(copy));
  }
  zhuling_timer_.start();
  emit zhuling_started();
}

bool DrawCanvas::_on_into_timer_timeout() {
  if (strokes_.empty()) {
    zhuling_timer_.stop();
    const bool was_running = start_zhuling;
    start_zhuling = false;
    // The charges of the run become durable together.
    if (was_running) player_.save_player_info();
    emit zhuling_ended();
    return false;
  }
  CanvasStroke& s = strokes_.front();
  const QPointF p = s.line.line_points[s.burnt];
  const int size = static_cast<int>(s.line.line_width) * 2;
  QRect touched(BrushStamp::top_left(p, size), QSize(size, size));
  // One turn of the brush for the point, as draw_line_by_pos gives it.
  const double r = random_.real();
  if (s.burnt > 0 && !paper_.isNull()) {
    // The screen joins a stroke's points with a line, however fast the finger went: the paper
    // is stamped along it too, so the formed picture holds what was seen. Still one point, one
    // charge, one tick.
    const QPointF from = s.line.line_points[s.burnt - 1];
    // A size of 14 gives a step of 3.5 pixels, so a 10 pixel segment has 3 gaps: two stamps go
    // between the points and the last one falls on p after the loop. The minimum of 1 keeps the
    // divisor above zero.
    const double step = std::max(1.0, size / kStampsPerSize);
    const int gaps = static_cast<int>(std::ceil(QLineF(from, p).length() / step));
    for (int i = 1; i < gaps; ++i) {
      const QPointF at = from + (p - from) * (static_cast<double>(i) / gaps);
      stamp_.draw(paper_, at, s.line.line_color, size, r);
      touched |= QRect(BrushStamp::top_left(at, size), QSize(size, size));
    }
  }
  if (!paper_.isNull()) stamp_.draw(paper_, p, s.line.line_color, size, r);
  ++has_zhuling_num;
  player_.charge_lingqi(zhuling_ratio_);
  emit zhuling_point(s.line.line_color, s.line.line_name.left(1), zhuling_ratio_);
  const QString name = s.line.line_name.left(6);
  for (DrawTally& t : all_draw_info) {
    if (t.ink_name == name) {
      ++t.has_into_ling;
      break;
    }
  }
  // pop_front destroys the stroke that s refers to, so s is read only before this, and the signal
  // after it carries just touched.
  if (++s.burnt >= s.line.line_points.size()) strokes_.pop_front();
  emit stamped(touched);
  return true;
}

void DrawCanvas::draw_line_by_pos(QPointF pos, const QColor& color, int size) {
  const double r = random_.real();
  if (paper_.isNull()) return;
  stamp_.draw(paper_, pos, color, size, r);
}

}  // namespace lingfu
