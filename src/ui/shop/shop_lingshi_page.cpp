/*
 * Builds the page listing stone levels 1 to 9 and the panel that trades stones between
 * neighbouring levels. Pressing a level's button marks it and opens the panel for that level. The
 * panel asks the bag for the exchange, redraws itself and emits exchanged, on which the page
 * refills its own labels. Both read counts from the same bag and keep no copy, so what they show
 * is as fresh as the last refresh.
 */
#include "ui/shop/shop_lingshi_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/model/lingshi.h"
#include "core/state/bag_info.h"
#include "core/view/shop_lingshi_view.h"
#include "ui/recycler_list.h"
#include "ui/shop/page_column.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// Labels start empty and get their text in a later refresh, so the layout can be built before any
// data is read.
QLabel* text_label(QWidget* parent, int size, const QColor& color, bool bold = false) {
  return xiulian_label(QString(), parent, size, color, bold);
}

}  // namespace

// Builds both rows once, with no stone or count in them; show_for fills them for a level. The
// panel does not show itself, so its owner decides when it appears.
ExchangePanel::ExchangePanel(const Services& services, QWidget* parent)
    : Screen(services, parent),
      title_(text_label(this, style::kFontBody + 8, style::kGold, true)),
      close_(new QPushButton(QStringLiteral("×"), this)) {
  setObjectName(QStringLiteral("exchange_panel"));
  style::set_role(this, style::kSheet);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(50, 30, 50, 40);
  outer->setSpacing(24);
  auto* head = new QHBoxLayout;
  head->addWidget(title_, 1);
  style::set_role(close_, style::kCloseButton);
  close_->setFixedSize(110, 110);
  head->addWidget(close_);
  outer->addLayout(head);
  // The order is fixed: index 0 is the breaking row and index 1 the combining one. The click
  // handlers, refresh and the header's break_row and combine_row all count on it.
  for (Row& r : rows_) {
    r.box = new QWidget(this);
    style::set_role(r.box, style::kCard);
    auto* h = new QHBoxLayout(r.box);
    h->setContentsMargins(24, 16, 24, 16);
    h->setSpacing(16);
    r.from_gem = new XiulianGem(r.box, 110);
    r.from_text = text_label(r.box, style::kFontSmall, style::kTextDark);
    auto* arrow = text_label(r.box, style::kFontTitle, style::kTextDark, true);
    arrow->setText(QStringLiteral("→"));
    r.to_gem = new XiulianGem(r.box, 110);
    r.to_text = text_label(r.box, style::kFontSmall, style::kTextDark);
    r.button = new QPushButton(r.box);
    r.button->setFixedSize(220, 110);
    h->addWidget(r.from_gem);
    h->addWidget(r.from_text, 1);
    h->addWidget(arrow);
    h->addWidget(r.to_gem);
    h->addWidget(r.to_text, 1);
    h->addWidget(r.button);
    outer->addWidget(r.box);
  }
  outer->addStretch(1);
  for (size_t k = 0; k < rows_.size(); ++k) {
    // The handler captures the row index but reads level_ at the click, so one connection serves
    // each level the panel is opened for. At level 3, row 0 asks for a change from level 4 to 3,
    // and row 1 from level 2 to 3.
    connect(rows_[k].button, &QPushButton::clicked, this, [this, k] {
      const bool breaking = k == 0;
      services_.bag.change_lingshi_to(breaking ? level_ + 1 : level_ - 1, level_);
      // The panel redraws before it signals, so listeners to exchanged find its counts and buttons
      // already up to date.
      refresh();
      emit exchanged();
    });
  }
  connect(close_, &QPushButton::clicked, this, &ExchangePanel::close_requested);
}

void ExchangePanel::show_for(int64_t level) {
  level_ = level;
  title_->setText(lingshi_name(level) + QStringLiteral("·兑换"));
  refresh();
  show();
}

void ExchangePanel::refresh() {
  // Both rows are hidden first and only those exchange_rows returns are shown again, so a row that
  // does not apply to this level cannot linger from the level shown before.
  for (Row& r : rows_) r.box->hide();
  for (const ExchangeRow& e : exchange_rows(services_.bag, level_)) {
    Row& r = rows_[e.breaking ? 0 : 1];
    r.from_gem->set_stone(Lingshi::pic_for_level(e.from_level), e.from_level);
    r.to_gem->set_stone(Lingshi::pic_for_level(e.to_level), e.to_level);
    // Breaking gives one stone for ten and combining ten for one, so the left side reads × 1 or ×
    // 10 and the right side the reverse.
    r.from_text->setText(lingshi_name(e.from_level) +
                         QStringLiteral(" × %1\n持有：%2").arg(e.breaking ? 1 : 10).arg(e.from_count));
    r.to_text->setText(lingshi_name(e.to_level) +
                       QStringLiteral(" × %1\n持有：%2").arg(e.breaking ? 10 : 1).arg(e.to_count));
    r.button->setText(e.button_text);
    r.button->setEnabled(e.enabled);
    r.box->show();
  }
}

