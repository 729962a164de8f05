/*
 * Passes the tool chosen in the panel, and the brush size from the slider, to Global, and shows
 * below the panel what is selected. The summary keeps no state of its own: Global's change signals
 * make refresh_summary read the selection again, so choose leaves the labels alone.
 */
#include "ui/crafting/select_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "core/state/global.h"
#include "core/tools/color_tool.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/style.h"

namespace lingfu {

select_control::select_control(const Services& services, QWidget* parent) : Screen(services, parent) {
  setGeometry(0, 0, 1500, 3200);
  panel_ = new draw_zhiju_panel(services, this);
  panel_->setGeometry(kPanelRect);

  auto* summary = new QWidget(this);
  style::set_role(summary, style::kPanel);
  summary->setGeometry(60, 2580, 1380, 480);
  auto* v = new QVBoxLayout(summary);
  v->setContentsMargins(40, 30, 40, 30);
  auto* marks = new QHBoxLayout;
  for (QLabel** l : {&pen_mark_, &paper_mark_, &ink_mark_}) {
    *l = new QLabel(summary);
    (*l)->setFont(style::game_font(style::kFontBody));
    marks->addWidget(*l);
  }
  v->addLayout(marks);
  // Label and slider share one container so that they can be hidden together.
  brush_row_ = new QWidget(summary);
  auto* h = new QVBoxLayout(brush_row_);
  h->setContentsMargins(0, 0, 0, 0);
  brush_label_ = new QLabel(brush_row_);
  brush_label_->setFont(style::game_font(style::kFontBody));
  slider_ = new QSlider(Qt::Horizontal, brush_row_);
  slider_->setRange(kMinBrush, kMaxBrush);
  // The range must be set first, as the slider clamps its value to it. The signal is connected
  // only later, so this start value is not written back to Global, and the label needs its first
  // text set by hand.
  slider_->setValue(services_.global.select_pen);
  slider_->setFixedHeight(100);
  slider_->setAccessibleName(QStringLiteral("笔触大小"));
  h->addWidget(brush_label_);
  h->addWidget(slider_);
  v->addWidget(brush_row_);
  brush_label_->setText(QStringLiteral("当前选择符笔笔触大小：") + QString::number(slider_->value()));

  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    brush_label_->setText(QStringLiteral("当前选择符笔笔触大小：") + QString::number(value));
    services_.global.set_brush_size(value);
  });
  connect(panel_, &ZhijuPanel::zhiju_chosen, this, &select_control::choose);
  connect(&services_.global, &Global::change_zhifu_select, this, &select_control::refresh_summary);
  connect(&services_.global, &Global::change_paper, this, &select_control::refresh_summary);
  // Global's signals report later changes only, so a selection made before this pane existed is
  // shown by the direct refresh.
  panel_->set_zhiju_info();
  refresh_summary();
}

// A record that is neither pen nor paper is taken as ink. Ink also needs a colour, found from
// ye_name.
void select_control::choose(const ZhijuRecord& record) {
  Global& g = services_.global;
  if (record.is_pen()) {
    g.set_select_pen_name(record.data_name, record);
  } else if (record.is_paper()) {
    g.set_select_paper_name(record.data_name, record);
  } else {
    g.set_select_ink_name(record.data_name, color_tool::get_attr_color(record.ye_name), record);
  }
}

// An empty name in Global means that tool is not chosen. Safe to repeat, since every mark is set
// in full each time; the brush row shows only while a pen is selected.
void select_control::refresh_summary() {
  const Global& g = services_.global;
  const auto mark = [](QLabel* l, const QString& what, bool chosen) {
    l->setText((chosen ? QStringLiteral("✔ ") : QStringLiteral("✘ ")) + what);
    l->setStyleSheet(chosen ? QStringLiteral("color: #8fe08f;") : QStringLiteral("color: #e08f8f;"));
  };
  mark(pen_mark_, QStringLiteral("符笔"), !g.select_pen_name.isEmpty());
  mark(paper_mark_, QStringLiteral("符纸"), !g.select_paper_name.isEmpty());
  mark(ink_mark_, QStringLiteral("符墨"), !g.select_ink_name.isEmpty());
  brush_row_->setVisible(!g.select_pen_name.isEmpty());
}

}  // namespace lingfu
