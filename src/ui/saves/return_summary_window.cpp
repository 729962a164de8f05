/*
 * Stacks a title, three result lines, the notes and a button row in a window of fixed size. The
 * texts come ready-made from the view and are shown as they are. The first button emits
 * `exchange_wanted` and then the window closes; the second only closes it.
 */
#include "ui/saves/return_summary_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/saves/choice_row.h"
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
  // Unlike the three lines above, notes may wrap. With no notes the loop adds nothing.
  for (const QString& note : view.notes) {
    auto* l = new QLabel(note, this);
    l->setStyleSheet(style::text_sheet(style::kFontSmall, false, style::kGold));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    column->addWidget(l);
  }
  // Takes up the spare height, so the buttons stay at the foot however many notes there are.
  column->addStretch(1);
  const ChoiceRow choice = add_choice_row(this, column, view.exchange_button, view.close_button, {400, 150},
                                          [this] { emit exchange_wanted(); });
  exchange_ = choice.yes;
  close_ = choice.no;
}

}  // namespace lingfu