// The expand button is created without a parent because the column it belongs in exists only once
// PageColumn is built; it is given its parent further down.
ShopLingshiPage::ShopLingshiPage(const Services& services, QWidget* parent)
    : Screen(services, parent),
      expand_(new QPushButton(kExpandText)),
      panel_(new ExchangePanel(services, this)) {
  setObjectName(QStringLiteral("shop_lingshi_page"));
  const PageColumn page(this, 20);
  page.list->setAccessibleName(QStringLiteral("灵石兑换"));
  scroll_ = page.list;
  QWidget* content = page.header;
  QVBoxLayout* col = page.column;

  auto* coins = new QWidget(content);
  style::set_role(coins, style::kPanel);
  auto* coins_col = new QVBoxLayout(coins);
  coins_col->setContentsMargins(40, 24, 40, 24);
  for (int i = 0; i < 2; ++i) {
    auto* l = text_label(coins, style::kFontBody, style::kGold, i == 0);
    coins_col->addWidget(l);
  }
  col->addWidget(coins);

  std::array<QLabel*, 9> stock_labels{};
  for (int64_t level = 1; level <= 9; ++level) {
    auto* row = new QWidget(content);
    style::set_role(row, style::kCard);
    row->setFixedHeight(170);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(24, 10, 24, 10);
    h->setSpacing(24);
    auto* gem = new XiulianGem(row, 130);
    gem->set_stone(Lingshi::pic_for_level(level), level);
    h->addWidget(gem);
    auto* text = text_label(row, style::kFontBody, style::kTextDark, true);
    h->addWidget(text, 1);
    auto* b = new QPushButton(kLevelButtonText, row);
    style::set_role(b, style::kTab);
    b->setCheckable(true);
    b->setFixedSize(230, 110);
    h->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, level] { select_level(level); });
    stock_labels[static_cast<size_t>(level - 1)] = text;
    rows_[static_cast<size_t>(level - 1)] = row;
    level_buttons_[static_cast<size_t>(level - 1)] = b;
    col->addWidget(row);
  }
  // The order must match ShopLingshiView::lines, which refresh_lines pairs by index: levels 1 to 9
  // at 0 to 8, then the two coin labels at 9 and 10. The coin labels are created first, so they
  // are collected separately and appended last.
  for (QLabel* l : stock_labels) lines_.append(l);
  for (QLabel* l : coins->findChildren<QLabel*>()) lines_.append(l);
  expand_->setParent(content);
  expand_->setFixedHeight(110);
  col->addWidget(expand_);
  panel_->setFixedHeight(760);
  page.outer->addWidget(panel_);
  panel_->hide();

  connect(expand_, &QPushButton::clicked, this, [this] { set_expanded(!expanded_); });
  connect(panel_, &ExchangePanel::exchanged, this, &ShopLingshiPage::refresh_lines);
  connect(panel_, &ExchangePanel::close_requested, this, &ShopLingshiPage::close_panel);
  // The rows are created unhidden, so this call is needed even though expanded_ already starts
  // false: it hides levels 6 to 9.
  set_expanded(false);
  refresh_lines();
}

void ShopLingshiPage::refresh_lines() {
  const QStringList texts = ShopLingshiView::lines(services_.bag);
  // Stops at the shorter of the two lists, so a missing text leaves its label unchanged.
  for (int i = 0; i < lines_.size() && i < texts.size(); ++i) lines_[i]->setText(texts[i]);
}

void ShopLingshiPage::set_expanded(bool expanded) {
  expanded_ = expanded;
  // With kCollapsedLevels at 5 this touches levels 6 to 9 only; the first five stay visible either
  // way.
  for (int64_t level = kCollapsedLevels + 1; level <= 9; ++level) level_row(level)->setVisible(expanded);
  expand_->setText(expanded ? kCollapseText : kExpandText);
}

// The level must be 1 to 9, as the row and button lookups index with level - 1 and do not check
// it.
void ShopLingshiPage::select_level(int64_t level) {
  selected_ = level;
  // The buttons are checkable, so a click on the marked one unchecks it; setting each state here
  // marks it again and clears the others. setChecked does not emit clicked, so this does not
  // re-enter.
  for (int64_t l = 1; l <= 9; ++l) level_button(l)->setChecked(l == level);
  panel_->show_for(level);
  // The panel takes the foot of the page; keep the pressed row in sight above it.
  QMetaObject::invokeMethod(
      this, [this, level] { scroll_->ensureWidgetVisible(level_row(level), 0, 20); }, Qt::QueuedConnection);
}

void ShopLingshiPage::close_panel() {
  selected_ = 0;
  panel_->hide();
  for (QPushButton* b : level_buttons_) b->setChecked(false);
}

// The bag may have changed while the page was hidden, so the labels are refilled; closing the
// panel makes each showing start with no level chosen.
void ShopLingshiPage::showEvent(QShowEvent* e) {
  Screen::showEvent(e);
  refresh_lines();
  close_panel();
}

}  // namespace lingfu
