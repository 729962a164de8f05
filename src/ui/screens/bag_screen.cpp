/*
 * Shows the bag as four tabs and fills the technique page with cards made from the bag's list of
 * book names. The page starts with just its empty note; pressing the technique tab calls rebuild,
 * which throws the old cards away and loads each book again. Cards are not kept in a list of their
 * own but found among the children of `list_`.
 */
#include "ui/screens/bag_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "core/game.h"
#include "ui/scoll_tool.h"
#include "ui/screens/bag_lingshi_page.h"
#include "ui/screens/gongfa_card.h"
#include "ui/screens/zhiju_panel.h"
#include "ui/style.h"

namespace lingfu {

BagGongfaPage::BagGongfaPage(Game& game, QWidget* parent)
    : Screen(game, parent), scroll_(new QScrollArea(this)), list_(new QWidget), empty_label_(new QLabel) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_layout_ = new QVBoxLayout(list_);
  list_layout_->setContentsMargins(12, 0, 28, 12);
  list_layout_->setSpacing(30);
  empty_label_->setParent(list_);
  empty_label_->setText(kEmptyText);
  empty_label_->setAlignment(Qt::AlignCenter);
  style::set_role(empty_label_, style::kEmptyNote);
  list_layout_->addWidget(empty_label_);
  list_layout_->addStretch(1);
  scroll_->setWidget(list_);
  Scoll_tool::follow(list_, scroll_);
  outer->addWidget(scroll_);
}

// Direct children only, so the result depends on rebuild taking dropped cards out of `list_` at
// once.
QVector<GongfaCard*> BagGongfaPage::cards() const {
  return list_->findChildren<GongfaCard*>(Qt::FindDirectChildrenOnly).toVector();
}

void BagGongfaPage::rebuild() {
  for (GongfaCard* c : cards()) {
    list_layout_->removeWidget(c);
    c->hide();
    c->deleteLater();
    // deleteLater waits for the event loop; without this, cards() would go on returning the
    // dropped card until then.
    c->setParent(nullptr);
  }
  // Counts the cards placed, not the names read, so skipped books leave no gap. Each card goes in
  // at the next index, which keeps bag order and leaves the empty note and the stretch behind the
  // cards: with two cards, the note is at index 2.
  int at = 0;
  for (const QString& name : game_.bag.has_gongfa_info) {
    auto g = std::make_shared<Gongfa>(game_.saves());
    g->load_gongfa_info(name);
    // A book whose file is gone loads empty; a sold seal has no place in the bag.
    if (g->gongfa_level == 0) continue;
    auto* card = new GongfaCard(game_, list_);
    card->set_book_in_bag(g);
    // Presses land on the card rather than on `list_`, so the card needs the scroll area too for a
    // drag begun on it.
    card->follow_scroll(scroll_);
    list_layout_->insertWidget(at++, card);
  }
  empty_label_->setVisible(at == 0);
}

BagScreen::BagScreen(Game& game, QWidget* parent)
    : TabbedScreen(game, parent),
      gongfa_page_(new BagGongfaPage(game)),
      zhiju_panel_(new bag_zhiju_panel(game)),
      lingshi_page_(new BagLingshiPage(game)) {
  setObjectName(QStringLiteral("bag_screen"));
  add_tab(kLingshiTab, lingshi_page_);
  add_tab(kGongfaTab, gongfa_page_);
  add_tab(kFuzhuanTab, new ComingPage(QStringLiteral("符篆")));
  add_tab(kZhijuTab, zhiju_panel_);
  open_tabs();
  // Opening the bag renews a shelf whose deadline has passed, as opening the shop does.
  game_.shop.get_shop_gongfa_detail();
}

void BagScreen::tab_pressed(const QString& label) {
  if (label == kGongfaTab) gongfa_page_->rebuild();
}

}  // namespace lingfu
