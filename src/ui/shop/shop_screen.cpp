/*
 * Assembles the shop from its six pages, one per tab, and opens the first. Switching between them
 * is left to TabbedScreen.
 */
#include "ui/shop/shop_screen.h"

#include "core/state/shop_info.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/shop/fuzhuan_sale_page.h"
#include "ui/shop/shop_fuzhuan_page.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_lingshi_page.h"
#include "ui/shop/shop_system_page.h"

namespace lingfu {

// The pages are created without a parent; add_tab moves each into the page area, which then owns
// it.
ShopScreen::ShopScreen(const Services& services, QWidget* parent)
    : TabbedScreen(services, parent),
      gongfa_page_(new ShopGongfaPage(services)),
      zhiju_panel_(new shop_zhiju_panel(services)),
      lingshi_page_(new ShopLingshiPage(services)),
      fuzhuan_page_(new ShopFuzhuanPage(services)),
      system_page_(new ShopSystemPage(services)),
      sell_page_(new FuzhuanSalePage(services, true)) {
  setObjectName(QStringLiteral("shop_screen"));
  // The order of these calls is the order of the buttons, and open_tabs shows the first one added,
  // so it must come after them.
  add_tab(kLingshiTab, lingshi_page_);
  add_tab(kGongfaTab, gongfa_page_);
  add_tab(kFuzhuanTab, fuzhuan_page_);
  add_tab(kZhijuTab, zhiju_panel_);
  add_tab(kSellTab, sell_page_);
  add_tab(kSystemTab, system_page_);
  open_tabs();
  // Opening the shop is when a passed deadline renews the shelf.
  services_.shop.get_shop_gongfa_detail();
}

}  // namespace lingfu
