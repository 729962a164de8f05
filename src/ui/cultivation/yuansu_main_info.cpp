/*
 * Lists the player's element affinities as rows on a framed sheet over a dimmed backdrop. The
 * constructor places the sheet, title, close button and list by fixed geometry, then calls
 * set_yuansu_info, which makes a new content widget, has add_row build a blank row for each
 * YuansuRowView and fills it in. rows_ holds plain pointers into the current content, so the two
 * are always renewed together.
 */
#include "ui/cultivation/yuansu_main_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/view/xiulian_zhilu_view.h"
#include "ui/element_gem.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

yuansu_main_info::yuansu_main_info(const Services& services, QWidget* parent)
    : Screen(services, parent),
      frame_(new QWidget(this)),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)),
      list_(make_scroll_list(frame_, {.name = QStringLiteral("元素亲和")})),
      empty_label_(new QLabel(QStringLiteral("暂无元素亲和\n修炼功法后获得"), frame_)) {
  setObjectName(QStringLiteral("yuansu_main_info"));
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(0, 0, 1500, 3200);
  // Opaque: the technique card under the window must not show through its text.
  style::set_role(frame_, style::kSheet);
  frame_->setGeometry(kFrameRect);

  auto* title = new QLabel(QStringLiteral("元素亲和"), frame_);
  style::set_role(title, style::kTitle);
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(0, 50, kFrameRect.width(), 100);

  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(kFrameRect.width() - 140, 40, 100, 100);
  // The title spans the frame and is made later: the button must lie above it to take presses.
  close_button_->raise();
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);

  // Leaves 50 pixels at the left, right and bottom: the list starts 190 down and is 240 shorter
  // than the frame. The title ends at 50 + 100 = 150, so the two do not overlap.
  list_->setGeometry(50, 190, kFrameRect.width() - 100, kFrameRect.height() - 240);
  empty_label_->setAlignment(Qt::AlignCenter);
  // Covers the same area as the list, so the list's geometry has to be set first.
  empty_label_->setGeometry(list_->geometry());
  set_yuansu_info();
}

// Builds the widgets of one row and leaves name, level and effect texts blank for the caller. The
// returned Row only points at them; they belong to content through the parent chain. Both markers
// are made for each effect, and the caller must hide one of each pair.
yuansu_main_info::Row yuansu_main_info::add_row(QWidget* content) {
  Row r;
  r.row = new QWidget(content);
  style::set_role(r.row, style::kCard);
  auto* v = new QVBoxLayout(r.row);
  v->setContentsMargins(40, 30, 40, 36);
  v->setSpacing(18);
  auto* head = new QHBoxLayout;
  r.swatch = new ElementGem(r.row, 80);
  r.name = new QLabel(r.row);
  r.name->setStyleSheet(style::text_sheet(style::kFontTitle, true));
  r.level = new QLabel(r.row);
  r.level->setStyleSheet(style::text_sheet(style::kFontBody, true, style::kGoldDeep));
  head->addWidget(r.swatch);
  head->addSpacing(16);
  head->addWidget(r.name);
  head->addStretch(1);
  head->addWidget(r.level);
  v->addLayout(head);
  // The same three effect slots are filled by the loop in set_yuansu_info, so the two bounds have
  // to change together.
  for (std::size_t i = 0; i < 3; ++i) {
    auto* line = new QHBoxLayout;
    line->setSpacing(20);
    r.not_reached[i] = new XiulianMarker(r.row, false);
    r.reached[i] = new XiulianMarker(r.row, true);
    r.effects[i] = new QLabel(r.row);
    r.effects[i]->setWordWrap(true);
    r.effects[i]->setStyleSheet(style::text_sheet(style::kFontSmall));
    line->addWidget(r.not_reached[i], 0, Qt::AlignTop);
    line->addWidget(r.reached[i], 0, Qt::AlignTop);
    line->addWidget(r.effects[i], 1);
    v->addLayout(line);
  }
  return r;
}

void yuansu_main_info::set_yuansu_info() {
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 20, 0);
  v->setSpacing(30);
  // The former entries point into the content that is about to be replaced.
  rows_.clear();
  for (const YuansuRowView& view : yuansu_rows(services_.bus.get_player_yuansu_info(services_.player))) {
    Row r = add_row(content);
    r.swatch->set_color(view.color);
    r.name->setText(view.name);
    r.level->setText(view.level_text);
    for (std::size_t i = 0; i < 3; ++i) {
      r.effects[i]->setText(view.effects[i]);
      // Exactly one marker of each pair is left showing, and the hidden one takes no room in the
      // line. With reached flags true, true, false, the first two effects get the reached marker
      // and the third the other.
      r.not_reached[i]->setVisible(!view.reached[i]);
      r.reached[i]->setVisible(view.reached[i]);
      // Effects not reached yet read faded.
      r.effects[i]->setStyleSheet(
          style::text_sheet(style::kFontSmall, false, view.reached[i] ? style::kTextDark : QColor(0x9a, 0x8a, 0x6e)));
    }
    Scoll_tool::follow(r.row, list_);
    v->addWidget(r.row);
    r.row->show();
    rows_.push_back(r);
  }
  v->addStretch(1);
  set_list_content(list_, content);
  // Judged by the rows just built, so it has to follow the loop.
  empty_label_->setVisible(rows_.empty());
}

// Alpha 150 of 255 darkens what lies beneath by about 59 percent. Child widgets paint after their
// parent, so the sheet itself is not dimmed.
void yuansu_main_info::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 150));
}

}  // namespace lingfu
