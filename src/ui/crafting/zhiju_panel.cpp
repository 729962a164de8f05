/*
 * Lists tool records of one level as cards and lets the player step that level. ZhijuPanel does
 * the shared work: it asks the subclass for a view through panel_view(), fills the level row and
 * builds one card for each record, in the mode given at construction. A level button passes its
 * step to the subclass through change_level() and then reads everything back, so the level is held
 * in the shop or bag state and not in the panel. A card computes its own view from its record, its
 * mode and the bag. Presses on use buttons travel from the card through the panel's zhiju_chosen
 * signal.
 */
#include "ui/crafting/zhiju_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/bag_info.h"
#include "core/state/shop_info.h"
#include "core/state/signal_bus.h"
#include "ui/element_gem.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/style.h"

namespace lingfu {

namespace {

constexpr int kSwatchSize = 120;
constexpr int kCardHeight = 230;
constexpr int kSideWidth = 420;  // holding line and buy button

QString panel_sheet() {
  // The colours are filled in once, while scaling stays outside the static, so each new panel gets
  // it applied afresh.
  static const QString sheet =
      QStringLiteral(
          "QWidget#zhiju_head { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %1, "
          "stop:1 %2); border: 5px solid %3; border-radius: 40px; }\n"
          "QLabel#zhiju_title { font-size: 72px; font-weight: bold; color: %4; }\n"
          "QLabel#zhiju_text { font-size: 52px; }\n"
          "QLabel#zhiju_holding { font-size: 40px; }\n"
          "QPushButton#zhiju_level { font-size: 56px; font-weight: bold; min-width: 240px; }\n")
          .arg(style::kInkSoft.name(), style::kInk.name(), style::kGoldDeep.name(), style::kGold.name());
  return style::scaled(sheet);
}

}  // namespace

// swatch_ takes swatch_slot_ as its parent, so the slot must stay declared before it in the class:
// members are initialised in declaration order.
shop_zhiju_packed::shop_zhiju_packed(BagInfo& bag, SignalBus& bus, QWidget* parent)
    : QWidget(parent),
      bag_(bag),
      bus_(bus),
      swatch_slot_(new QWidget(this)),
      swatch_(new ElementGem(swatch_slot_, kSwatchSize)),
      text_(new QLabel(this)),
      holding_(new QLabel(this)),
      buy_(new QPushButton(this)),
      use_(new QPushButton(kUseText, this)) {
  style::set_role(this, style::kCard);
  // A QWidget subclass does not paint its style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  setFixedHeight(kCardHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(40, 20, 40, 20);
  row->setSpacing(36);
  // The slot keeps the texts of pens and papers in line with those of the inks.
  swatch_slot_->setFixedSize(kSwatchSize, kSwatchSize);
  row->addWidget(swatch_slot_, 0, Qt::AlignVCenter);
  text_->setObjectName("zhiju_text");
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(text_, 1);
  auto* side = new QVBoxLayout;
  side->setSpacing(12);
  holding_->setObjectName("zhiju_holding");
  holding_->setAlignment(Qt::AlignCenter);
  side->addWidget(holding_);
  buy_->setMinimumHeight(100);
  side->addWidget(buy_);
  use_->setMinimumHeight(120);
  side->addWidget(use_);
  // A layout has no fixed width of its own, so a box carries it. The side column then keeps its
  // width whichever of the holding line and buttons are hidden.
  auto* side_box = new QWidget(this);
  side_box->setFixedWidth(style::text_px(kSideWidth));  // the price grows with the text size
  side_box->setLayout(side);
  side->setContentsMargins(0, 0, 0, 0);
  row->addWidget(side_box);
  connect(buy_, &QPushButton::clicked, this, &shop_zhiju_packed::_on_buy_pressed);
  connect(use_, &QPushButton::clicked, this, &shop_zhiju_packed::_on_use_pressed);
}

void shop_zhiju_packed::set_zhiju_info(const ZhijuRecord& record) {
  show_record(record, ZhijuCardMode::Shop);
}
void shop_zhiju_packed::set_zhiju_info_in_bag(const ZhijuRecord& record) {
  show_record(record, ZhijuCardMode::Bag);
}
void shop_zhiju_packed::set_zhiju_info_in_draw(const ZhijuRecord& record) {
  show_record(record, ZhijuCardMode::Draw);
}

// Shows a record in one of the three modes and also serves as the refresh: the view is worked out
// from the bag as it is now, and a later change of the bag does not reach the card until this runs
// again.
void shop_zhiju_packed::show_record(const ZhijuRecord& record, ZhijuCardMode mode) {
  // A copy, so the card does not depend on the caller's record. After a purchase the argument is
  // record_ itself, which makes this a harmless self-assignment.
  record_ = record;
  mode_ = mode;
  view_ = zhiju_card_view(record_, mode_, bag_);
  swatch_->setVisible(view_.show_swatch);
  if (view_.show_swatch) swatch_->set_color(view_.swatch_color);
  text_->setText(view_.text);
  holding_->setText(view_.holding);
  holding_->setVisible(view_.show_holding);
  buy_->setText(view_.price);
  buy_->setVisible(view_.show_buy);
  use_->setVisible(view_.show_use);
}

// The method is public, so it checks the mode itself rather than relying on the button being
// hidden.
void shop_zhiju_packed::_on_buy_pressed() {
  if (mode_ != ZhijuCardMode::Shop) return;
  // Only a successful purchase redraws the card, which brings the holding line and price up to
  // date; otherwise it stays as it was.
  if (buy_zhiju(bag_, bus_, record_)) show_record(record_, mode_);
}

void shop_zhiju_packed::_on_use_pressed() {
  if (mode_ == ZhijuCardMode::Draw) emit use_pressed(record_);
}

void shop_zhiju_packed::follow_scroll(QWidget* area) {
  // The buttons are named beside the card because they take mouse presses themselves, so a drag
  // begun on one would not reach the card.
  for (QWidget* w : std::initializer_list<QWidget*>{this, text_, buy_, use_}) Scoll_tool::follow(w, area);
}

void shop_zhiju_packed::mousePressEvent(QMouseEvent* e) {
  // Taken, so the moves after it come here and drag the list (the window drops a press no
  // widget takes, and the moves with it).
  e->setAccepted(e->button() == Qt::LeftButton);
}

// Builds the frame with no cards in it. panel_view() is pure virtual here and cannot be called
// during construction, so the first fill comes from a later set_zhiju_info(). Widgets made without
// a parent get one when the layouts and the scroll area take them in.
ZhijuPanel::ZhijuPanel(const Services& services, ZhijuCardMode mode, QWidget* parent)
    : Screen(services, parent),
      mode_(mode),
      title_(new QLabel),
      gauge_(new ShopLevelGauge(this, zhiju_data::kMaxLevel)),
      lower_(new QPushButton(QStringLiteral("◀ 降级"))),
      raise_(new QPushButton(QStringLiteral("升级 ▶"))),
      scroll_(make_scroll_list(this, {.name = QStringLiteral("制具列表")})),
      list_(new QWidget) {
  setStyleSheet(panel_sheet());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(28);

  auto* head = new QWidget(this);
  head->setObjectName("zhiju_head");
  head->setAttribute(Qt::WA_StyledBackground, true);
  auto* hl = new QVBoxLayout(head);
  hl->setContentsMargins(48, 28, 48, 28);
  hl->setSpacing(14);
  auto* top = new QHBoxLayout;
  top->setSpacing(24);
  for (QPushButton* b : {lower_, raise_}) {
    b->setObjectName("zhiju_level");
    b->setMinimumHeight(120);
  }
  title_->setObjectName("zhiju_title");
  title_->setAlignment(Qt::AlignCenter);
  top->addWidget(lower_);
  top->addWidget(title_, 1);
  top->addWidget(raise_);
  hl->addLayout(top);
  hl->addWidget(gauge_);
  outer->addWidget(head);

  list_layout_ = new QVBoxLayout(list_);
  list_layout_->setContentsMargins(12, 0, 28, 12);
  list_layout_->setSpacing(24);
  // Stays the last item: cards are inserted before it, and it takes up the spare height so that a
  // short list keeps to the top.
  list_layout_->addStretch(1);
  set_list_content(scroll_, list_);
  outer->addWidget(scroll_, 1);

  connect(lower_, &QPushButton::clicked, this, &ZhijuPanel::press_lower);
  connect(raise_, &QPushButton::clicked, this, &ZhijuPanel::press_raise);
}

// Reads the cards from the widget tree, so there is no second list to keep in step. It relies on
// cards being direct children of list_.
QVector<shop_zhiju_packed*> ZhijuPanel::cards() const {
  return list_->findChildren<shop_zhiju_packed*>(Qt::FindDirectChildrenOnly).toVector();
}

void ZhijuPanel::set_zhiju_info() {
  const ZhijuPanelView v = panel_view();
  title_->setText(v.title);
  gauge_->set_level(v.level);
  lower_->setEnabled(v.can_lower);
  raise_->setEnabled(v.can_raise);
  // Asked again at every refresh, so a locked drawing panel does not get its buttons back when the
  // level row is filled anew.
  lower_->setVisible(level_buttons_shown());
  raise_->setVisible(level_buttons_shown());
  set_zhiju_detail_info();
}

// Changes the cards only; the title, gauge and level buttons are left to set_zhiju_info().
void ZhijuPanel::set_zhiju_detail_info() {
  for (shop_zhiju_packed* c : cards()) {
    list_layout_->removeWidget(c);
    c->hide();
    // Deletion comes later, so the card is detached now; otherwise cards() would still count it
    // among the new ones.
    c->setParent(nullptr);
    // Deferred, so a rebuild started from a card's own signal does not destroy that card in the
    // middle of its call.
    c->deleteLater();
  }
  int at = 0;
  // The loop's range binds to a member of the returned view, which keeps the temporary alive until
  // the loop ends.
  for (const ZhijuRecord& r : panel_view().records) {
    auto* card = new shop_zhiju_packed(services_.bag, services_.bus, list_);
    switch (mode_) {
      case ZhijuCardMode::Shop:
        card->set_zhiju_info(r);
        break;
      case ZhijuCardMode::Bag:
        card->set_zhiju_info_in_bag(r);
        break;
      case ZhijuCardMode::Draw:
        card->set_zhiju_info_in_draw(r);
        connect(card, &shop_zhiju_packed::use_pressed, this, &ZhijuPanel::zhiju_chosen);
        break;
    }
    card->follow_scroll(scroll_);
    // Counts up from 0 to keep the records' order: three cards land at 0, 1 and 2, and the stretch
    // moves to 3.
    list_layout_->insertWidget(at++, card);
  }
}

// Does not check the range itself: can_lower only disables the button, so a direct call still
// hands -1 to change_level().
void ZhijuPanel::press_lower() {
  change_level(-1);
  set_zhiju_info();
}

void ZhijuPanel::press_raise() {
  change_level(+1);
  set_zhiju_info();
}

shop_zhiju_panel::shop_zhiju_panel(const Services& services, QWidget* parent)
    : ZhijuPanel(services, ZhijuCardMode::Shop, parent) {
  setObjectName(QStringLiteral("shop_zhiju_panel"));
}

ZhijuPanelView shop_zhiju_panel::panel_view() const { return shop_zhiju_panel_view(services_.shop); }

// Only the sign counts here: -1 becomes "less" and +1 becomes "add", one request whatever the size
// of delta.
void shop_zhiju_panel::change_level(int delta) {
  services_.shop.add_shop_zhiju_level_info(delta < 0 ? QStringLiteral("less") : QStringLiteral("add"));
}

// Filled at each show, so purchases and level changes made while the tab was hidden appear when it
// comes back.
void shop_zhiju_panel::showEvent(QShowEvent* e) {
  ZhijuPanel::showEvent(e);
  set_zhiju_info();
}

bag_zhiju_panel::bag_zhiju_panel(const Services& services, QWidget* parent)
    : ZhijuPanel(services, ZhijuCardMode::Bag, parent) {
  setObjectName(QStringLiteral("bag_zhiju_panel"));
}

ZhijuPanelView bag_zhiju_panel::panel_view() const { return bag_zhiju_panel_view(services_.bag); }

void bag_zhiju_panel::change_level(int delta) { services_.bag.change_zhiju_level(delta); }

void bag_zhiju_panel::showEvent(QShowEvent* e) {
  ZhijuPanel::showEvent(e);
  set_zhiju_info();
}

draw_zhiju_panel::draw_zhiju_panel(const Services& services, QWidget* parent)
    : ZhijuPanel(services, ZhijuCardMode::Draw, parent) {
  setObjectName(QStringLiteral("draw_zhiju_panel"));
  // Drawing spends ink, pens and paper: the cards follow at once.
  connect(&services_.bus, &SignalBus::zhiju_info_changed, this, &ZhijuPanel::set_zhiju_detail_info);
}

// Uses the same view function and the same level in the bag as the bag's tab, so a step made in
// one shows in the other at its next refresh.
ZhijuPanelView draw_zhiju_panel::panel_view() const { return bag_zhiju_panel_view(services_.bag); }

void draw_zhiju_panel::change_level(int delta) { services_.bag.change_zhiju_level(delta); }

void draw_zhiju_panel::locked_zhiju() {
  // Hiding alone would last only until the next set_zhiju_info(), which sets the visibility again;
  // the flag makes level_buttons_shown() answer false from then on.
  locked_ = true;
  lower_button()->hide();
  raise_button()->hide();
}

}  // namespace lingfu
