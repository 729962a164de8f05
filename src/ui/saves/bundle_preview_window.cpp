/*
 * Builds a fixed-width sheet that sets current values beside a bundle's, row by row, under a title
 * and above a warning and two choice buttons. The constructor does all the work from the view it
 * is given; after that the window only passes on the confirming choice as a signal.
 */
#include "ui/saves/bundle_preview_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/saves/choice_row.h"
#include "ui/style.h"

namespace lingfu {

BundlePreviewWindow::BundlePreviewWindow(const BundlePreviewView& view, QWidget* parent) : QWidget(parent) {
  style::set_role(this, style::kSheet);
  setAttribute(Qt::WA_StyledBackground);
  setFixedWidth(1300);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(70, 70, 70, 70);
  column->setSpacing(36);
  auto* title = new QLabel(view.title, this);
  style::set_role(title, style::kTitle);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(30);
  grid->setVerticalSpacing(24);
  int r = 0;
  for (const BundlePreviewView::Row& row : view.rows) {
    // The first row serves as the table's heading, so all its cells are gold; in later rows only
    // the label column is.
    const bool head = r == 0;
    const QString cells[] = {row.label, row.current, row.bundle};
    for (int c = 0; c < 3; ++c) {
      auto* l = new QLabel(cells[c], this);
      l->setWordWrap(true);
      l->setStyleSheet(style::text_sheet(style::kFontSmall, head || c == 0, c == 0 || head ? style::kGold : style::kTextLight));
      grid->addWidget(l, r, c);
    }
    ++r;
  }
  // The two value columns share the spare width equally, while the label column has no stretch.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  column->addLayout(grid);
  auto* warning = new QLabel(view.warning, this);
  warning->setWordWrap(true);
  warning->setStyleSheet(style::text_sheet(style::kFontSmall - 4, false, style::kParchmentDeep));
  column->addWidget(warning);
  const ChoiceRow choice = add_choice_row(this, column, view.confirm_button, view.cancel_button, {360, 140},
                                          [this] { emit confirmed(); });
  confirm_ = choice.yes;
  cancel_ = choice.no;
  // The width is fixed, so this fits the height to the texts just added.
  adjustSize();
}

}  // namespace lingfu
