/*
 * Draws the bag's spirit stones by level and runs the window that unseals them with talismans. A
 * press on a stock card's button opens the window for that level, and the window works out its
 * numbers from the bag and the made talismans each time it is shown. Its unseal button passes the
 * slider's number to unseal_lingshi, draws the window again and emits unsealed, on which the page
 * lays out its stock cards and opened stones anew. Page and window share one MadeJielingfu, owned
 * by the page and borrowed by the window. Other changes to the opened stones reach the list
 * through a queued refresh.
 */
#include "ui/shop/bag_lingshi_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "core/data/fuzhuan_store.h"
#include "core/model/lingshi.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/signal_bus.h"
#include "core/view/lingshi_bag_view.h"
#include "core/view/shop_lingshi_view.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/recycler_list.h"
#include "ui/shop/page_column.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// A cinnabar seal with 制: made talismans will be spent.
class MadeMarker : public QWidget {
 public:
  explicit MadeMarker(QWidget* parent) : QWidget(parent) { setFixedSize(96, 96); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(style::kGold, 4));
    p.setBrush(style::kCinnabar);
    // The pen is 4 wide and centred on the outline, so 2 falls outside it; the inset of 3 keeps
    // the whole border within the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 16, 16);
    p.setPen(style::kTextLight);
    p.setFont(style::game_font(56, true));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("制"));
  }
};

QLabel* light_label(QWidget* parent, int size, bool bold = false) {
  auto* l = new QLabel(parent);
  l->setStyleSheet(style::text_sheet(size, bold, style::kTextLight));
  return l;
}

}  // namespace

