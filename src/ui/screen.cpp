#include "ui/screen.h"

#include "ui/stage.h"

namespace lingfu {

Screen::Screen(const Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setAttribute(Qt::WA_StyledBackground, true);
}

GameClock& Screen::game_clock() const { return services_.game_clock; }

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

bool Screen::escape_inside(QWidget* w) {
  const QObjectList children = w->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* child = qobject_cast<QWidget*>(*it);
    if (!child || !child->isVisible()) continue;
    if (auto* screen = qobject_cast<Screen*>(child)) {
      if (screen->escape()) return true;
    } else if (escape_inside(child)) {
      return true;
    }
  }
  return false;
}

void Screen::close_screen() {
  hide();
  deleteLater();
}

}  // namespace lingfu
