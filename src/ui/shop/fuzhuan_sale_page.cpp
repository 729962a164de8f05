/*
 * Lists the made talismans as recycled cards and, when selling, lets the player pick a number of
 * one and sell it. The page owns the records and the quantities chosen so far; a card holds just
 * the record bound to it, quotes the price for its slider's value and reports choices and sales by
 * signal. The page carries out the sale and, when it succeeds, rebuilds itself from the store.
 * Showing the page rebuilds it as well, so changes made while it was hidden appear.
 */
#include "ui/shop/fuzhuan_sale_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/data/fuzhuan_store.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/signal_bus.h"
#include "core/view/fuzhuan_goods_view.h"
#include "ui/fuzhuan_picture.h"
#include "ui/recycler_list.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {
constexpr QSize kPictureSize{170, 306};
}  // namespace

FuzhuanSaleCard::FuzhuanSaleCard(const FuzhuanStore& store, bool selling, QWidget* parent)
    : QWidget(parent),
      store_(store),
      picture_(new QLabel(this)),
      title_(xiulian_label({}, this, style::kFontBody + 8, style::kTextDark, true)),
      has_(xiulian_label({}, this, style::kFontBody, style::kTextDark)),
      price_level_(xiulian_label({}, this, style::kFontSmall, style::kTextDark)),
      base_price_(xiulian_label({}, this, style::kFontSmall, style::kTextDark)),
      grade_(xiulian_label({}, this, style::kFontSmall, style::kTextDark)),
      slider_(new QSlider(Qt::Horizontal, this)),
      quantity_(xiulian_label({}, this, style::kFontSmall, style::kTextDark)),
      total_(xiulian_label({}, this, style::kFontBody, style::kCinnabar, true)),
      sell_(new QPushButton(QStringLiteral("出售"), this)) {
  setObjectName(QStringLiteral("fuzhuan_sale_card"));
  style::set_role(this, style::kCard);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(30, 24, 30, 24);
  h->setSpacing(30);
  h->addWidget(picture_, 0, Qt::AlignTop);
  auto* col = new QVBoxLayout;
  col->setSpacing(8);
  col->addWidget(title_);
  col->addWidget(has_);
  col->addWidget(price_level_);
  col->addWidget(base_price_);
  col->addWidget(grade_);
  auto* q = new QHBoxLayout;
  q->addWidget(quantity_);
  q->addStretch(1);
  q->addWidget(total_);
  col->addLayout(q);
  auto* foot = new QHBoxLayout;
  slider_->setMinimumHeight(90);
  slider_->setAccessibleName(QStringLiteral("出售数量"));
  foot->addWidget(slider_, 1);
  sell_->setFixedSize(220, 110);
  foot->addWidget(sell_);
  col->addLayout(foot);
  col->addStretch(1);
  h->addLayout(col, 1);
  // The selling widgets exist in both modes and are merely hidden in the bag, so bind and
  // show_quote can fill them without asking which mode the card is in.
  for (QWidget* w : std::initializer_list<QWidget*>{price_level_, base_price_, grade_, slider_, quantity_, total_, sell_})
    w->setVisible(selling);
  connect(slider_, &QSlider::valueChanged, this, [this](int q) {
    show_quote();
    if (record_) emit quantity_chosen(record_, q);
  });
  connect(sell_, &QPushButton::clicked, this, [this] {
    if (record_) emit sell_pressed(record_, slider_->value());
  });
}

// record_ is replaced before anything else because show_quote at the end prices whatever record_
// holds.
void FuzhuanSaleCard::bind(const MadeFuzhuanPtr& record, int quantity) {
  record_ = record;
  const SaleCardView v = sale_card_view(*record);
  picture_->setPixmap(fuzhuan_thumbnail(store_, *record, kPictureSize, 6));
  title_->setText(v.title);
  has_->setText(v.has_num);
  price_level_->setText(v.price_level);
  base_price_->setText(v.base_price);
  grade_->setText(v.grade);
  // Without the blocker, moving the slider here would be reported as the player's choice. Going
  // from value 8 to a record with a maximum of 3 and a quantity of 0 would report 3, then 0. The
  // blocker silences the quote too, hence the direct call to show_quote below.
  const QSignalBlocker hold(slider_);
  // A slider holds an int; no one holds more of one talisman than that.
  slider_->setRange(0, static_cast<int>(std::min<int64_t>(v.max_quantity, INT32_MAX)));
  // The range has to be set first, since the slider clamps a value to the range it has: a quantity
  // of 5 set under an earlier maximum of 3 would end as 3.
  slider_->setValue(quantity);
  show_quote();
}

void FuzhuanSaleCard::show_quote() {
  if (!record_) return;
  const SaleQuote q = sale_quote(*record_, slider_->value());
  quantity_->setText(q.quantity);
  total_->setText(q.total);
  sell_->setEnabled(q.can_sell);
}

FuzhuanSalePage::FuzhuanSalePage(const Services& services, bool selling, QWidget* parent)
    : Screen(services, parent),
      selling_(selling),
      list_(new RecyclerList(this)),
      empty_(new QLabel(kEmptyText, this)) {
  setObjectName(selling ? QStringLiteral("shop_sell_page") : QStringLiteral("bag_fuzhuan_page"));
  list_->setAccessibleName(QStringLiteral("符篆列表"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(list_);
  list_->set_margins({12, 0, 28, 40});
  list_->set_spacing(30);
  list_->set_rows(
      [this](QWidget* content) {
        auto* card = new FuzhuanSaleCard(services_.fuzhuan_store, selling_, content);
        // A sale that fails leaves the list and the sliders untouched. r refers to the card's own
        // record_, which a rebind during the rebuild may replace, so it must not be read after
        // rebuild.
        connect(card, &FuzhuanSaleCard::sell_pressed, this, [this](const MadeFuzhuanPtr& r, int64_t n) {
          if (sell_fuzhuan(services_.fuzhuan_store, services_.bag, services_.global, services_.bus, r, n))
            rebuild();
        });
        connect(card, &FuzhuanSaleCard::quantity_chosen, this,
                [this](const MadeFuzhuanPtr& r, int q) { quantities_[r.get()] = q; });
        return card;
      },
      [this](QWidget* w, int item) {
        // A card serves different rows in turn, so its record and quantity both come from the
        // page. A record whose slider has not been moved gets 0.
        const MadeFuzhuanPtr& r = records_.at(static_cast<std::size_t>(item));
        static_cast<FuzhuanSaleCard*>(w)->bind(r, quantities_.value(r.get(), 0));
      });
  style::set_role(empty_, style::kEmptyNote);
  empty_->setAlignment(Qt::AlignCenter);
}

void FuzhuanSalePage::rebuild() {
  records_ = sale_records(services_.fuzhuan_store);
  // The keys are record addresses, so they are dropped together with the old records: a later
  // record could reuse an address and inherit a stranger's quantity. Both this and records_ must
  // be ready before set_count, as the bind callback reads them by row.
  quantities_.clear();
  list_->set_count(static_cast<int>(records_.size()));
  empty_->setVisible(records_.empty());
  // The note's style pads it from the top: as tall as it asks.
  empty_->setGeometry(0, 0, width(), empty_->sizeHint().height());
  // The note is a sibling of the list and stands outside the layout, so it is placed and stacked
  // by hand.
  empty_->raise();
}

void FuzhuanSalePage::showEvent(QShowEvent* e) {
  Screen::showEvent(e);
  rebuild();
}

}  // namespace lingfu
