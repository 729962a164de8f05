/*
 * Shows the player's progress with one book: a heading, a progress bar, a grid of six figures, an
 * optional status bar and fight line, and the book's card. set_xiulian_info() takes the book, and
 * set_xiulian_info_in_node() works out a fresh view from the player and that book and copies it
 * into the widgets. The second can be called repeatedly to refresh the figures without setting the
 * card again.
 */
#include "ui/cultivation/xiulian_info_packed.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/state/player_info.h"
#include "core/view/xiulian_zhilu_view.h"
#include "ui/element_gem.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

// The labels start empty; they get their texts once a book has been set.
xiulian_info_packed::xiulian_info_packed(const Services& services, QWidget* parent)
    : Screen(services, parent),
      realm_label_(xiulian_label({}, this, style::kFontTitle + 8, style::kGold, true)),
      swatch_(new ElementGem(this, 60)),
      attr_label_(xiulian_label({}, this, style::kFontBody, style::kTextLight, true)),
      progress_bar_(new QProgressBar(this)),
      tupo_suode_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      base_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      tupo_rate_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      xiulian_rate_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      huifu_rate_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      slot_(xiulian_label({}, this, style::kFontSmall, style::kParchment)),
      status_(xiulian_label({}, this, style::kFontBody, style::kJade.lighter(150), true)),
      status_bar_(new QProgressBar(this)),
      fight_(xiulian_label({}, this, style::kFontBody, style::kGold)),
      card_(new GongfaCard(services.bus, services.player, services.shop, this)) {
  setObjectName(QStringLiteral("xiulian_info_packed"));
  setAttribute(Qt::WA_StyledBackground, true);
  // The selector names this object, so the border and background do not spread to the labels and
  // bars inside it. It has to match the object name set above.
  setStyleSheet(
      QStringLiteral("#xiulian_info_packed { background-color: rgba(40,48,88,235); border: 5px solid "
                     "%1; border-radius: 40px; }")
          .arg(style::kGoldDeep.name()));
  // Keeps the panel at the height its content asks for, so a surrounding layout does not stretch
  // it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(50, 36, 50, 44);
  v->setSpacing(22);

  auto* head = new QHBoxLayout;
  head->setSpacing(18);
  head->addWidget(realm_label_);
  head->addSpacing(24);
  head->addWidget(swatch_);
  head->addWidget(attr_label_);
  head->addStretch(1);
  head->addWidget(status_);
  v->addLayout(head);
  v->addWidget(progress_bar_);

  // Two rows of three in one grid, so the figures line up in columns however long their texts are.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(40);
  grid->setVerticalSpacing(10);
  grid->addWidget(tupo_suode_, 0, 0);
  grid->addWidget(base_, 0, 1);
  grid->addWidget(slot_, 0, 2);
  grid->addWidget(tupo_rate_, 1, 0);
  grid->addWidget(xiulian_rate_, 1, 1);
  grid->addWidget(huifu_rate_, 1, 2);
  v->addLayout(grid);

  v->addWidget(status_bar_);
  fight_->setWordWrap(true);
  fight_->setAlignment(Qt::AlignCenter);
  v->addWidget(fight_);
  v->addWidget(card_);
}

// Stores the book before the refresh, which reads gongfa_. A null book leaves the card and the
// labels as they were and does not start the timer.
void xiulian_info_packed::set_xiulian_info(const GongfaPtr& gongfa) {
  gongfa_ = gongfa;
  if (gongfa_) card_->set_book_in_xiulian(gongfa_);
  set_xiulian_info_in_node();
  // The timer starts only for the book the player is currently practising, and a running one is
  // left alone so that setting the book again does not restart its interval.
  if (gongfa_ && gongfa_ == services_.player.player_curr_gongfa && !timer_.isActive()) timer_.start();
}

// Needs a book, since the view is built from *gongfa_; before one is set the call does nothing.
void xiulian_info_packed::set_xiulian_info_in_node() {
  if (!gongfa_) return;
  const XiulianInfoView v = xiulian_info_view(services_.player, *gongfa_);
  realm_label_->setText(v.realm_text);
  swatch_->set_color(v.attr_color);
  attr_label_->setText(v.attr_name);
  xiulian_show_bar(progress_bar_, v.progress_max, v.progress_value, v.attr_color, v.progress_text, 80);
  tupo_suode_->setText(v.tupo_suode_text);
  base_->setText(v.base_text);
  tupo_rate_->setText(v.tupo_rate_text);
  xiulian_rate_->setText(v.xiulian_rate_text);
  huifu_rate_->setText(v.huifu_rate_text);
  slot_->setText(v.slot_text);
  status_->setText(v.status_text);
  // A hidden bar gives its place up to the layout, and its range and text are left untouched until
  // it is shown again.
  status_bar_->setVisible(v.status_bar_shown);
  if (v.status_bar_shown)
    xiulian_show_bar(status_bar_, v.status_max, v.status_value, v.status_color, v.status_bar_text, 70);
  fight_->setText(v.fight_text);
  // The text is set even when the line stays hidden, so showing it never brings up an older one.
  fight_->setVisible(v.fight_text_shown);
}

}  // namespace lingfu