JielingWindow::JielingWindow(const Services& services, MadeJielingfu* made, QWidget* parent)
    : Screen(services, parent),
      made_(made),
      gem_(new XiulianGem(this, 150)),
      name_(light_label(this, style::kFontBody + 4, true)),
      marker_(new MadeMarker(this)),
      count_(light_label(this, style::kFontBody)),
      info_(new QPushButton(QStringLiteral("?"), this)),
      note_(light_label(this, style::kFontSmall)),
      slider_(new QSlider(Qt::Horizontal, this)),
      selected_(light_label(this, style::kFontBody)),
      limit_(light_label(this, style::kFontBody)),
      unseal_(new QPushButton(LingshiBagView::kUnsealText, this)),
      close_(new QPushButton(QStringLiteral("×"), this)) {
  setObjectName(QStringLiteral("jieling_window"));
  style::set_role(this, style::kSheet);
  setFixedHeight(kHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(60, 40, 60, 40);
  outer->setSpacing(22);

  auto* head = new QHBoxLayout;
  head->setSpacing(24);
  head->addWidget(gem_);
  auto* names = new QVBoxLayout;
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(name_);
  name_row->addWidget(marker_);
  name_row->addStretch(1);
  names->addLayout(name_row);
  names->addWidget(count_);
  head->addLayout(names, 1);
  info_->setFixedSize(110, 110);
  head->addWidget(info_, 0, Qt::AlignTop);
  style::set_role(close_, style::kCloseButton);
  close_->setFixedSize(110, 110);
  head->addWidget(close_, 0, Qt::AlignTop);
  connect(close_, &QPushButton::clicked, this, &JielingWindow::close_requested);
  outer->addLayout(head);

  note_->setText(LingshiBagView::kInfoNote);
  note_->setWordWrap(true);
  // Appended, since setStyleSheet replaces the whole sheet and the text size set by light_label
  // would be lost.
  note_->setStyleSheet(note_->styleSheet() + QStringLiteral("color: %1;").arg(style::kGold.name()));
  outer->addWidget(note_);
  slider_->setFixedHeight(90);
  slider_->setAccessibleName(QStringLiteral("解灵符数量"));
  outer->addWidget(slider_);
  outer->addWidget(selected_);
  limit_->setWordWrap(true);
  outer->addWidget(limit_);
  outer->addStretch(1);
  unseal_->setFixedHeight(130);
  outer->addWidget(unseal_);

  marker_->hide();
  connect(slider_, &QSlider::valueChanged, this, &JielingWindow::on_slider_moved);
  connect(unseal_, &QPushButton::clicked, this, &JielingWindow::on_jieling_button_clicked);
  connect(info_, &QPushButton::clicked, this, [this] {
    // The text shown is itself the switch between the two notes. show_jieling_info leaves it
    // alone, so the note last chosen stays when another level is opened.
    note_->setText(note_->text() == LingshiBagView::kInfoNote ? LingshiBagView::kMadeNote
                                                              : LingshiBagView::kInfoNote);
  });
}

int64_t JielingWindow::use_fu_num() const { return slider_->value(); }

// Everything but the note is drawn from the bag's present stock, so the same call serves for
// opening, for changing level and for the redraw after an unsealing.
void JielingWindow::show_jieling_info(int64_t level) {
  select_level_ = level;
  const QString key = BagInfo::level_key(level);
  // This name is also the key made_count looks up, so it has to match the name made talismans are
  // counted under. Without a made_ the count is taken as 0.
  const QString name = numeral(static_cast<int>(level)) + QStringLiteral("级解灵符");
  const JielingWindowView v =
      jieling_window_view(level, services_.bag.lingshi_not_open.value(key),
                          services_.bag.has_jielingfu.value(key), made_ ? made_->made_count(name) : 0);
  jieling_name_ = v.jieling_name;
  gem_->set_stone(Lingshi::pic_for_level(level), level);
  name_->setText(v.jieling_name);
  count_->setText(v.count_text);
  {
    // Range and value change in two steps, and either could emit valueChanged and run
    // on_slider_moved on a half-set slider. The range goes first because a slider clamps its
    // value: with an old maximum of 3, a new value of 8 would end as 3.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, static_cast<int>(v.slider_max));
    slider_->setValue(static_cast<int>(v.slider_value));
  }
  unseal_->setEnabled(v.button_enabled);
  selected_->setText(v.selected_text);
  limit_->setText(v.limit_text);
  marker_->setVisible(jieling_uses_made(v.slider_value, services_.bag.has_jielingfu.value(key)));
  show();
}

// Redraws only what depends on the chosen number; the count and limit texts stay as
// show_jieling_info set them. At 0 there is nothing to spend, so the button is disabled.
void JielingWindow::on_slider_moved(int v) {
  unseal_->setEnabled(v != 0);
  selected_->setText(jieling_selected_text(v));
  marker_->setVisible(
      jieling_uses_made(v, services_.bag.has_jielingfu.value(BagInfo::level_key(select_level_))));
}

// select_level_ is 0 until a level has been shown, and made_ may be null; in both cases the press
// does nothing. The window is redrawn before unsealed is emitted, so listeners find it already
// showing the new stock.
void JielingWindow::on_jieling_button_clicked() {
  if (select_level_ == 0 || !made_) return;
  unseal_lingshi(services_.global, services_.bus, services_.bag, select_level_, use_fu_num(), *made_);
  show_jieling_info(select_level_);
  emit unsealed();
}

// made_ is declared before window_ in the class and so is built first; the window's constructor
// needs the pointer.
BagLingshiPage::BagLingshiPage(const Services& services, QWidget* parent)
    : Screen(services, parent),
      made_(made_jielingfu_of(services.fuzhuan_store)),
      heading_(new QLabel),
      window_(new JielingWindow(services, made_.get(), this)) {
  setObjectName(QStringLiteral("bag_lingshi_page"));
  const PageColumn page(this, 30);
  page.list->setAccessibleName(QStringLiteral("灵石列表"));
  list_ = page.list;
  QWidget* header = page.header;
  // The opened stones follow the heading at the column's spacing.
  page.column->setContentsMargins(0, 0, 0, page.column->spacing());

  auto* sealed_title = new QLabel(QStringLiteral("灵石·未解灵"), header);
  style::set_role(sealed_title, style::kTitle);
  sealed_title->setAlignment(Qt::AlignCenter);
  page.column->addWidget(sealed_title);

  stock_grid_ = new QGridLayout;
  stock_grid_->setSpacing(30);
  for (int64_t level = 1; level <= 9; ++level) {
    // Levels run from 1 to 9 and the array from 0 to 8, so level 9 sits at index 8.
    Stock& s = stocks_[static_cast<size_t>(level - 1)];
    s.card = new QWidget(header);
    style::set_role(s.card, style::kCard);
    s.card->setFixedSize(420, 470);
    auto* c = new QVBoxLayout(s.card);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(6);
    auto* gem = new XiulianGem(s.card, 150);
    gem->set_stone(Lingshi::pic_for_level(level), level);
    c->addWidget(gem, 0, Qt::AlignHCenter);
    auto* name = new QLabel(lingshi_name(level), s.card);
    name->setAlignment(Qt::AlignCenter);
    style::set_role(name, style::kDarkText);
    name->setStyleSheet(style::text_sheet(style::kFontBody, true));
    c->addWidget(name);
    s.count = new QLabel(s.card);
    s.count->setAlignment(Qt::AlignCenter);
    style::set_role(s.count, style::kDarkText);
    c->addWidget(s.count);
    s.button = new QPushButton(LingshiBagView::kUnsealText, s.card);
    s.button->setFixedHeight(100);
    c->addWidget(s.button);
    connect(s.button, &QPushButton::clicked, this, [this, level] { on_unseal_pressed(level); });
  }
  page.column->addLayout(stock_grid_);

  heading_->setParent(header);
  style::set_role(heading_, style::kTitle);
  heading_->setAlignment(Qt::AlignCenter);
  page.column->addWidget(heading_);

  list_->set_columns(kColumns, XiulianLingshiCard::kSize);
  list_->set_spacing(kCardGap);
  list_->set_rows(
      [this](QWidget* content) {
        auto* card = new XiulianLingshiCard(services_.bus, content);
        card->set_recycled(true);
        return card;
      },
      [this](QWidget* cell, int item) {
        // The bag's list can be shorter than the count last given to the recycler until the queued
        // refresh runs, hence the bounds check before indexing.
        const LingshiList& opened = services_.bag.lingshi_has_open;
        if (item < static_cast<int>(opened.size()))
          static_cast<XiulianLingshiCard*>(cell)->set_lingshi_info(opened[static_cast<size_t>(item)]);
      });
  page.outer->addWidget(window_);
  window_->hide();

  connect(window_, &JielingWindow::unsealed, this, &BagLingshiPage::set_lingshi_info);
  connect(window_, &JielingWindow::close_requested, this, &BagLingshiPage::close_window);
  connect(&services_.bag, &BagInfo::lingshi_has_open_changed, this, &BagLingshiPage::schedule_list_refresh);
  set_lingshi_info();
}

// Assigning made_ destroys the previous object, which the window still points to, so the window
// must get the new pointer before anything else uses it.
void BagLingshiPage::set_made_jielingfu(std::unique_ptr<MadeJielingfu> made) {
  made_ = std::move(made);
  window_->set_made_jielingfu(made_.get());
}

QList<XiulianLingshiCard*> BagLingshiPage::lingshi_cards() const {
  QList<XiulianLingshiCard*> out;
  // The cast holds because the maker given to set_rows creates nothing but XiulianLingshiCard.
  for (QWidget* w : list_->shown()) out.append(static_cast<XiulianLingshiCard*>(w));
  return out;
}

// Clearing the flag also cancels a refresh still waiting in the event loop, since the queued call
// checks it before drawing.
void BagLingshiPage::set_has_open_lingshi_info() {
  refresh_pending_ = false;
  const LingshiList& opened = services_.bag.lingshi_has_open;
  heading_->setText(LingshiBagView::heading(!opened.empty()));
  list_->set_count(static_cast<int>(opened.size()));
}

void BagLingshiPage::set_lingshi_info() {
  // The shown cards fill the grid in level order, three to a row.
  for (const Stock& s : stocks_) stock_grid_->removeWidget(s.card);
  int at = 0;
  for (int64_t level = 1; level <= 9; ++level) {
    const Stock& s = stocks_[static_cast<size_t>(level - 1)];
    const int64_t n = services_.bag.lingshi_not_open.value(BagInfo::level_key(level));
    s.card->setVisible(n != 0);
    s.count->setText(LingshiBagView::stock_text(n));
    if (n != 0) {
      // The running position counts shown cards, not levels, so empty levels leave no gap. With
      // stones at levels 2, 5, 7 and 9, the cards land at (0,0), (0,1), (0,2) and (1,0).
      stock_grid_->addWidget(s.card, at / 3, at % 3, Qt::AlignCenter);
      ++at;
    }
  }
  // Last, so a list that is moving draws its header's picture with the new stock.
  set_has_open_lingshi_info();
}

// The button's text tells whether its level is open, so it is read before the loop resets all
// nine. Pressing another level while the window is open therefore switches straight to it, and
// pressing the open level's own button closes the window.
void BagLingshiPage::on_unseal_pressed(int64_t level) {
  const bool opening = unseal_button(level)->text() == LingshiBagView::kUnsealText;
  for (Stock& s : stocks_) s.button->setText(LingshiBagView::kUnsealText);
  if (opening) {
    unseal_button(level)->setText(LingshiBagView::kCancelText);
    window_->show_jieling_info(level);
    // The window takes the foot of the page; keep the pressed card in sight above it.
    QMetaObject::invokeMethod(
        this, [this, level] { list_->ensureWidgetVisible(stock_card(level), 0, 20); }, Qt::QueuedConnection);
  } else {
    window_->hide();
  }
}

// The texts must be reset along with hiding the window: a button left on the cancel text would
// take its next press as a close instead of an opening.
void BagLingshiPage::close_window() {
  for (Stock& s : stocks_) s.button->setText(LingshiBagView::kUnsealText);
  window_->hide();
}

// Several changes within one turn of the loop give a single redraw: the first sets the flag and
// queues the call, the rest return at once.
void BagLingshiPage::schedule_list_refresh() {
  if (refresh_pending_) return;
  refresh_pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag may have been cleared by a direct redraw in the meantime, as after an
        // unsealing; the list is then already up to date.
        if (refresh_pending_) set_has_open_lingshi_info();
      },
      Qt::QueuedConnection);
}

}  // namespace lingfu
