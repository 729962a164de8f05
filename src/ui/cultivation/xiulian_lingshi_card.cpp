/*
 * Draws one stone as a fixed-size card and keeps it in step with that stone. set_lingshi_info
 * binds a stone and draws it at once, and each later info_changed runs the same redraw, which
 * either refreshes the texts and the bar or, once the stone is spent, takes the card out of view.
 * The bus's time_changed separately swaps which of the two lower lines is visible and leaves their
 * text alone.
 */
#include "ui/cultivation/xiulian_lingshi_card.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/state/signal_bus.h"
#include "core/view/xiulian_lingshi_view.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

XiulianLingshiCard::XiulianLingshiCard(SignalBus& bus, QWidget* parent)
    : QWidget(parent),
      gem_(new XiulianGem(this, 150)),
      name_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      amount_(new QLabel(this)),
      supply_(new QLabel(this)) {
  setAttribute(Qt::WA_StyledBackground, true);  // its card look is drawn from the stylesheet
  setObjectName(QStringLiteral("xiulian_lingshi_card"));
  style::set_role(this, style::kCard);
  setFixedSize(kSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(8);
  layout->addWidget(gem_, 0, Qt::AlignHCenter);
  for (QLabel* l : {name_, amount_, supply_}) {
    l->setAlignment(Qt::AlignCenter);
    style::set_role(l, style::kDarkText);
  }
  name_->setStyleSheet(style::text_sheet(style::kFontSmall, true));
  amount_->setStyleSheet(style::text_sheet(style::kFontSmall - 4));
  supply_->setStyleSheet(style::text_sheet(style::kFontSmall - 4));
  bar_->setTextVisible(false);
  bar_->setFixedHeight(36);
  bar_->setStyleSheet(
      QStringLiteral("QProgressBar { min-height: 28px; border-width: 3px; border-radius: 14px; }"
                     "QProgressBar::chunk { background-color: %1; border-radius: 10px; }")
          .arg(style::kJade.name()));
  layout->addWidget(name_);
  layout->addWidget(bar_);
  layout->addWidget(amount_);
  layout->addWidget(supply_);
  // One of the two lines must start hidden, because on_time_changed only swaps them.
  supply_->hide();
  connect(&bus, &SignalBus::time_changed, this, &XiulianLingshiCard::on_time_changed);
}

void XiulianLingshiCard::set_lingshi_info(const LingshiPtr& stone) {
  // A rebound card must not be redrawn or removed by its former stone. Binding the same stone
  // again also leaves just one connection.
  if (lingshi_) disconnect(lingshi_.get(), nullptr, this, nullptr);
  lingshi_ = stone;
  if (lingshi_)
    connect(lingshi_.get(), &Lingshi::info_changed, this, &XiulianLingshiCard::set_lingshi_info_in_node);
  set_lingshi_info_in_node();
}

void XiulianLingshiCard::set_lingshi_info_in_node() {
  if (!lingshi_) return;
  const XiulianLingshiView v = xiulian_lingshi_view(*lingshi_);
  if (v.empty) return;
  if (v.spent) {
    emit removed();
    if (recycled_) {
      hide();
      return;
    }
    // Out of the strip at once; deleted from the event loop, as the draw that spent it may
    // still be running.
    hide();
    // Without a parent the card no longer turns up in XiulianPanel::lingshi_cards(), which
    // searches direct children; deleteLater alone would leave it listed until the event loop ran.
    setParent(nullptr);
    deleteLater();
    return;
  }
  gem_->set_stone(v.pic, lingshi_->lingshi_level);
  name_->setText(v.name);
  xiulian_set_bar(bar_, v.bar_max, v.bar_value);
  amount_->setText(v.amount_text);
  supply_->setText(v.supply_text);
}

void XiulianLingshiCard::on_time_changed() {
  // isHidden() reads the label's own flag, while isVisible() is also false when an ancestor is
  // hidden. With the latter, a card in a hidden panel would choose the amount line on every beat
  // instead of alternating.
  const bool amount_was_shown = !amount_->isHidden();
  amount_->setVisible(!amount_was_shown);
  supply_->setVisible(amount_was_shown);
}

}  // namespace lingfu
