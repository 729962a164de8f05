/*
 * Declares a tabbed screen that holds one page per tab and gives typed access to each. The base
 * class does the switching and finds pages by label; the accessors here reach a page directly,
 * whichever tab is showing.
 */
#pragma once
#include "ui/shop/shop_tabs.h"

namespace lingfu {

class FuzhuanSalePage;
class ShopFuzhuanPage;
class ShopGongfaPage;
class shop_zhiju_panel;
class ShopLingshiPage;
class ShopSystemPage;

// The shop, opened into the main screen's work panel: stones, techniques, unsealing
// talismans, tools, selling and the system page, one tab each.
class ShopScreen : public TabbedScreen {
  Q_OBJECT
 public:
  explicit ShopScreen(const Services& services, QWidget* parent = nullptr);
  ShopGongfaPage* gongfa_page() const { return gongfa_page_; }
  shop_zhiju_panel* zhiju_panel() const { return zhiju_panel_; }
  ShopLingshiPage* lingshi_page() const { return lingshi_page_; }
  ShopFuzhuanPage* fuzhuan_page() const { return fuzhuan_page_; }
  ShopSystemPage* system_page() const { return system_page_; }
  FuzhuanSalePage* sell_page() const { return sell_page_; }

  // Each label is both the button's text and the key that press_tab, page and tab_button look up,
  // so the labels must stay distinct.
  static inline const QString kLingshiTab = QStringLiteral("灵石");
  static inline const QString kGongfaTab = QStringLiteral("功法");
  static inline const QString kFuzhuanTab = QStringLiteral("符篆");
  static inline const QString kZhijuTab = QStringLiteral("制具");
  static inline const QString kSellTab = QStringLiteral("出售");
  static inline const QString kSystemTab = QStringLiteral("系统");

 private:
  // Plain pointers that do not own: the pages are deleted through their Qt parent.
  ShopGongfaPage* gongfa_page_;
  shop_zhiju_panel* zhiju_panel_;
  ShopLingshiPage* lingshi_page_;
  ShopFuzhuanPage* fuzhuan_page_;
  ShopSystemPage* system_page_;
  FuzhuanSalePage* sell_page_;
};

}  // namespace lingfu
