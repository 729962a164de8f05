#include "ui/crafting/draw_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/clock/game_clock.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/color_tool.h"
#include "core/tools/elements.h"
#include "ui/element_gem.h"
#include "ui/layout_tool.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

namespace {

QLabel* text_label(QWidget* parent, int font = style::kFontBody) {
  auto* l = new QLabel(parent);
  l->setFont(style::game_font(font));
  return l;
}

QString bar_text(QProgressBar* bar, const QString& text) {
  bar->setFormat(QString(text).replace(QLatin1Char('%'), QStringLiteral("%%")));
  return text;
}

}  // namespace

// --- PaperView

PaperView::PaperView(DrawCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_AcceptTouchEvents);
  resize(DrawCanvas::kPaperWidth, DrawCanvas::kPaperHeight);
  connect(&canvas_, &DrawCanvas::point_added, this, &PaperView::on_point_added);
  connect(&canvas_, &DrawCanvas::paper_changed, this, [this] {
    setVisible(canvas_.has_paper());
    layers_lost_ = true;
    update();
  });
  connect(&canvas_, &DrawCanvas::stamped, this, [this](const QRect& r) {
    // The stamp's edge reaches past it.
    const int pad = static_cast<int>(std::ceil(edge_)) + 2;
    update(r.adjusted(-pad, -pad, pad, pad));
    // The burnt point took the stroke's first segment with it, however long it was.
    const auto& strokes = canvas_.strokes();
    if (strokes.empty() || strokes.front().burnt == 0) {
      // The whole first stroke may have gone: what it left in the layers is drawn again.
      layers_lost_ = true;
      return;
    }
    const CanvasStroke& s = strokes.front();
    const QRectF seg = QRectF(s.line.line_points[s.burnt - 1], s.line.line_points[s.burnt]).normalized();
    const double reach = s.line.line_width / 2 + edge_ + 2;
    const QRect gone = seg.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    layers_stale_ += gone;
    update(gone);
  });
  setVisible(canvas_.has_paper());
}

void PaperView::on_point_added(int index) {
  const auto& strokes = canvas_.strokes();
  if (index < 0 || static_cast<std::size_t>(index) >= strokes.size()) return;
  const FuzhuanLine& line = strokes[static_cast<std::size_t>(index)].line;
  const auto& pts = line.line_points;
  if (pts.empty()) return;
  // Only the new segment needs painting.
  QRectF r(pts.back(), QSizeF(0, 0));
  if (pts.size() > 1) r = QRectF(pts[pts.size() - 2], pts.back()).normalized();
  const double pad = line.line_width / 2 + edge_ + 2;
  update(r.adjusted(-pad, -pad, pad, pad).toAlignedRect());
  const QPointF from = pts.size() > 1 ? pts[pts.size() - 2] : pts.back();
  new_segments_.push_back({from, pts.back(), std::max(1.0, line.line_width), line.line_color});
}

double PaperView::edge_width(double device_scale) {
  if (!(device_scale > 0)) device_scale = 1;
  return std::max(kEdgeMin, kEdgeDevicePixels / device_scale);
}

