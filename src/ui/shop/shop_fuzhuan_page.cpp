/*
 * Offers the unsealing talismans for exchange, with one lasting card for each entry of
 * Fuzhuan_data::get_all_fuzhuan(). The page builds the cards in its constructor and then leaves
 * them to themselves. A card's button pays through buy_jielingfu, and a purchase that succeeds
 * makes that card read its texts from the bag again.
 */
#include "ui/shop/shop_fuzhuan_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/fuzhuan_data.h"
#include "core/model/lingshi.h"
#include "core/state/bag_info.h"
#include "core/state/signal_bus.h"
#include "core/view/shop_lingshi_view.h"
#include "ui/recycler_list.h"
#include "ui/shop/page_column.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

JielingfuCard::JielingfuCard(BagInfo& bag, SignalBus& bus, Fuzhuan jielingfu, QWidget* parent)
    : QWidget(parent),
      bag_(bag),
      bus_(bus),
      jielingfu_(std::move(jielingfu)),
      name_(xiulian_label({}, this, style::kFontBody + 8, style::kTextDark, true)),
      info_(xiulian_label({}, this, style::kFontSmall, style::kTextDark)),
      owned_(xiulian_label({}, this, style::kFontBody, style::kTextDark)),
      price_(xiulian_label({}, this, style::kFontBody, style::kTextDark, true)),
      buy_(new QPushButton(kBuyText, this)) {
  setAttribute(Qt::WA_StyledBackground, true);  // its card look is drawn from the stylesheet
  setObjectName(QStringLiteral("jielingfu_card"));
  style::set_role(this, style::kCard);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(30, 24, 30, 24);
  h->setSpacing(24);
  auto* gem = new XiulianGem(this, 150);
  // The talisman's level picks both the stone's picture and the level given to the gem.
  gem->set_stone(Lingshi::pic_for_level(jielingfu_.fuzhuan_level), jielingfu_.fuzhuan_level);
  h->addWidget(gem, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(10);
  info_->setWordWrap(true);
  col->addWidget(name_);
  col->addWidget(info_);
  auto* foot = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->addWidget(owned_);
  texts->addWidget(price_);
  foot->addLayout(texts, 1);
  buy_->setFixedSize(240, 120);
  foot->addWidget(buy_, 0, Qt::AlignBottom);
  col->addLayout(foot);
  h->addLayout(col, 1);
  connect(buy_, &QPushButton::clicked, this, [this] {
    // A refused purchase returns false and leaves the texts as they are.
    if (buy_jielingfu(bag_, bus_, jielingfu_)) refresh();
  });
  // The labels were created empty, so this gives them their first texts.
  refresh();
}

// Every text is derived anew from the bag and the talisman, so the card keeps no count of its own
// that could drift from the bag.
void JielingfuCard::refresh() {
  const JielingfuCardView v = jielingfu_card_view(bag_, jielingfu_);
  name_->setText(v.name);
  info_->setText(v.info);
  owned_->setText(v.owned_text);
  price_->setText(v.price_text);
}

ShopFuzhuanPage::ShopFuzhuanPage(const Services& services, QWidget* parent) : Screen(services, parent) {
  setObjectName(QStringLiteral("shop_fuzhuan_page"));
  // The struct is a local bundle of plain pointers. The widgets belong to the page through their
  // Qt parents and outlive it.
  const PageColumn page(this, 30);
  page.list->setAccessibleName(QStringLiteral("解灵符货架"));
  scroll_ = page.list;
  for (Fuzhuan& f : Fuzhuan_data::get_all_fuzhuan()) {
    // The talisman is moved into the card, so f must not be read after this line.
    auto* c = new JielingfuCard(services.bag, services.bus, std::move(f), page.header);
    page.column->addWidget(c);
    cards_.append(c);
  }
}

}  // namespace lingfu
