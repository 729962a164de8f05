// Playing with the keyboard alone, through the window: Tab reaches the controls one by one with
// the rim round them, Enter and Space press, Escape closes what is on top.
#include <QPushButton>

#include "access_fixture.h"
#include "core/model/gongfa.h"
#include "ui/focus_ring.h"
#include "ui/main/work_panel.h"
#include "ui/shop/shop_gongfa_page.h"
#include "ui/shop/shop_screen.h"
#include "ui/widgets/gongfa_card.h"

namespace lingfu::testing {
namespace {

struct KeyboardTest : AccessFixture {
  // Tabs until the focus is on `target` (the rim round it), at most `bound` times; false when
  // Tab never reached it.
  bool tab_to(QWidget* target, int bound = 120) {
    for (int i = 0; i < bound; ++i) {
      key(Qt::Key_Tab);
      if (target->hasFocus()) return window->stage()->focus_ring()->target() == target;
    }
    return false;
  }
};

// From the main screen to the shop, a technique bought, and back, without the pointer.
TEST_F(KeyboardTest, MainScreenToBuyingATechniqueAndBack) {
  t.confirm_clock();
  game().bag.lingshi_not_open["l2"] = 2;  // the price of the first book on the shelf
  MainScreen* m = current_main();
  ASSERT_TRUE(tab_to(m->shop_button())) << "Tab never reached 商店";
  key(Qt::Key_Return);
  auto* shop = qobject_cast<ShopScreen*>(m->work_panel()->screen());
  ASSERT_NE(shop, nullptr) << "Enter on 商店 opened no shop";
  ASSERT_TRUE(tab_to(shop->tab_button(ShopScreen::kGongfaTab))) << "Tab never reached the 功法 tab";
  key(Qt::Key_Space);
  ShopGongfaPage* page = shop->gongfa_page();
  ASSERT_TRUE(page->isVisible());
  GongfaCard* card = page->cards().at(0);
  ASSERT_TRUE(card->gongfa());
  const QString book = card->gongfa()->gongfa_save_name;
  ASSERT_TRUE(tab_to(card->buy_button())) << "Tab never reached the card's buy button";
  key(Qt::Key_Enter);
  EXPECT_EQ(game().bag.has_gongfa_info, QStringList{book});
  EXPECT_EQ(game().bag.lingshi_not_open["l2"], 0);
  EXPECT_TRUE(card->is_sold());

  key(Qt::Key_Escape);
  EXPECT_EQ(m->work_panel()->screen(), nullptr);
  EXPECT_FALSE(m->work_panel()->isVisible());
  EXPECT_TRUE(m->bottom_bar()->isVisible());
  // The focus is back among the main screen's own controls.
  EXPECT_TRUE(tab_to(m->bag_button()));
}

// Enter and Space press the button the focus is on, and only that one; Escape closes the window.
TEST_F(KeyboardTest, EnterAndSpacePressTheFocusedButton) {
  SettingsWindow* s = open_settings();
  AccessSection* a = s->access_section();
  ASSERT_TRUE(tab_to(a->scale_up()));
  key(Qt::Key_Return);
  EXPECT_EQ(look().ui_scale(), 125);
  key(Qt::Key_Space);
  EXPECT_EQ(look().ui_scale(), 150);
  ASSERT_TRUE(tab_to(a->scale_down()));
  key(Qt::Key_Enter);
  EXPECT_EQ(look().ui_scale(), 125);
  EXPECT_EQ(look().text_size(), 100);
  // Tab and Shift+Tab go round the window's own controls, never to the screen beneath it.
  for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
    for (int i = 0; i < 12; ++i) {
      key(Qt::Key_Tab, mods);
      QWidget* f = window->stage()->focusWidget();
      ASSERT_TRUE(f && s->isAncestorOf(f)) << "the focus left the settings window for " << describe(f);
    }
  }
  EXPECT_FALSE(look().reduced_motion());
  key(Qt::Key_Escape);
  EXPECT_EQ(settings_window(), nullptr);
}

}  // namespace
}  // namespace lingfu::testing
