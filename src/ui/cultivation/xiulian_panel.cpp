#include "ui/cultivation/xiulian_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/player_info.h"
#include "core/tools/color_tool.h"
#include "ui/cultivation/xiulian_lingshi_card.h"
#include "ui/element_gem.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

constexpr int kStripHeight = XiulianLingshiCard::kSize.height() + 40;
constexpr int kStateSlack = 4;  // game pixels, so rounding never clips the last dot

}  // namespace

XiulianPanel::XiulianPanel(const Services& services, QWidget* parent)
    : Screen(services, parent),
      tick_(services.player),
      state_label_(xiulian_label({}, this, style::kFontBody, style::kJade.lighter(150), true)),
      realm_label_(xiulian_label({}, this, style::kFontHuge, style::kGold, true)),
      gongfa_name_(xiulian_label({}, this, style::kFontTitle, style::kParchment, true)),
      attr_swatch_(new ElementGem(this, 56)),
      attr_label_(xiulian_label({}, this, style::kFontBody, style::kTextLight)),
      progress_bar_(new QProgressBar(this)),
      rate_label_(xiulian_label({}, this, style::kFontBody, style::kTextLight)),
      amount_label_(xiulian_label({}, this, style::kFontBody, style::kTextLight)),
      tupo_time_label_(xiulian_label({}, this, style::kFontBody, style::kGold)),
      pl_bar_(new QProgressBar(this)),
      ambient_label_(xiulian_label({}, this, style::kFontSmall, style::kParchmentDeep)),
      remain_label_(xiulian_label({}, this, style::kFontSmall, style::kParchmentDeep)),
      supply_label_(xiulian_label({}, this, style::kFontSmall, style::kParchmentDeep)),
      forecast_lingshi_label_(xiulian_label({}, this, style::kFontSmall, style::kJade.lighter(150))),
      forecast_gongfa_label_(xiulian_label({}, this, style::kFontSmall, style::kJade.lighter(150))),
      auto_button_(new QPushButton(this)),
      progress_button_(new QPushButton(QStringLiteral("修炼之路"), this)) {
  setObjectName(QStringLiteral("xiulian_panel"));
  state_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  style::set_role(this, style::kPanel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(70, 50, 70, 60);
  layout->setSpacing(26);

  auto* header = new QHBoxLayout;
  header->addWidget(realm_label_);
  header->addStretch(1);
  header->addWidget(state_label_, 0, Qt::AlignBottom);
  layout->addLayout(header);

  auto* name_row = new QHBoxLayout;
  name_row->setSpacing(20);
  name_row->addWidget(gongfa_name_);
  name_row->addSpacing(20);
  name_row->addWidget(attr_swatch_);
  name_row->addWidget(attr_label_);
  name_row->addStretch(1);
  layout->addLayout(name_row);

  layout->addWidget(progress_bar_);

  auto* rate_row = new QHBoxLayout;
  // Long figures at a large text size break onto a second line rather than being cut.
  for (QLabel* l : {rate_label_, amount_label_, tupo_time_label_}) l->setWordWrap(true);
  rate_row->addWidget(rate_label_);
  rate_row->addStretch(1);
  rate_row->addWidget(amount_label_);
  rate_row->addStretch(1);
  rate_row->addWidget(tupo_time_label_);
  layout->addLayout(rate_row);

  layout->addWidget(pl_bar_);
  layout->addWidget(build_strip());

  auto* totals = new QHBoxLayout;
  totals->addWidget(ambient_label_);
  totals->addStretch(1);
  totals->addWidget(remain_label_);
  totals->addStretch(1);
  totals->addWidget(supply_label_);
  layout->addLayout(totals);

  // What the slots and the technique come to today, foreseen from the tick's own rules.
  auto* forecast = new QHBoxLayout;
  forecast->addWidget(forecast_lingshi_label_);
  forecast->addStretch(1);
  forecast->addWidget(forecast_gongfa_label_);
  layout->addLayout(forecast);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(auto_button_);
  buttons->addStretch(1);
  buttons->addWidget(progress_button_);
  layout->addLayout(buttons);
  layout->addStretch(1);

  auto_button_->setObjectName(QStringLiteral("auto_fill"));
  auto_button_->setMinimumHeight(130);
  progress_button_->setMinimumSize(360, 130);
  progress_button_->setStyleSheet(style::text_sheet(style::kFontBody + 4));
  connect(auto_button_, &QPushButton::clicked, &tick_, &XiulianTick::_on_auto_add_lingshi_pressed);
  connect(progress_button_, &QPushButton::clicked, this, &XiulianPanel::progress_pressed);

  connect(&tick_, &XiulianTick::changed, this, &XiulianPanel::draw);
  connect(&tick_, &XiulianTick::lingshi_strip_changed, this, &XiulianPanel::set_used_lingshi_in_node);
  // The tick settled the player once when it was made, before anything listened.
  set_used_lingshi_in_node();
  draw();
}

QWidget* XiulianPanel::build_strip() {
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("lingshi_strip"));
  frame->setAttribute(Qt::WA_StyledBackground, true);
  frame->setStyleSheet(
      QStringLiteral("#lingshi_strip { background-color: rgba(8,10,24,150); border: 3px solid "
                     "rgba(168,120,52,150); border-radius: 32px; }"));
  frame->setFixedHeight(kStripHeight + 90);
  auto* v = new QVBoxLayout(frame);
  v->setContentsMargins(24, 14, 24, 14);
  v->setSpacing(6);
  v->addWidget(xiulian_label(QStringLiteral("灵石栏位"), frame, style::kFontSmall, style::kGold, true));

  strip_area_ = make_scroll_list(frame, {.along = Qt::Horizontal, .name = QStringLiteral("灵石栏位")});
  strip_area_->setFixedHeight(kStripHeight);
  strip_content_ = new QWidget;
  strip_layout_ = new QHBoxLayout(strip_content_);
  strip_layout_->setContentsMargins(0, 0, 0, 0);
  strip_layout_->setSpacing(24);
  strip_layout_->addStretch(1);
  set_list_content(strip_area_, strip_content_);
  v->addWidget(strip_area_);

  // Stays in the strip when the cards are rebuilt; shown while no stone is in use.
  empty_label_ = xiulian_label(QStringLiteral("灵石栏位空置\n可在背包中解灵灵石后放入"),
                               strip_area_->viewport(), style::kFontSmall, QColor(190, 182, 164));
  empty_label_->setAlignment(Qt::AlignCenter);
  empty_label_->setGeometry(0, 0, 1240, kStripHeight);
  return frame;
}