namespace {

QPen stroke_pen(const QBrush& brush, double width) { return QPen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

}  // namespace

void PaperView::draw_strokes(const QRectF& area) {
  QPainter edges(&edge_layer_), inks(&ink_layer_);
  // Whole layer pixels: a pixel half cleared and drawn again would blend twice.
  const QRect pixels = area.isNull() ? QRect() : layer_transform_.mapRect(area).toAlignedRect();
  for (QPainter* p : {&edges, &inks}) {
    p->setRenderHint(QPainter::Antialiasing);
    if (!area.isNull()) {
      // What was there goes first: the strokes crossing it are drawn again in full.
      p->setClipRect(pixels);
      p->setCompositionMode(QPainter::CompositionMode_Clear);
      p->fillRect(pixels, Qt::transparent);
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    p->setTransform(layer_transform_);
  }
  const QRectF drawn = area.isNull() ? QRectF() : layer_transform_.inverted().mapRect(QRectF(pixels));
  // Strokes the pen `width` wide over `n` points: only the runs of segments that cross the
  // area, so a stroke far from it costs a scan of its points, not a stroke of its path.
  // Segment by segment, as new points are added to the layers: a polyline joins its segments
  // with other edge pixels than lines drawn one after another, and a part drawn again must
  // match what is around it.
  const auto draw_run = [](QPainter& p, const QPointF* pts, int n) {
    for (int i = 0; i + 1 < n; ++i) p.drawLine(pts[i], pts[i + 1]);
  };
  const auto draw_runs = [&](QPainter& p, const QPointF* pts, int n, double width) {
    if (n <= 0) return;
    if (n == 1) {
      p.drawPoint(pts[0]);
      return;
    }
    if (area.isNull()) {
      draw_run(p, pts, n);
      return;
    }
    const double pad = width / 2 + 2;
    const QRectF reach = drawn.adjusted(-pad, -pad, pad, pad);
    int run = -1;
    for (int i = 0; i + 1 < n; ++i) {
      const bool hit = QRectF(pts[i], pts[i + 1]).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).intersects(reach);
      if (hit && run < 0) run = i;
      if (!hit && run >= 0) {
        draw_run(p, pts + run, i - run + 1);
        run = -1;
      }
    }
    if (run >= 0) draw_run(p, pts + run, n - run);
  };
  for (const CanvasStroke& s : canvas_.strokes()) {
    const double ink = std::max(1.0, s.line.line_width);
    const double pad = ink / 2 + edge_ + 2;
    if (!area.isNull() && !s.bounds.adjusted(-pad, -pad, pad, pad).intersects(drawn)) continue;
    const QPointF* pts = s.line.line_points.data() + s.burnt;
    const int n = static_cast<int>(s.left());
    edges.setPen(stroke_pen(QBrush(kEdgeColor), ink + 2 * edge_));
    draw_runs(edges, pts, n, ink + 2 * edge_);
    inks.setPen(stroke_pen(QBrush(s.line.line_color), ink));
    draw_runs(inks, pts, n, ink);
  }
}

void PaperView::follow_layers(const QTransform& device, double edge) {
  // The layers' pixels are the device's: scaled as it is, the same part of a pixel over.
  const QPointF at(device.dx(), device.dy());
  const QPoint whole(int(std::floor(at.x())), int(std::floor(at.y())));
  const QTransform wanted(device.m11(), device.m12(), device.m21(), device.m22(), at.x() - whole.x(), at.y() - whole.y());
  const QSize size = wanted.mapRect(QRectF(rect())).toAlignedRect().size() + QSize(2, 2);
  layer_at_ = whole;
  if (layers_lost_ || wanted != layer_transform_ || edge != edge_ || edge_layer_.size() != size) {
    layer_transform_ = wanted;
    edge_ = edge;
    edge_layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    ink_layer_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    edge_layer_.fill(Qt::transparent);
    ink_layer_.fill(Qt::transparent);
    draw_strokes(QRectF());
    layers_lost_ = false;
    layers_stale_ = QRegion();
    new_segments_.clear();
    ++layer_rebuilds_;
    return;
  }
  if (!new_segments_.empty()) {
    QPainter edges(&edge_layer_), inks(&ink_layer_);
    for (QPainter* p : {&edges, &inks}) {
      p->setRenderHint(QPainter::Antialiasing);
      p->setTransform(layer_transform_);
    }
    for (const Segment& g : new_segments_) {
      edges.setPen(stroke_pen(QBrush(kEdgeColor), g.width + 2 * edge_));
      inks.setPen(stroke_pen(QBrush(g.color), g.width));
      if (g.from == g.to) {
        edges.drawPoint(g.from);
        inks.drawPoint(g.from);
      } else {
        edges.drawLine(g.from, g.to);
        inks.drawLine(g.from, g.to);
      }
    }
    new_segments_.clear();
  }
  for (const QRect& r : layers_stale_) draw_strokes(QRectF(r));
  layers_stale_ = QRegion();
}

void PaperView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect dirty = e->rect();
  if (!canvas_.has_paper()) return;
  p.drawImage(dirty, canvas_.paper(), dirty);
  p.setRenderHint(QPainter::Antialiasing);
  // The window shows the paper scaled down: the edge is sized in the pixels it is shown in.
  const QTransform device = p.deviceTransform();
  const double scale = std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21()));
  const double edge = edge_width(scale);
  if (edge > edge_) {
    // A wider edge than the last paint's reaches past the dirty area: paint it all once.
    update();
  }

  // Infused points are stamps in the paper picture, twice the stroke's width, one per point:
  // each gets the edge too, and the paper's own pixels are laid back over the stamp. Point by
  // point, so the edges show exactly what the picture holds.
  const QBrush paper_pixels(canvas_.paper());
  QVector<QPointF> stamps;
  for (const bool edges : {true, false}) {
    for (const FuzhuanLine& line : canvas_.copy_line) {
      const double stamp = std::max(1.0, 2 * line.line_width);
      const double width = edges ? stamp + 2 * edge : stamp;
      const QRectF area = QRectF(dirty).adjusted(-width / 2 - 1, -width / 2 - 1, width / 2 + 1, width / 2 + 1);
      stamps.clear();
      for (const QPointF& pt : line.line_points)
        if (area.contains(pt)) stamps.append(pt);
      if (stamps.isEmpty()) continue;
      p.setPen(stroke_pen(edges ? QBrush(kEdgeColor) : paper_pixels, width));
      p.drawPoints(stamps.data(), static_cast<int>(stamps.size()));
    }
  }
  if (canvas_.strokes().empty() && layers_lost_) {
    edge_ = edge;
    return;
  }
  // Every ink's edge under every ink: where strokes cross, no edge cuts an ink.
  follow_layers(device, edge);
  const QRect shown = layer_transform_.mapRect(QRectF(dirty)).toAlignedRect().adjusted(-1, -1, 1, 1) &
                      edge_layer_.rect();
  // Drawn in device pixels, whatever offset the painter was handed (world * redirection).
  p.setTransform((p.worldTransform().inverted() * device).inverted());
  p.drawImage(shown.topLeft() + layer_at_, edge_layer_, shown);
  p.drawImage(shown.topLeft() + layer_at_, ink_layer_, shown);
}

