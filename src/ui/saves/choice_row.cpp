/*
 * Builds the yes/no button row and wires both buttons to close the window they sit in.
 */
#include "ui/saves/choice_row.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace lingfu {

ChoiceRow add_choice_row(QWidget* window, QBoxLayout* column, const QString& yes, const QString& no,
                         QSize button_size, std::function<void()> chosen) {
  auto* row = new QHBoxLayout;
  row->setSpacing(60);
  const ChoiceRow buttons{new QPushButton(yes, window), new QPushButton(no, window)};
  for (QPushButton* b : {buttons.yes, buttons.no}) {
    b->setMinimumSize(button_size);
    row->addWidget(b);
  }
  column->addLayout(row);
  // The window is the connection's context, so the link ends with it. `chosen` runs while the
  // window is still shown and alive; deleteLater leaves deletion to the event loop, after the
  // click handler returns.
  QObject::connect(buttons.yes, &QPushButton::clicked, window, [window, chosen = std::move(chosen)] {
    chosen();
    window->hide();
    window->deleteLater();
  });
  QObject::connect(buttons.no, &QPushButton::clicked, window, [window] {
    window->hide();
    window->deleteLater();
  });
  return buttons;
}

}  // namespace lingfu
