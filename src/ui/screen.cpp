/*
 * Gives screens their shared behaviour: reaching the stage, opening above it, closing, and
 * handling Escape. A key press goes down through the visible children first, and a screen closes
 * itself only when nothing inside took the key and its flag allows it.
 */
#include "ui/screen.h"

#include <QVBoxLayout>

#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

Screen::Screen(const Services& services, QWidget* parent) : QWidget(parent), services_(services) {
  setAttribute(Qt::WA_StyledBackground, true);
}

GameClock& Screen::game_clock() const { return services_.game_clock; }

Stage* Screen::stage() const { return Stage::of(this); }

bool Screen::escape() {
  if (escape_inside(this)) return true;
  if (!closes_on_escape_) return false;
  close_screen();
  return true;
}

void Screen::open_on_top(QWidget* screen) {
  if (auto* opened = qobject_cast<Screen*>(screen)) opened->set_closes_on_escape(true);
  if (Stage* s = stage()) {
    s->add_layer(screen);
  } else {
    // With no stage, the top-level window holds the screen. setParent hides a widget, so show must
    // come after it.
    screen->setParent(window());
    screen->show();
    screen->raise();
  }
}

bool Screen::escape_inside(QWidget* w) {
  const QObjectList children = w->children();
  // Later siblings are drawn above earlier ones, so walking backwards asks the topmost first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* child = qobject_cast<QWidget*>(*it);
    if (!child || !child->isVisible()) continue;
    if (auto* screen = qobject_cast<Screen*>(child)) {
      // A screen that declines does not end the search; the siblings beneath it are still asked.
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

QVBoxLayout* Screen::sheet_window(const char* name, QWidget* frame, const QRect& at, const QMargins& margins,
                                  int spacing) {
  setObjectName(QString::fromLatin1(name));
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));
  style::set_role(frame, style::kSheet);
  frame->setGeometry(at);
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(margins);
  v->setSpacing(spacing);
  return v;
}

}  // namespace lingfu
