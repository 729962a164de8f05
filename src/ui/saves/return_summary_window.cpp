#include "ui/saves/return_summary_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style.h"

namespace lingfu {

ReturnSummaryWindow::ReturnSummaryWindow(const ReturnSummaryView& view, QWidget* parent) : QWidget(parent) {
  style::set_role(this, style::kSheet);
  setAttribute(Qt::WA_StyledBackground);
  setFixedSize(1200, 950);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(90, 80, 90, 80);
  column->setSpacing(40);
  auto* title = new QLabel(view.title, this);
  style::set_role(title, style::kTitle);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  for (const QString& line : {view.away, view.credited, view.stones}) {
    auto* l = new QLabel(line, this);
    l->setStyleSheet(style::text_sheet(style::kFontBody + 8, true, style::kTextLight));
    l->setAlignment(Qt::AlignCenter);
    column->addWidget(l);
  }
  for (const QString& note : view.notes) {
    auto* l = new QLabel(note, this);
    l->setStyleSheet(style::text_sheet(style::kFontSmall, false, style::kGold));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    column->addWidget(l);
  }
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(60);
  exchange_ = new QPushButton(view.exchange_button, this);
  close_ = new QPushButton(view.close_button, this);
  for (QPushButton* b : {exchange_, close_}) {
    b->setMinimumSize(400, 150);
    row->addWidget(b);
  }
  column->addLayout(row);
  connect(exchange_, &QPushButton::clicked, this, [this] {
    emit exchange_wanted();
    hide();
    deleteLater();
  });
  connect(close_, &QPushButton::clicked, this, [this] {
    hide();
    deleteLater();
  });
}

}  // namespace lingfu
