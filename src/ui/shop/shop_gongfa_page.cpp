/*
 * Shows the technique shelf and passes the player's orders on to ShopInfo. A press handler gives
 * the shop's answer to take, which lets draw show it if there is one; draw fills the cards and
 * sets the buttons from that answer and the shop's present state. detail_ stays empty until the
 * first draw, and while it is empty showing the page asks the shop for the shelf. The cards are
 * built once and then shown or hidden as places open.
 */
#include "ui/shop/shop_gongfa_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/bag_info.h"
#include "core/state/shop_info.h"
#include "ui/scroll_list.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"

namespace lingfu {

namespace {

QString page_sheet() {
  // The colours are filled in once, while scaled is applied on every call. A numbered mark may
  // repeat: %4 stands in three rules and takes the same gold in each.
  static const QString sheet =
      QStringLiteral(
          "QWidget#shelf_head { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %1, "
          "stop:1 %2); border: 5px solid %3; border-radius: 40px; }\n"
          "QLabel#shelf_level { font-size: 64px; font-weight: bold; color: %4; }\n"
          "QLabel#shelf_ad { font-size: 40px; color: %5; }\n"
          "QLabel#shelf_next { font-size: 40px; color: %4; }\n"
          "QPushButton#add_place { background-color: rgba(246,234,204,40); color: %4; border: 6px dashed "
          "%3; border-radius: 32px; font-size: 48px; padding: 40px; }\n"
          "QPushButton#add_place:pressed { background-color: rgba(246,234,204,90); }\n")
          .arg(style::kInkSoft.name(), style::kInk.name(), style::kGoldDeep.name(), style::kGold.name(),
               style::kTextLight.name());
  return style::scaled(sheet);
}

}  // namespace

// At least one mark is kept, because painting divides the width by this number.
ShopLevelGauge::ShopLevelGauge(QWidget* parent, int marks) : QWidget(parent), marks_(std::max(marks, 1)) {
  setMinimumHeight(110);
}

void ShopLevelGauge::set_level(int64_t level) {
  // Clamping happens in 64 bits, before the cast, so a huge level cannot wrap. With twelve marks,
  // level 15 lights twelve and a negative level lights none.
  lit_ = static_cast<int>(std::clamp<int64_t>(level, 0, marks_));
  update();
}

void ShopLevelGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int n = marks_;
  // The width is split into equal cells with a mark in the middle of each. At 1240 by 110 with
  // twelve marks, step is about 103 and r about 37, the smaller of 37.2 and 39.6. A mark spans at
  // most 0.72 of its cell, so neighbours never touch.
  const double step = width() / static_cast<double>(n);
  const double r = std::min(step * 0.36, height() * 0.36);
  const double cy = height() / 2.0;
  // The rail the marks sit on, lit as far as the shelf level.
  p.setPen(QPen(QColor(232, 190, 104, 70), 10, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(step / 2, cy), QPointF(width() - step / 2, cy));
  // The lit rail runs from the first mark's centre to the last lit one's: with five lit it ends at
  // 4.5 steps. A single lit mark has no stretch to draw.
  if (lit_ > 1) {
    p.setPen(QPen(style::kGold, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(step / 2, cy), QPointF(step / 2 + (lit_ - 1) * step, cy));
  }
  // The marks are painted after the rail so that they cover it.
  for (int i = 0; i < n; ++i) {
    const QPointF c(step / 2 + i * step, cy);
    QPainterPath diamond;
    diamond.moveTo(c.x(), c.y() - r);
    diamond.lineTo(c.x() + r, c.y());
    diamond.lineTo(c.x(), c.y() + r);
    diamond.lineTo(c.x() - r, c.y());
    diamond.closeSubpath();
    if (i < lit_) {
      QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
      g.setColorAt(0, QColor(255, 244, 190));
      g.setColorAt(1, style::kGoldDeep);
      p.fillPath(diamond, g);
      p.setPen(QPen(style::kGold, 4));
      // Lit marks all come before unlit ones, so no dot has set a brush yet and this strokes the
      // outline without painting over the gradient.
      p.drawPath(diamond);
      // The "yes" tick.
      p.setPen(QPen(style::kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF{c + QPointF(-r * 0.38, 0), c + QPointF(-r * 0.08, r * 0.3),
                               c + QPointF(r * 0.42, -r * 0.32)});
    } else {
      p.fillPath(diamond, style::kInk);
      p.setPen(QPen(QColor(168, 120, 52, 150), 4));
      p.setBrush(Qt::NoBrush);  // the outline only: the dot's brush must not fill the next mark
      p.drawPath(diamond);
      // The "no" dot.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(168, 120, 52, 120));
      p.drawEllipse(c, r * 0.16, r * 0.16);
    }
  }
}

ShopGongfaPage::ShopGongfaPage(const Services& services, QWidget* parent)
    : Screen(services, parent),
      level_label_(new QLabel),
      gauge_(new ShopLevelGauge(this)),
      ad_label_(new QLabel),
      next_load_label_(new QLabel),
      level_down_(new QPushButton(QStringLiteral("降档"))),
      level_up_(new QPushButton(QStringLiteral("升档"))),
      reload_(new QPushButton(QStringLiteral("刷新"))),
      scroll_(make_scroll_list(this, {.name = QStringLiteral("功法货架")})),
      add_place_(new QPushButton) {
  setStyleSheet(page_sheet());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(28);

  auto* head = new QWidget(this);
  head->setObjectName("shelf_head");
  head->setAttribute(Qt::WA_StyledBackground, true);
  auto* hl = new QVBoxLayout(head);
  hl->setContentsMargins(48, 32, 48, 32);
  hl->setSpacing(18);
  level_label_->setObjectName("shelf_level");
  level_label_->setAlignment(Qt::AlignCenter);
  hl->addWidget(level_label_);
  hl->addWidget(gauge_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(32);
  for (QPushButton* b : {level_down_, reload_, level_up_}) {
    b->setMinimumHeight(120);
    buttons->addWidget(b);
  }
  hl->addLayout(buttons);
  ad_label_->setObjectName("shelf_ad");
  ad_label_->setAlignment(Qt::AlignCenter);
  next_load_label_->setObjectName("shelf_next");
  next_load_label_->setAlignment(Qt::AlignCenter);
  hl->addWidget(ad_label_);
  hl->addWidget(next_load_label_);
  outer->addWidget(head);

  auto* list = new QWidget;
  auto* ll = new QVBoxLayout(list);
  ll->setContentsMargins(12, 0, 28, 12);
  ll->setSpacing(30);
  for (int i = 0; i < kPlaces; ++i) {
    auto* card = new GongfaCard(services_.bus, services_.player, services_.shop, list);
    card->follow_scroll(scroll_);
    // An explicitly hidden child does not appear along with its parent, so the empty cards stay
    // out of sight until draw shows them.
    card->hide();
    ll->addWidget(card);
    cards_.append(card);
  }
  add_place_->setObjectName("add_place");
  add_place_->setParent(list);
  add_place_->hide();
  ll->addWidget(add_place_);
  // The stretch takes the spare height, keeping a short shelf at the top.
  ll->addStretch(1);
  set_list_content(scroll_, list);
  outer->addWidget(scroll_, 1);

  // Nothing to act on until the shelf is drawn.
  for (QPushButton* b : {level_down_, level_up_, reload_}) b->setEnabled(false);
  // Coins earned elsewhere (an ad, the system page) show at once.
  connect(&services_.bag, &BagInfo::ad_num_changed, this, [this] {
    // Before the first draw this label may hold the retry text, which a change of coins must not
    // overwrite.
    if (detail_) ad_label_->setText(services_.shop.ad_icon_text());
  });

  connect(level_down_, &QPushButton::clicked, this, &ShopGongfaPage::press_level_down);
  connect(level_up_, &QPushButton::clicked, this, &ShopGongfaPage::press_level_up);
  connect(reload_, &QPushButton::clicked, this, &ShopGongfaPage::press_reload);
  connect(add_place_, &QPushButton::clicked, this, &ShopGongfaPage::press_add_place);
}

void ShopGongfaPage::showEvent(QShowEvent* e) {
  Screen::showEvent(e);
  // A shelf already drawn is not asked for again; just the coin text is renewed.
  if (detail_) {
    ad_label_->setText(services_.shop.ad_icon_text());
    return;
  }
  // Refused while the clock is unconfirmed: then it asks again the next time it shows.
  if (auto d = services_.shop.get_shop_gongfa_detail()) {
    draw(*d);
  } else {
    // detail_ stays empty here and the shelf buttons stay disabled. A later draw replaces both
    // texts.
    level_label_->setText(ShopInfo::kTimeLimitedText);
    ad_label_->setText(kRetryText);
  }
}

// An empty answer changes nothing: the shelf, the texts and the buttons stay as they were.
void ShopGongfaPage::take(const std::optional<ShopGongfaDetail>& detail) {
  if (detail) draw(*detail);
}

void ShopGongfaPage::draw(const ShopGongfaDetail& d) {
  // Storing the detail also marks the page as drawn, which showEvent and the coin handler test.
  // The books, level and deadline come from d, while the open places, coin text and button states
  // are read from the shop as it is now.
  detail_ = d;
  const ShopInfo& shop = services_.shop;
  level_label_->setText(QStringLiteral("当前刷新功法：") + d.curr_gongfa_level_name);
  ad_label_->setText(shop.ad_icon_text());
  gauge_->set_level(d.curr_gongfa_level);
  const auto open = std::min<int64_t>(shop.curr_has_book_size, kPlaces);
  for (int i = 0; i < kPlaces; ++i) {
    GongfaCard* card = cards_[i];
    // A place shows when it is open and the detail has a book for it. With three places open and
    // two books, cards 0 and 1 show; the third stays hidden.
    const bool shown = i < open && static_cast<std::size_t>(i) < d.gongfa_all.size();
    if (shown) card->set_book_info(d.gongfa_all[static_cast<std::size_t>(i)]);
    card->setVisible(shown);
  }
  add_place_->setVisible(shop.can_add_book_place());
  if (shop.can_add_book_place()) add_place_->setText(shop.add_book_place_text());
  next_load_label_->setText(ShopInfo::next_load_text(d.next_load_gongfa_time));
  level_down_->setEnabled(shop.can_level_down());
  level_up_->setEnabled(shop.can_level_up());
  // Reload has no limit to check here, unlike the level buttons, so it stays enabled from the
  // first draw on.
  reload_->setEnabled(true);
}

// The three level and reload orders share one shop call and differ just in this word, which the
// compiler cannot check.
void ShopGongfaPage::press_level_down() { take(services_.shop.pay_reset_level(QStringLiteral("less"))); }
void ShopGongfaPage::press_level_up() { take(services_.shop.pay_reset_level(QStringLiteral("add"))); }
void ShopGongfaPage::press_reload() { take(services_.shop.pay_reset_level(QStringLiteral("reload"))); }
void ShopGongfaPage::press_add_place() { take(services_.shop.pay_add_book_place()); }

}  // namespace lingfu
