/*
 * Lays out a notice of fixed width whose height follows its text, and passes a press on the
 * restore button on as `restore_wanted`. The other button emits nothing and just closes the
 * window.
 */
#include "ui/saves/damaged_notice_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/view/saves_view.h"
#include "ui/saves/choice_row.h"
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
  // 1200 wide less 90 of margin on either side leaves 1020 for the text. Change the width or the
  // margins and this sum must follow.
  text_->setMinimumHeight(text_->heightForWidth(1200 - 2 * 90));
  column->addWidget(text_);
  const ChoiceRow choice = add_choice_row(this, column, saves_view::kRestoreButton, saves_view::kFreshButton,
                                          {400, 150}, [this] { emit restore_wanted(); });
  restore_ = choice.yes;
  fresh_ = choice.no;
  // Runs last, so the size takes in the text and the buttons.
  adjustSize();
}

}  // namespace lingfu
