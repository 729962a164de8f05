#include "ui/screen.h"

#include "core/game.h"
#include "ui/stage.h"

namespace lingfu {

Screen::Screen(Game& game, QWidget* parent) : QWidget(parent), game_(game) {
  setAttribute(Qt::WA_StyledBackground, true);
}

GameClock& Screen::game_clock() const { return game_.game_clock; }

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