void PaperView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  canvas_.pointer_press(e->position());
}

void PaperView::mouseMoveEvent(QMouseEvent* e) { canvas_.pointer_move(e->position()); }

void PaperView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) canvas_.pointer_release();
}

bool PaperView::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      auto* t = static_cast<QTouchEvent*>(e);
      if (t->points().isEmpty()) return true;
      // The first finger draws.
      const QPointF pos = t->points().front().position();
      if (e->type() == QEvent::TouchBegin) {
        canvas_.pointer_press(pos);
      } else if (e->type() == QEvent::TouchUpdate) {
        canvas_.pointer_move(pos);
      } else {
        canvas_.pointer_release();
      }
      e->accept();
      return true;
    }
    case QEvent::TouchCancel:
      canvas_.pointer_release();
      return true;
    default:
      return QWidget::event(e);
  }
}

// --- has_draw_info

has_draw_info::has_draw_info(QWidget* parent) : QWidget(parent) {
  resize(kBarWidth, kBarHeight);
  hide();
}

void has_draw_info::set_draw_info(const DrawTallies& tallies) {
  if (tallies.empty()) {
    entries_.clear();
    chip_offset_ = 0;
    hide();
    return;
  }
  QVector<Entry> next;
  int64_t sum = 0;
  for (const DrawTally& t : tallies) {
    sum += t.ink_num;
    const QString element = t.ink_name.left(1);
    auto it = std::find_if(next.begin(), next.end(), [&](const Entry& e) { return e.element == element; });
    if (it == next.end()) {
      next.append(Entry{element, t.ink_color, t.ink_num, 0});
    } else {
      it->num = t.ink_num;  // two levels of one ink: the later tally decides
    }
  }
  for (Entry& e : next) e.width = sum > 0 ? static_cast<int>(e.num * kBarWidth / sum) : 0;
  entries_ = std::move(next);
  // Growing numbers keep the chips where the player scrolled them, within the new ends.
  chip_offset_ = std::clamp(chip_offset_, 0, max_chip_offset());
  show();
  update();
}

