#pragma once
#include "ui/screen.h"

namespace lingfu {

// Stands in the work panel for a screen that is still being built: its title and a note.
class PlaceholderScreen : public Screen {
  Q_OBJECT
 public:
  PlaceholderScreen(Game& game, const QString& title, QWidget* parent = nullptr);
  const QString& title() const { return title_; }

 private:
  QString title_;
};

}  // namespace lingfu
