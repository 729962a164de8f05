#include "ui/clocked_animation.h"
#include "ui/main/info_panel.h"

#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>

#include "main_fixture.h"
#include "ui/widgets/gongfa_card.h"

namespace lingfu::testing {
namespace {

using InfoPanelTest = MainFixture;

QRect in_panel(QWidget* w, InfoPanel* panel) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); }

// The sheet is as tall as its card needs, centred on the screen, and keeps holding the card
// as the card flips to its battle text.
TEST_F(InfoPanelTest, SheetFitsItsCardInTheMiddleOfTheScreen) {
  InfoPanel* panel = window->shell().info_panel();
  game().bus.show_book_info(place_gongfa(1, 10));
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kOpenMs + ClockedAnimation::kStepMs));
  ASSERT_TRUE(!panel->card_area()->findChildren<GongfaCard*>().isEmpty());
  GongfaCard* card = panel->card_area()->findChildren<GongfaCard*>().first();

  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    QCoreApplication::processEvents();
    const QRect sheet = in_panel(panel->sheet(), panel);
    const QRect c = in_panel(card, panel);
    EXPECT_TRUE(sheet.contains(c)) << sheet.height() << " " << c.height();
    EXPECT_LE(sheet.height(), std::max(c.height(), InfoPanel::kEmptyCardHeight) + InfoPanel::kTopMargin +
                                  InfoPanel::kBottomMargin);
    EXPECT_NEAR(sheet.center().x(), panel->rect().center().x(), 1);
    EXPECT_NEAR(sheet.center().y(), panel->rect().center().y(), 1);
    const QRect close = in_panel(panel->close_button(), panel);
    EXPECT_TRUE(sheet.contains(close));
    EXPECT_FALSE(close.intersects(c));
    for (int i = 0; i < 3; ++i) main->on_second();
  }
  EXPECT_FALSE(card->shows_battle_text());  // back on the rates after two flips
}

}  // namespace
}  // namespace lingfu::testing
