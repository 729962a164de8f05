// The UI scale and the text size, set in the settings window through the window: what they
// change on screen, that they are kept, and that the largest settings cut and cover nothing.
#include <QLabel>
#include <QPushButton>

#include "access_fixture.h"
#include "core/flow/xiulian_tick.h"
#include "layout_check.h"
#include "support/snapshot.h"
#include "ui/focus_ring.h"
#include "ui/main/work_panel.h"
#include "ui/shop/shop_tabs.h"

namespace lingfu::testing {
namespace {

using LookTest = AccessFixture;

// Layouts of cards just made are done, as before the next frame.
void lay_out() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The scale grows the window from the default and the canvas with it, at once; the file keeps
// it and the next start opens at that size with the setting shown.
TEST_F(LookTest, UiScaleGrowsTheWindowAndIsKeptOverARestart) {
  ASSERT_EQ(window->size(), GameWindow::kDefaultSize);
  const QPushButton* nav = current_main()->shop_button();
  const int nav_device_width = int(window->transform().m11() * nav->width());
  AccessSection* access = open_settings()->access_section();
  EXPECT_EQ(access->scale_label()->text(), QStringLiteral("100%"));
  EXPECT_FALSE(access->scale_down()->isEnabled());
  click(access->scale_up());
  click(access->scale_up());
  settle();
  EXPECT_EQ(look().ui_scale(), 150);
  EXPECT_EQ(access->scale_label()->text(), QStringLiteral("150%"));
  EXPECT_EQ(window->size(), QSize(675, 1440));
  // What is drawn grows with it: the shop button is half as wide again in the window's pixels.
  EXPECT_NEAR(window->transform().m11() * nav->width(), nav_device_width * 1.5, 1.5);
  EXPECT_EQ(window->grab().size(), QSize(675, 1440));
  EXPECT_EQ(SettingsFile(settings_path()).value(Look::kScaleKey), QStringLiteral("150"));

  // A first start with the scale kept (no size remembered) opens at the scale's size.
  {
    SettingsFile file(settings_path());
    file.set_value(GameWindow::kSizeKey, QString());
    ASSERT_TRUE(file.save());
  }
  open_window();
  EXPECT_EQ(look().ui_scale(), 150);
  EXPECT_EQ(window->size(), QSize(675, 1440));
  EXPECT_EQ(open_settings()->access_section()->scale_label()->text(), QStringLiteral("150%"));
}

// Larger text is drawn at once on the main screen and in the settings window, which opens
// again with the focus where the player left it; the next start reads it from the file.
TEST_F(LookTest, TextSizeChangesWhatIsDrawnAndIsKeptOverARestart) {
  place_gongfa(1, 5000);
  SettingsWindow* settings = open_settings();
  const int body = settings->music_state_label()->fontInfo().pixelSize();
  const int nav = current_main()->shop_button()->fontInfo().pixelSize();
  ASSERT_EQ(body, style::kFontBody);
  AccessSection* access = settings->access_section();
  access->text_up()->setFocus(Qt::TabFocusReason);
  window->stage()->focus_ring()->show_on_focus();
  key(Qt::Key_Space);
  EXPECT_EQ(look().text_size(), 115);
  settings = settings_window();
  ASSERT_NE(settings, nullptr) << "the settings window did not come back";
  EXPECT_EQ(settings->access_section()->text_label()->text(), QStringLiteral("较大"));
  EXPECT_EQ(settings->music_state_label()->fontInfo().pixelSize(), style::text_px(style::kFontBody));
  EXPECT_GT(settings->music_state_label()->fontInfo().pixelSize(), body);
  EXPECT_GT(current_main()->shop_button()->fontInfo().pixelSize(), nav);
  EXPECT_TRUE(settings->access_section()->text_up()->hasFocus());
  EXPECT_EQ(window->stage()->focus_ring()->target(), settings->access_section()->text_up());
  EXPECT_EQ(SettingsFile(settings_path()).value(Look::kTextKey), QStringLiteral("115"));

  style::set_text_percent(100);  // as in a fresh program
  open_window();
  EXPECT_EQ(look().text_size(), 115);
  EXPECT_EQ(open_settings()->music_state_label()->fontInfo().pixelSize(), style::text_px(style::kFontBody));
}

// At the largest scale and text size the main screen, the settings window and the shop's and
// the bag's pages still show every text whole and nothing over anything else; the pictures
// are kept for looking at.
TEST_F(LookTest, LargestSettingsCutAndCoverNothing) {
  // A technique in its breakthrough with long figures on the panel's rate row.
  GongfaPtr g = place_gongfa(1, 5000);
  g->tupo_xishoulv = 100;
  g->gongfa_tupo_time = 86400;
  game().player.player_curr_state = XiulianTick::kStateTupo;
  for (int size : {100, Look::kTextSizes.back()}) {
    SCOPED_TRACE(size);
    look().set_ui_scale(Look::kScales.back());
    look().set_text_size(size);
    lay_out();
    SettingsWindow* settings = settings_window();
    if (!settings) settings = open_settings();
    EXPECT_EQ(joined(cut_or_overlapping(settings)), "");
    settings->close_screen();
    settle();
    EXPECT_EQ(joined(cut_or_overlapping(current_main())), "");
    if (size != 100) {
      // As the player sees them: the window's own pixels at the largest scale.
      save_snapshot(window->grab().toImage(), snapshot_dir(), QStringLiteral("access_main_largest"));
      open_settings();
      save_snapshot(window->grab().toImage(), snapshot_dir(), QStringLiteral("access_settings_largest"));
      settings_window()->close_screen();
    }
  }
  // The shop's and the bag's pages too, at the largest text size (the cards there have sizes
  // of their own).
  t.confirm_clock();
  MainScreen* m = current_main();
  for (const bool shop : {true, false}) {
    if (shop)
      m->open_shop();
    else
      m->open_bag();
    auto* s = qobject_cast<TabbedScreen*>(m->work_panel()->screen());
    ASSERT_NE(s, nullptr);
    for (const QString& tab : s->tab_labels()) {
      SCOPED_TRACE((shop ? "shop " : "bag ") + tab.toStdString());
      click(s->tab_button(tab));
      lay_out();
      EXPECT_EQ(joined(cut_or_overlapping(s)), "");
    }
  }
}

}  // namespace
}  // namespace lingfu::testing
