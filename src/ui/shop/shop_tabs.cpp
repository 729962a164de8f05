/*
 * Keeps a row of checkable buttons and a stack of pages, and shows one page at a time. Subclasses
 * register their pages with add_tab and then call open_tabs; later presses go through press_tab,
 * which a button click and a direct call share.
 */
#include "ui/shop/shop_tabs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style.h"

namespace lingfu {

TabbedScreen::TabbedScreen(const Services& services, QWidget* parent)
    : Screen(services, parent), bar_(new QWidget(this)), page_area_(new QWidget(this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(24);
  bar_->setFixedHeight(kTabBarHeight);
  auto* bar = new QHBoxLayout(bar_);
  bar->setContentsMargins(0, 0, 120, 0);  // the work panel's close button sits to the right
  bar->setSpacing(16);
  outer->addWidget(bar_);
  outer->addWidget(page_area_, 1);
  pages_ = new QGridLayout(page_area_);
  pages_->setContentsMargins(0, 0, 0, 0);
}

// Reparents the page into the page area, so the screen owns it from here on.
QPushButton* TabbedScreen::add_tab(const QString& label, QWidget* page) {
  auto* b = new QPushButton(label, bar_);
  style::set_role(b, style::kTab);
  b->setCheckable(true);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  static_cast<QHBoxLayout*>(bar_->layout())->addWidget(b);
  page->setParent(page_area_);
  // All pages share one grid cell and overlap there; hiding all but one is what makes the tabs
  // work.
  pages_->addWidget(page, 0, 0);
  tabs_.append({label, b, page});
  // The press is handled by the screen, whatever the button's own checked state does.
  connect(b, &QPushButton::clicked, this, [this, label] { press_tab(label); });
  return b;
}

QPushButton* TabbedScreen::tab_button(const QString& label) const {
  // With a repeated label the first tab added wins, and an unknown one gives null.
  for (const Tab& t : tabs_)
    if (t.label == label) return t.button;
  return nullptr;
}

QWidget* TabbedScreen::page(const QString& label) const {
  for (const Tab& t : tabs_)
    if (t.label == label) return t.page;
  return nullptr;
}

QStringList TabbedScreen::tab_labels() const {
  QStringList out;
  for (const Tab& t : tabs_) out.append(t.label);
  return out;
}

void TabbedScreen::press_tab(const QString& label) {
  // Cleared first, so a label without a tab leaves current_tab() empty.
  current_.clear();
  for (const Tab& t : tabs_) {
    t.button->setChecked(t.label == label);
    if (t.label == label) current_ = label;
  }
  // Hiding all pages before showing one keeps two from sharing the cell. The tab_pressed hook runs
  // last, even for an unknown label.
  for (const Tab& t : tabs_) t.page->hide();
  if (QWidget* p = page(label)) p->show();
  tab_pressed(label);
}

void TabbedScreen::open_tabs() {
  for (const Tab& t : tabs_) t.page->hide();
  // Goes through press_tab, so opening also highlights the button and calls tab_pressed. When run
  // from a subclass constructor, that virtual call reaches no override further down than that
  // subclass.
  if (!tabs_.isEmpty()) press_tab(tabs_.front().label);
}

}  // namespace lingfu
