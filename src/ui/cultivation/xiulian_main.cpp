/*
 * Builds the scrolling content of the screen from one xiulian_zhilu_view and replaces it whole on
 * every refresh. The constructor makes the lasting parts (heading, button and list) and then calls
 * set_xiulianzhilu_info, which the player's player_xiulian_gongfa_changed runs again later. road_,
 * select_list_, select_title_ and empty_label_ point into the current content, so a pointer
 * fetched before a refresh must not be used after it. The button opens nothing itself; it only
 * emits a request on the bus.
 */
#include "ui/cultivation/xiulian_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/bag_info.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/json_fields.h"
#include "core/view/xiulian_zhilu_view.h"
#include "ui/cultivation/xiulian_info_packed.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/style.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

xiulian_main::xiulian_main(const Services& services, QWidget* parent)
    : Screen(services, parent),
      heading_(new QLabel(this)),
      yuansu_button_(new QPushButton(QStringLiteral("元素亲和"), this)),
      list_(make_scroll_list(this, {.name = QStringLiteral("修炼之路")})) {
  setObjectName(QStringLiteral("xiulian_main"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(10, 0, 10, 0);
  v->setSpacing(30);
  auto* top = new QHBoxLayout;
  style::set_role(heading_, style::kTitle);
  top->addWidget(heading_);
  top->addStretch(1);
  yuansu_button_->setMinimumSize(320, 120);
  top->addWidget(yuansu_button_);
  // Leaves room for the work panel's close button in the corner.
  top->addSpacing(110);
  v->addLayout(top);
  v->addWidget(list_, 1);

  connect(yuansu_button_, &QPushButton::clicked, this,
          [this] { emit services_.bus.show_yuansu_main_info(); });
  connect(&services_.player, &PlayerInfo::player_xiulian_gongfa_changed, this,
          &xiulian_main::set_xiulianzhilu_info);
  // Must come last: it fills list_ and heading_, and until it has run the pointers into the
  // content are null.
  set_xiulianzhilu_info();
}

// Each realm card is created with road_ as its parent, so a search of direct children finds them
// all. Before the first build the result is an empty list.
QList<xiulian_info_packed*> xiulian_main::realm_cards() const {
  return road_ ? road_->findChildren<xiulian_info_packed*>(Qt::FindDirectChildrenOnly)
               : QList<xiulian_info_packed*>{};
}

// Realm cards hold a GongfaCard too; searching under select_list_ alone keeps those out of the
// result.
QList<GongfaCard*> xiulian_main::candidate_cards() const {
  return select_list_ ? select_list_->findChildren<GongfaCard*>(Qt::FindDirectChildrenOnly)
                      : QList<GongfaCard*>{};
}

void xiulian_main::set_xiulianzhilu_info() {
  const XiulianZhiluView view = xiulian_zhilu_view(services_.player, services_.bag, services_.saves);
  heading_->setText(view.heading);

  // The press that advanced the realm came from a card of the old content: it goes later.
  if (QWidget* old = list_->takeWidget()) {
    old->hide();
    // takeWidget gives up ownership, so without this each refresh would leave a whole tree of
    // cards behind, their redraw timers included.
    old->deleteLater();
  }
  // Has no parent while it is being filled; set_list_content hands it to the list at the end, when
  // every card is in place.
  content_ = new QWidget;
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 0, 24, 40);
  v->setSpacing(36);

  road_ = new QWidget(content_);
  auto* road = new QVBoxLayout(road_);
  road->setContentsMargins(0, 0, 0, 0);
  road->setSpacing(36);
  for (const GongfaPtr& g : view.realm_gongfa) {
    auto* card = new xiulian_info_packed(services_, road_);
    card->set_xiulian_info(g);
    Scoll_tool::follow(card, list_);
    road->addWidget(card);
  }
  // A hidden widget takes neither height nor spacing in the layout, so with no placed technique
  // the select section moves up to the top without a 36 pixel gap.
  road_->setVisible(!view.realm_gongfa.empty());
  v->addWidget(road_);

  auto* section = new QWidget(content_);
  section->setObjectName(QStringLiteral("select_section"));
  section->setAttribute(Qt::WA_StyledBackground, true);
  section->setStyleSheet(
      QStringLiteral("#select_section { background-color: rgba(8,10,24,140); border: 3px dashed "
                     "rgba(232,190,104,160); border-radius: 40px; }"));
  auto* s = new QVBoxLayout(section);
  s->setContentsMargins(36, 30, 36, 40);
  s->setSpacing(30);
  select_title_ = new QLabel(view.select_title, section);
  style::set_role(select_title_, style::kTitle);
  select_title_->setAlignment(Qt::AlignCenter);
  s->addWidget(select_title_);
  select_list_ = new QWidget(section);
  auto* cards = new QVBoxLayout(select_list_);
  cards->setContentsMargins(0, 0, 0, 0);
  cards->setSpacing(30);
  for (const GongfaPtr& g : view.candidates) {
    auto* card = new GongfaCard(services_.bus, services_.player, services_.shop, select_list_);
    card->set_book_wait_select(g);
    card->follow_scroll(list_);
    cards->addWidget(card);
  }
  s->addWidget(select_list_);
  empty_label_ = xiulian_label(view.empty_text, section, style::kFontBody, style::kParchmentDeep);
  empty_label_->setAlignment(Qt::AlignCenter);
  empty_label_->setMinimumHeight(260);
  empty_label_->setVisible(view.empty_shown);
  s->addWidget(empty_label_);
  Scoll_tool::follow(section, list_);
  v->addWidget(section);
  // Takes up spare height when the content is shorter than the list, so the cards stay at the top
  // and are not stretched.
  v->addStretch(1);

  set_list_content(list_, content_);
}

}  // namespace lingfu
