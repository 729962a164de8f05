#include "ui/shop/bag_screen.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "core/state/bag_info.h"
#include "core/state/shop_info.h"
#include "core/tools/json_fields.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/recycler_list.h"
#include "ui/shop/bag_lingshi_page.h"
#include "ui/shop/fuzhuan_sale_page.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"

namespace lingfu {

BagGongfaPage::BagGongfaPage(const Services& services, QWidget* parent)
    : Screen(services, parent), list_(new RecyclerList(this)), empty_label_(new QLabel) {
  list_->setAccessibleName(QStringLiteral("功法列表"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  list_->set_margins(kListMargins);
  list_->set_spacing(kCardSpacing);
  list_->set_rows(
      [this](QWidget* content) {
        return new GongfaCard(services_.bus, services_.player, services_.shop,
                              content);  // its drags reach the list through the content
      },
      [this](QWidget* w, int row) { bind_card(static_cast<GongfaCard*>(w), row); });
  empty_label_->setParent(list_->content());
  empty_label_->setText(kEmptyText);
  empty_label_->setAlignment(Qt::AlignCenter);
  style::set_role(empty_label_, style::kEmptyNote);
  list_->content()->installEventFilter(this);
  outer->addWidget(list_);
}

QVector<GongfaCard*> BagGongfaPage::cards() const {
  QVector<GongfaCard*> out;
  for (QWidget* w : list_->shown()) out.append(static_cast<GongfaCard*>(w));
  return out;
}

void BagGongfaPage::rebuild() {
  // Books are read as their cards come into view, so opening costs the same for any number.
  names_ = services_.bag.has_gongfa_info;
  books_.assign(size_t(names_.size()), nullptr);
  list_->set_count(int(names_.size()));
  empty_label_->setVisible(names_.isEmpty());
  place_empty_label();
}

void BagGongfaPage::bind_card(GongfaCard* card, int row) {
  if (!books_[size_t(row)]) {
    auto g = std::make_shared<Gongfa>(services_.saves);
    g->load_gongfa_info(names_[row]);
    // A book whose file is gone (or does not open) loads empty: it is left out of the list.
    if (g->gongfa_level == 0) {
      names_.removeAt(row);
      books_.erase(books_.begin() + row);
      empty_label_->setVisible(names_.isEmpty());
      list_->set_count(int(names_.size()));
      return;
    }
    books_[size_t(row)] = g;
  }
  card->set_book_in_bag(books_[size_t(row)]);
}

bool BagGongfaPage::eventFilter(QObject* watched, QEvent* e) {
  if (watched == list_->content() && e->type() == QEvent::Resize) place_empty_label();
  return Screen::eventFilter(watched, e);
}

void BagGongfaPage::place_empty_label() {
  // Where the list's first row would be, as wide as a row.
  const QRect inner = list_->content()->rect().marginsRemoved(kListMargins);
  empty_label_->setGeometry(inner.left(), inner.top(), inner.width(), empty_label_->sizeHint().height());
}

BagScreen::BagScreen(const Services& services, QWidget* parent)
    : TabbedScreen(services, parent),
      gongfa_page_(new BagGongfaPage(services)),
      zhiju_panel_(new bag_zhiju_panel(services)),
      lingshi_page_(new BagLingshiPage(services)),
      fuzhuan_page_(new FuzhuanSalePage(services, false)) {
  setObjectName(QStringLiteral("bag_screen"));
  add_tab(kLingshiTab, lingshi_page_);
  add_tab(kGongfaTab, gongfa_page_);
  add_tab(kFuzhuanTab, fuzhuan_page_);
  add_tab(kZhijuTab, zhiju_panel_);
  open_tabs();
  // Opening the bag renews a shelf whose deadline has passed, as opening the shop does.
  services_.shop.get_shop_gongfa_detail();
}

void BagScreen::tab_pressed(const QString& label) {
  if (label == kGongfaTab) gongfa_page_->rebuild();
}

}  // namespace lingfu
