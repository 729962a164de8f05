#include "ui/screens/shop_screen.h"

#include "ui/screens/shop_gongfa_page.h"
#include "ui/screens/zhiju_panel.h"

namespace lingfu {

ShopScreen::ShopScreen(Game& game, QWidget* parent)
    : TabbedScreen(game, parent),
      gongfa_page_(new ShopGongfaPage(game)),
      zhiju_panel_(new shop_zhiju_panel(game)) {
  setObjectName(QStringLiteral("shop_screen"));
  add_tab(kLingshiTab, new ComingPage(QStringLiteral("灵石兑换")));
  add_tab(kGongfaTab, gongfa_page_);
  add_tab(kFuzhuanTab, new ComingPage(QStringLiteral("解灵符")));
  add_tab(kZhijuTab, zhiju_panel_);
  add_tab(kSellTab, new ComingPage(QStringLiteral("出售符篆")));
  add_tab(kSystemTab, new ComingPage(QStringLiteral("系统商店")));
  open_tabs();
}

}  // namespace lingfu