QList<XiulianLingshiCard*> XiulianPanel::lingshi_cards() const {
  return strip_content_->findChildren<XiulianLingshiCard*>(Qt::FindDirectChildrenOnly);
}

void XiulianPanel::set_used_lingshi_in_node() {
  // With auto-fill on every refresh asks for a rebuild. Cards that already show exactly the
  // stones in use stay, or each second would undo their three-second flip to the supply line.
  LingshiList shown;
  for (int i = 0; i < strip_layout_->count(); ++i) {
    if (auto* card = qobject_cast<XiulianLingshiCard*>(strip_layout_->itemAt(i)->widget()))
      shown.push_back(card->lingshi());
  }
  LingshiList in_use;
  for (const LingshiPtr& stone : services_.player.used_open_lingshi) {
    if (stone) in_use.push_back(stone);
  }
  // The tick's `changed` follows every rebuild it asks for: the drawing waits for it.
  if (shown == in_use) return;
  for (XiulianLingshiCard* card : lingshi_cards()) {
    card->hide();
    card->setParent(nullptr);
    card->deleteLater();
  }
  int at = 0;
  for (const LingshiPtr& stone : services_.player.used_open_lingshi) {
    if (!stone) continue;
    auto* card = new XiulianLingshiCard(services_.bus, strip_content_);
    card->set_lingshi_info(stone);
    Scoll_tool::follow(card, strip_area_);
    strip_layout_->insertWidget(at++, card);
  }
}

void XiulianPanel::on_second() { tick_.tick(); }

void XiulianPanel::fit_state_label() {
  // The dots grow by one a second: the label keeps the room of all three and its text starts
  // at its left, so the words stay put while only the dots change.
  QString widest = state_label_->text();
  while (widest.endsWith(QLatin1Char('.'))) widest.chop(1);
  widest += QStringLiteral("...");
  state_label_->ensurePolished();
  const QMargins m = state_label_->contentsMargins();
  const int text_w = state_label_->fontMetrics().horizontalAdvance(widest);
  state_label_->setFixedWidth(text_w + m.left() + m.right() + 2 * state_label_->margin() + kStateSlack);
}

void XiulianPanel::draw() {
  ++draws_;
  const PlayerInfo& p = services_.player;
  // A stone added without a rebuild (by another screen) still gets its card.
  qsizetype in_use = 0;
  for (const LingshiPtr& s : p.used_open_lingshi) in_use += s ? 1 : 0;
  if (lingshi_cards().size() < in_use) set_used_lingshi_in_node();
  const XiulianView v = XiulianView::of(p, tick_);
  state_label_->setText(v.state_label);
  fit_state_label();
  realm_label_->setText(v.realm_label);
  gongfa_name_->setText(v.gongfa_name);
  attr_label_->setText(v.attr_text);
  const bool has_gongfa = p.player_curr_gongfa && p.player_curr_level > 0;
  attr_swatch_->setVisible(has_gongfa);
  if (has_gongfa) attr_swatch_->set_color(color_tool::get_attr_color(p.player_curr_gongfa->gongfa_attr));
  xiulian_show_bar(progress_bar_, v.progress_max, v.progress_value, v.progress_color, v.progress_text, 100);
  rate_label_->setText(v.rate_text);
  amount_label_->setText(v.amount_text);
  tupo_time_label_->setText(v.tupo_time_text);
  xiulian_show_bar(pl_bar_, v.pl_max, v.pl_value, v.pl_color, v.pl_text, 80);
  empty_label_->setVisible(v.stone_empty_shown);
  ambient_label_->setText(v.ambient_text);
  remain_label_->setText(v.remain_text);
  supply_label_->setText(v.supply_text);
  auto_button_->setText(v.auto_fill_text);
  // Worked out again only when the slots, the technique or the switch changed, or its moment
  // passed; the other seconds it stands.
  if (forecaster_.refresh(p, services_.bag, tick_, services_.clock)) {
    forecast_lingshi_label_->setText(forecaster_.view().lingshi_text);
    forecast_gongfa_label_->setText(forecaster_.view().gongfa_text);
  }
  style::set_role(auto_button_, v.auto_fill_on ? style::kSwitchOn : style::kSwitchOff);
}

}  // namespace lingfu
