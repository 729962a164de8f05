#include "ui/main/work_panel.h"

#include <QPushButton>

#include "ui/style.h"

namespace lingfu {

WorkPanel::WorkPanel(QWidget* parent)
    : QWidget(parent), close_button_(new QPushButton(QStringLiteral("✕"), this)) {
  style::set_role(this, style::kSheet);
  style::set_role(close_button_, style::kCloseButton);
  close_button_->resize(100, 100);
  connect(close_button_, &QPushButton::clicked, this, &WorkPanel::close_pressed);
  hide();
}

QRect WorkPanel::content_rect() const { return rect().adjusted(kMargin, kMargin + 80, -kMargin, -kMargin); }

void WorkPanel::clear() {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == close_button_) continue;
    // Taken out at once, deleted from the event loop: the press that got us here may have come
    // from inside the screen being discarded.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
}

void WorkPanel::set_screen(QWidget* screen) {
  clear();
  screen->setParent(this);
  screen->setGeometry(content_rect());
  screen->show();
  close_button_->raise();
}

QWidget* WorkPanel::screen() const {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w != close_button_) return w;
  }
  return nullptr;
}

void WorkPanel::resizeEvent(QResizeEvent*) {
  close_button_->move(width() - close_button_->width() - 30, 30);
  if (QWidget* s = screen()) s->setGeometry(content_rect());
}

}  // namespace lingfu