QVector<QRect> has_draw_info::chip_rects() const {
  const QFontMetrics metrics(style::game_font(style::kFontSmall));
  QVector<QRect> out;
  int x = -chip_offset_;
  for (const Entry& e : entries_) {
    const int w = metrics.horizontalAdvance(e.element + QString::number(e.num)) + kChipPadding;
    out.append(QRect(x, (kBarHeight - kChipHeight) / 2, w, kChipHeight));
    x += w + kChipGap;
  }
  return out;
}

int has_draw_info::max_chip_offset() const {
  const QVector<QRect> chips = chip_rects();
  if (chips.isEmpty()) return 0;
  return std::max(0, chips.back().right() + 1 + chip_offset_ - kBarWidth);
}

void has_draw_info::set_chip_offset(int offset) {
  offset = std::clamp(offset, 0, max_chip_offset());
  if (offset == chip_offset_) return;
  chip_offset_ = offset;
  update();
}

void has_draw_info::mousePressEvent(QMouseEvent* e) {
  // Sideways drags scroll the chips; the segments stay.
  drag_from_ = e->position().x();
  drag_offset_ = chip_offset_;
  e->accept();
}

void has_draw_info::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) set_chip_offset(drag_offset_ - static_cast<int>(e->position().x() - drag_from_));
}

void has_draw_info::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  int x = 0;
  for (const Entry& e : entries_) {
    p.fillRect(QRect(x, 0, e.width, kSegmentHeight), e.color);
    x += e.width;
  }
  p.setPen(QPen(style::kGold, 3));
  p.drawRect(QRect(1, 1, kBarWidth - 3, kSegmentHeight - 3));
  // Chips over the segments, on a dark ground of their own so each reads on any colour; the
  // ink's colour rims the chip, the text is light (阴 and 灭 are as dark as the ground).
  p.setFont(style::game_font(style::kFontSmall));
  const QVector<QRect> chips = chip_rects();
  for (qsizetype i = 0; i < chips.size(); ++i) {
    const Entry& e = entries_[i];
    p.setPen(QPen(e.color, kChipRim));
    p.setBrush(QColor(20, 20, 30, 200));
    p.drawRoundedRect(chips[i].adjusted(kChipRim / 2, kChipRim / 2, -kChipRim / 2, -kChipRim / 2), 20, 20);
    p.setPen(style::kTextLight);
    p.drawText(chips[i], Qt::AlignCenter, e.element + QString::number(e.num));
  }
}

// --- info_in_buttom_panel

