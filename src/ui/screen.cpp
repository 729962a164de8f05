#include "ui/screen.h"

#include "ui/stage.h"

namespace lingfu {

Screen::Screen(Game& game, QWidget* parent) : QWidget(parent), game_(game) {
  setAttribute(Qt::WA_StyledBackground, true);
}

Stage* Screen::stage() const { return Stage::of(this); }

void Screen::open_on_top(QWidget* screen) {
  if (Stage* s = stage()) {
    s->add_layer(screen);
  } else {
    screen->setParent(window());
    screen->show();
    screen->raise();
  }
}

void Screen::close_screen() {
  hide();
  deleteLater();
}

}  // namespace lingfu
