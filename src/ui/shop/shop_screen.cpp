#include "ui/shop/shop_screen.h"

#include "core/game.h"
#include "ui/shop/fuzhuan_sale_page.h"
#include "ui/shop/shop_fuzhuan_page.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/shop/shop_system_page.h"
#include "ui/crafting/zhiju_panel.h"

namespace lingfu {

ShopScreen::ShopScreen(Game& game, QWidget* parent)
    : TabbedScreen(game, parent),
      gongfa_page_(new ShopGongfaPage(game)),
      zhiju_panel_(new shop_zhiju_panel(game)),
      lingshi_page_(new ShopLingshiPage(game)),
      fuzhuan_page_(new ShopFuzhuanPage(game)),
      system_page_(new ShopSystemPage(game)),
      sell_page_(new FuzhuanSalePage(game, true)) {
  setObjectName(QStringLiteral("shop_screen"));
  add_tab(kLingshiTab, lingshi_page_);
  add_tab(kGongfaTab, gongfa_page_);
  add_tab(kFuzhuanTab, fuzhuan_page_);
  add_tab(kZhijuTab, zhiju_panel_);
  add_tab(kSellTab, sell_page_);
  add_tab(kSystemTab, system_page_);
  open_tabs();
  // Opening the shop is when a passed deadline renews the shelf.
  game_.shop.get_shop_gongfa_detail();
}

}  // namespace lingfu