info_in_buttom_panel::info_in_buttom_panel(const Services& services, DrawCanvas& canvas, QWidget* parent)
    : Screen(services, parent), canvas_(canvas) {
  style::set_role(this, style::kSheet);
  setGeometry(kCollapsedRect);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(40, 20, 40, 30);
  root->setSpacing(14);

  auto* head = new QHBoxLayout;
  caption_ = text_label(this);
  toggle_ = new QPushButton(QStringLiteral("展开"), this);
  toggle_->setFixedSize(220, 100);
  head->addWidget(caption_, 1);
  head->addWidget(toggle_);
  root->addLayout(head);

  // The composition rows show only in the expanded panel; the collapsed one has no room.
  entries_ = new QWidget(this);
  entries_layout_ = new QVBoxLayout(entries_);
  entries_layout_->setContentsMargins(0, 0, 0, 0);
  root->addWidget(entries_);
  entries_->hide();

  progress_ = new QProgressBar(this);
  progress_->setFixedHeight(80);
  progress_->setTextVisible(true);
  root->addWidget(progress_);

  // Head, progress and this row fit the collapsed panel together.
  zhuling_row_ = new QWidget(this);
  auto* zr = new QHBoxLayout(zhuling_row_);
  zr->setContentsMargins(0, 0, 0, 0);
  zhuling_gem_ = new ElementGem(zhuling_row_, kZhulingGem);
  zhuling_cost_ = text_label(zhuling_row_);
  zr->addWidget(zhuling_gem_);
  zr->addWidget(zhuling_cost_, 1);
  root->addWidget(zhuling_row_);
  zhuling_row_->hide();

  detail_ = new QWidget(this);
  auto* dl = new QVBoxLayout(detail_);
  dl->setContentsMargins(0, 20, 0, 0);
  dl->setSpacing(16);
  segments_ = new QWidget(detail_);
  segments_->setFixedSize(800, 45);
  new QHBoxLayout(segments_);
  segments_->layout()->setContentsMargins(0, 0, 0, 0);
  segments_->layout()->setSpacing(0);
  dl->addWidget(segments_, 0, Qt::AlignHCenter);
  energy_ = new QProgressBar(detail_);
  energy_->setFixedHeight(80);
  // The light text reads on the fill and on the empty groove alike: spent beyond what is held,
  // the bar is empty and its text must still be read.
  style::set_bar_color(energy_, kEnergyFill);
  dl->addWidget(energy_);
  for (QLabel** l : {&lingshi_, &huanjing_, &auto_fill_, &state_, &level_, &ratio_}) {
    *l = text_label(detail_);
    dl->addWidget(*l);
  }
  zhuling_ = new QPushButton(QStringLiteral("注灵"), detail_);
  zhuling_->setFixedSize(500, 150);
  dl->addWidget(zhuling_, 0, Qt::AlignHCenter);
  dl->addStretch();
  root->addWidget(detail_, 1);
  detail_->hide();
  zhuling_->hide();

  connect(toggle_, &QPushButton::clicked, this, &info_in_buttom_panel::toggle);
  connect(zhuling_, &QPushButton::clicked, this, &info_in_buttom_panel::zhuling_pressed);
  connect(&canvas_, &DrawCanvas::zhuling_point, this, &info_in_buttom_panel::show_zhuling_info);
  connect(&canvas_, &DrawCanvas::zhuling_ended, this, &info_in_buttom_panel::hide_zhuling_info);
  connect(&canvas_, &DrawCanvas::zhuling_started, zhuling_, &QWidget::hide);
  connect(&services_.global, &Global::clean_all_select, this, &info_in_buttom_panel::clear_all_info);
  show_detail();
}

void info_in_buttom_panel::toggle() {
  if (!expanded()) {
    setGeometry(kExpandedRect);
    raise();
    toggle_->setText(QStringLiteral("收起"));
    entries_->show();
    detail_->show();
    show_detail();
    energy_timer_.start();
    show_player_info();
    emit expanded_changed(true);
  } else {
    setGeometry(kCollapsedRect);
    toggle_->setText(QStringLiteral("展开"));
    entries_->hide();
    detail_->hide();
    zhuling_->hide();
    energy_timer_.stop();
    emit expanded_changed(false);
  }
}

