/*
 * Shows the ad coins, starts an ad video and trades coins for stones by a slider. Each redraw
 * takes its texts, limits and enabled states from one SystemPageView computed from the bag.
 * Between redraws the slider alone changes the chosen amount, and the exchange button passes that
 * amount to the bag. The bag's ad_num_changed signal brings the page back to refresh.
 */
#include "ui/shop/shop_system_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/flow/ad_tool.h"
#include "core/state/bag_info.h"
#include "core/view/shop_lingshi_view.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// The layout is a QVBoxLayout, which the constructor relies on when it casts a card's layout() to
// add a nested row.
QWidget* card(QWidget* parent, const char* role) {
  auto* w = new QWidget(parent);
  style::set_role(w, role);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(50, 36, 50, 40);
  v->setSpacing(24);
  return w;
}

}  // namespace

ShopSystemPage::ShopSystemPage(const Services& services, QWidget* parent) : Screen(services, parent) {
  setObjectName(QStringLiteral("shop_system_page"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 0, 28, 40);
  outer->setSpacing(40);

  QWidget* coins = card(this, style::kPanel);
  coin_ = xiulian_label({}, coins, style::kFontBody + 8, style::kGold, true);
  today_ = xiulian_label({}, coins, style::kFontBody, style::kTextLight);
  coins->layout()->addWidget(coin_);
  coins->layout()->addWidget(today_);
  outer->addWidget(coins);

  QWidget* ad = card(this, style::kCard);
  auto* ad_title = xiulian_label(QStringLiteral("观看广告"), ad, style::kFontTitle, style::kTextDark, true);
  times_ = xiulian_label({}, ad, style::kFontBody, style::kTextDark);
  gift_ = xiulian_label({}, ad, style::kFontBody, style::kTextDark);
  watch_ = new QPushButton(kWatchText, ad);
  watch_->setFixedHeight(130);
  // The casts give the braced list a single element type; a label and a button side by side would
  // not deduce one.
  for (QWidget* w : {static_cast<QWidget*>(ad_title), static_cast<QWidget*>(times_),
                     static_cast<QWidget*>(gift_), static_cast<QWidget*>(watch_)})
    ad->layout()->addWidget(w);
  outer->addWidget(ad);

  QWidget* ex = card(this, style::kCard);
  exchange_title_ = xiulian_label({}, ex, style::kFontTitle - 8, style::kTextDark, true);
  ex->layout()->addWidget(exchange_title_);
  auto* row = new QHBoxLayout;
  row->setSpacing(30);
  slider_ = new QSlider(Qt::Horizontal, ex);
  slider_->setFixedHeight(90);
  slider_->setAccessibleName(QStringLiteral("兑换数量"));
  chosen_label_ = xiulian_label({}, ex, style::kFontBody, style::kTextDark, true);
  chosen_label_->setMinimumWidth(160);
  chosen_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(slider_, 1);
  row->addWidget(chosen_label_);
  static_cast<QVBoxLayout*>(ex->layout())->addLayout(row);
  exchange_ = new QPushButton(kExchangeText, ex);
  exchange_->setFixedHeight(130);
  ex->layout()->addWidget(exchange_);
  outer->addWidget(ex);
  outer->addStretch(1);

  // A watched video pays through the bag, whose ad_num_changed redraws this page.
  connect(watch_, &QPushButton::clicked, &services_.ad, &ad_tool::load_ad_func);
  connect(slider_, &QSlider::valueChanged, this, &ShopSystemPage::on_slider_moved);
  connect(exchange_, &QPushButton::clicked, this, &ShopSystemPage::on_exchange_pressed);
  connect(&services_.bag, &BagInfo::ad_num_changed, this, &ShopSystemPage::refresh);
  refresh();
}

// Sets the slider, chosen_, its label and the exchange button from the same view, so they agree
// after each redraw.
void ShopSystemPage::refresh() {
  const SystemPageView v = system_page_view(services_.bag);
  coin_->setText(v.ad_coin_text);
  today_->setText(v.today_text);
  times_->setText(v.watch_times_text);
  gift_->setText(v.watch_gift_text);
  exchange_title_->setText(v.exchange_title);
  watch_->setEnabled(v.watch_enabled);
  {
    // Without the blocker, setRange and setValue could emit valueChanged and run on_slider_moved
    // in the middle of the redraw.
    const QSignalBlocker quiet(slider_);
    // QSlider works in int while the view's maximum is 64-bit, so a maximum of 5000000000 is cut
    // to INT_MAX, 2147483647, instead of wrapping in the cast.
    slider_->setRange(0, static_cast<int>(std::min<int64_t>(v.slider_max, INT_MAX)));
    slider_->setValue(static_cast<int>(v.slider_value));
  }
  chosen_ = v.slider_value;
  chosen_label_->setText(v.chosen_text);
  exchange_->setEnabled(v.exchange_enabled);
}

// Updates only what depends on the amount, without reading the bag again, which keeps dragging
// cheap. At 0 there is nothing to exchange, so the button is disabled.
void ShopSystemPage::on_slider_moved(int v) {
  chosen_ = v;
  chosen_label_->setText(SystemPageView::chosen(v));
  exchange_->setEnabled(v != 0);
}

void ShopSystemPage::on_exchange_pressed() {
  // With nothing chosen the bag is not asked; the page is only brought back in line with it.
  if (chosen_ == 0) {
    refresh();
    return;
  }
  // No redraw follows here: the page waits for ad_num_changed from the bag.
  services_.bag.ad_ico_duihuan_lingshi(chosen_);
}

}  // namespace lingfu
