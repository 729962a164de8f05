#include "ui/saves/damaged_notice_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/view/saves_view.h"
#include "ui/style.h"

namespace lingfu {

DamagedNoticeWindow::DamagedNoticeWindow(const QString& text, QWidget* parent) : QWidget(parent) {
  style::set_role(this, style::kSheet);
  setAttribute(Qt::WA_StyledBackground);
  setFixedWidth(1200);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(90, 80, 90, 80);
  column->setSpacing(50);
  text_ = new QLabel(text, this);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignCenter);
  text_->setStyleSheet(style::text_sheet(style::kFontBody, true, style::kTextLight));
  // Its wrapped lines' height, known before the window sizes itself round them.
  text_->ensurePolished();
  text_->setMinimumHeight(text_->heightForWidth(1200 - 2 * 90));
  column->addWidget(text_);
  auto* row = new QHBoxLayout;
  row->setSpacing(60);
  restore_ = new QPushButton(saves_view::kRestoreButton, this);
  fresh_ = new QPushButton(saves_view::kFreshButton, this);
  for (QPushButton* b : {restore_, fresh_}) {
    b->setMinimumSize(400, 150);
    row->addWidget(b);
  }
  column->addLayout(row);
  connect(restore_, &QPushButton::clicked, this, [this] {
    emit restore_wanted();
    hide();
    deleteLater();
  });
  connect(fresh_, &QPushButton::clicked, this, [this] {
    hide();
    deleteLater();
  });
  adjustSize();
}

}  // namespace lingfu