void info_in_buttom_panel::show_detail() {
  const DrawTallies tallies = canvas_.all_draw_info;
  clear_layout(entries_layout_);
  composition_.clear();
  if (tallies.empty()) {
    zhuling_->hide();
    caption_->setText(QStringLiteral("符篆无性质,请先绘制"));
    progress_max_ = 1;
    progress_->setRange(0, 1);
    progress_->setValue(0);
    bar_text(progress_, QStringLiteral("总进度：0 - 0"));
    return;
  }
  zhuling_->setVisible(expanded() && canvas_.show_zhuling_button);
  caption_->setText(QStringLiteral("符篆已有性质"));
  int64_t largest = 1;
  progress_max_ = 0;
  for (const DrawTally& t : tallies) {
    largest = std::max(largest, t.ink_num);
    progress_max_ += t.ink_num;
  }
  for (const DrawTally& t : tallies) {
    const int64_t shown = t.ink_num * 100 / largest;
    composition_.append({t.ink_name.left(1), shown});
    if (!expanded()) continue;
    auto* row = new QWidget(entries_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* gem = new ElementGem(row, 70);
    gem->set_color(t.ink_color);
    auto* bar = new QProgressBar(row);
    bar->setRange(0, 100);
    bar->setValue(static_cast<int>(shown));
    bar->setTextVisible(false);
    bar->setFixedHeight(50);
    style::set_bar_color(bar, t.ink_color);
    auto* num = text_label(row);
    num->setText(t.ink_name.left(1) + QStringLiteral(" ") + QString::number(shown));
    num->setFixedWidth(200);
    h->addWidget(gem);
    h->addWidget(bar, 1);
    h->addWidget(num);
    entries_layout_->addWidget(row);
  }
  update_progress();
}

void info_in_buttom_panel::update_progress() {
  progress_->setRange(0, static_cast<int>(std::max<int64_t>(progress_max_, canvas_.has_zhuling_num)));
  progress_->setValue(static_cast<int>(canvas_.has_zhuling_num));
  bar_text(progress_, QStringLiteral("总进度：") + QString::number(canvas_.has_zhuling_num) + QStringLiteral(" /") +
                          QString::number(progress_max_));
}

void info_in_buttom_panel::show_player_info() {
  const PlayerInfo& pl = services_.player;
  std::map<int, int64_t> per_element;
  int64_t total = 0;
  for (const auto& entry : pl.all_xiulian_gongfa) {
    if (!entry.second) continue;
    const Element* e = element_by_name(entry.second->gongfa_attr);
    per_element[e ? e->index : -1] += entry.second->gongfa_curr_total_num;
    total += entry.second->gongfa_curr_total_num;
  }
  QLayout* seg = segments_->layout();
  clear_layout(seg);
  for (const auto& [index, amount] : per_element) {
    auto* s = new QWidget(segments_);
    const QColor c = index >= 0 ? elements()[static_cast<std::size_t>(index)].color : color_tool::kUnknownColor;
    s->setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
    s->setFixedSize(total > 0 ? static_cast<int>(amount * 800 / total) : 0, 45);
    seg->addWidget(s);
  }
  const int64_t value = total - pl.player_used_lingqi;
  energy_->setRange(0, static_cast<int>(std::clamp<int64_t>(total, 0, INT32_MAX)));
  energy_->setValue(static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX)));
  bar_text(energy_, QStringLiteral("灵气值：") + QString::number(value) + QStringLiteral("/") + QString::number(total));
  int64_t give = 0;
  for (const LingshiPtr& s : pl.used_open_lingshi)
    if (s) give += s->lingshi_give_lingqi;
  lingshi_->setText(QStringLiteral("灵石提供量：") + QString::number(give) + QStringLiteral("/S"));
  huanjing_->setText(QStringLiteral("环境灵气：5/S"));
  auto_fill_->setText(pl.auto_use_lingshi ? QStringLiteral("灵石自动填充：开启") : QStringLiteral("灵石自动填充：关闭"));
  state_->setText(pl.player_pl_state == 0 ? QStringLiteral("当前状态：") + pl.player_curr_state
                                          : QStringLiteral("当前状态：休息中"));
  const int level = canvas_.paper_level();
  level_->setText(QStringLiteral("制符等级：") + numeral(level) + QStringLiteral("级"));
  ratio_->setText(QStringLiteral("注灵比例：") + DrawCanvas::zhuling_ratio_text(level));
}

void info_in_buttom_panel::show_zhuling_info(const QColor& color, const QString& element, int64_t cost) {
  Q_UNUSED(element);
  zhuling_row_->show();
  zhuling_gem_->set_color(color);
  zhuling_cost_->setText(QStringLiteral("注灵消耗\n") + QString::number(cost));
  update_progress();
}

void info_in_buttom_panel::hide_zhuling_info() {
  zhuling_row_->hide();
  show_detail();
}

void info_in_buttom_panel::clear_all_info() {
  if (expanded()) toggle();
  composition_.clear();
  clear_layout(entries_layout_);
  zhuling_->hide();
  energy_timer_.stop();
}

// --- Draw

