/*
 * Shows a centred title over a fixed note saying the screen is still to come.
 */
#include "ui/screens/placeholder_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/style.h"

namespace lingfu {

PlaceholderScreen::PlaceholderScreen(Game& game, const QString& title, QWidget* parent)
    : Screen(game, parent), title_(title) {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(title, this);
  style::set_role(heading, style::kTitle);
  heading->setAlignment(Qt::AlignCenter);
  auto* note = new QLabel(QStringLiteral("正在筹备，敬请期待"), this);
  note->setAlignment(Qt::AlignCenter);
  // Stretches of 1 above and 2 below put a third of the spare height over the text, so it sits
  // above the middle.
  layout->addStretch(1);
  layout->addWidget(heading);
  layout->addWidget(note);
  layout->addStretch(2);
}

}  // namespace lingfu
