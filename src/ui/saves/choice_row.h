#pragma once
#include <QSize>
#include <functional>

class QBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace lingfu {

// The two buttons at the foot of a window about the saves: the first does what the window
// offers (`chosen`), the second declines; either closes the window.
struct ChoiceRow {
  QPushButton* yes;
  QPushButton* no;
};
ChoiceRow add_choice_row(QWidget* window, QBoxLayout* column, const QString& yes, const QString& no,
                         QSize button_size, std::function<void()> chosen);

}  // namespace lingfu