Draw::Draw(const Services& services, QWidget* parent)
    : Screen(services, parent),
      canvas_(services.game_clock, services.global, services.bag, services.bus, services.player,
              services.random) {
  setGeometry(0, 0, 1500, 3200);
  // The labels and the tally bar read over the drifting clouds on an ink panel of their own.
  auto* head = new QWidget(this);
  style::set_role(head, style::kPanel);
  head->setGeometry(kHeadRect);
  labels_ = new QWidget(this);
  labels_->setGeometry(150, 150, 1200, 190);
  auto* row = new QHBoxLayout(labels_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(20);
  pen_mark_ = new QWidget(labels_);
  pen_mark_->setFixedSize(60, 60);
  pen_label_ = text_label(labels_, style::kFontSmall);
  ink_gem_ = new ElementGem(labels_, 70);
  ink_label_ = text_label(labels_, style::kFontSmall);
  paper_label_ = text_label(labels_, style::kFontSmall);
  row->addWidget(pen_mark_);
  row->addWidget(pen_label_);
  row->addWidget(ink_gem_);
  row->addWidget(ink_label_);
  row->addWidget(paper_label_);
  row->addStretch();
  missing_ = text_label(this);
  missing_->setGeometry(150, 150, 1200, 190);
  missing_->setAlignment(Qt::AlignCenter);
  missing_->setText(kMissingText);

  tally_bar_ = new has_draw_info(this);
  tally_bar_->move(350, 360);

  paper_view_ = new PaperView(canvas_, this);
  paper_view_->move(kPaperPos);
  bottom_ = new info_in_buttom_panel(services, canvas_, this);
  bottom_->setVisible(canvas_.has_paper());

  connect(&canvas_, &DrawCanvas::labels_changed, this, [this] { mark_stale(kLabels); });
  connect(&canvas_, &DrawCanvas::tallies_changed, this, [this] { mark_stale(kTallyBar | kBottomPanel); });
  connect(&canvas_, &DrawCanvas::stroke_ended, this, &Draw::follow_canvas);
  connect(&canvas_, &DrawCanvas::paper_changed, this, &Draw::on_paper_changed);
  refresh_labels();
}

void Draw::mark_stale(int parts) {
  stale_ |= parts;
  // A stroke sends a pointer event far more often than the window shows a frame: while it is
  // drawn only the paper follows each event, the labels and the tally bar at most once a
  // frame, the bottom panel's summary at the stroke's end.
  if (!canvas_.held()) {
    follow_canvas();
  } else if (!follow_timer_.isActive() && (stale_ & ~kBottomPanel)) {
    follow_timer_.start();
  }
}

void Draw::follow_canvas() {
  follow_timer_.stop();
  // The bottom panel lies at the pane's foot: drawn in the same frame as the labels at its top,
  // the window would repaint everything between them.
  const int now = canvas_.held() ? stale_ & ~kBottomPanel : stale_;
  stale_ &= ~now;
  if (now & kLabels) refresh_labels();
  if (now & kTallyBar) tally_bar_->set_draw_info(canvas_.all_draw_info);
  if (now & kBottomPanel) bottom_->show_detail();
}

void Draw::on_paper_changed() {
  bottom_->setVisible(canvas_.has_paper());
  bottom_->show_detail();
}

void Draw::refresh_labels() {
  const DrawCanvas& c = canvas_;
  const bool complete = c.tools_complete();
  labels_->setVisible(complete);
  missing_->setVisible(!complete);
  if (!complete) return;
  const int mark = std::clamp(c.brush_size, 2, 60);
  if (mark != pen_mark_size_) {
    // A style sheet is parsed and the widget polished again: only when the size changes.
    pen_mark_size_ = mark;
    pen_mark_->setFixedSize(mark, mark);
    pen_mark_->setStyleSheet(QStringLiteral("background: #201810; border-radius: %1px;").arg(mark / 2));
  }
  pen_label_->setText(c.pen_name + QStringLiteral("\n耐久：") + QString::number(c.pen_left()));
  ink_gem_->set_color(c.ink_color);
  ink_label_->setText(QString(c.ink_name).remove(QStringLiteral("灵液")) + QStringLiteral("\n") +
                      QString::number(c.ink_left()));
  paper_label_->setText(c.paper_name + QStringLiteral("\n剩余：") + QString::number(c.paper_num) + QStringLiteral("张"));
}

}  // namespace lingfu
