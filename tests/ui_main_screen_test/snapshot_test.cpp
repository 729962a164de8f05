#include "ui/clocked_animation.h"
#include "support/snapshot.h"

#include <QImage>

#include "main_fixture.h"
#include "ui/main/alert_box.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/info_panel.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

using MainScreenSnapshots = MainFixture;

// Pictures of the main screen in its main states, for looking at without a display.
TEST_F(MainScreenSnapshots, MainStates) {
  QCoreApplication::processEvents();  // the layouts catch up, as before any real paint
  EXPECT_TRUE(snapshot(*window, "main_screen"));
  // What the player sees: the window at its default size and at twice that, drawn through
  // the view's own scaling, so text sharpness shows as it is on a screen.
  for (const QSize size : {window->size(), window->size() * 2}) {
    window->resize(size);
    QCoreApplication::processEvents();
    const QImage seen = window->grab().toImage();
    EXPECT_EQ(seen.size(), size);
    EXPECT_TRUE(
        save_snapshot(seen, snapshot_dir(), QStringLiteral("main_screen_window_%1").arg(size.width())));
  }

  main->open_zhifu();
  window->shell().alert()->set_fade(1.0);  // the alert fully in, as it stands between its animations
  EXPECT_TRUE(snapshot(*window, "main_screen_alert"));
  window->shell().alert()->hide();

  main->open_bag();
  QCoreApplication::processEvents();
  EXPECT_TRUE(snapshot(*window, "main_screen_work_panel"));
  main->close_work_panel();

  game().bus.show_book_info(place_gongfa(1, 10));
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kOpenMs + ClockedAnimation::kStepMs));
  ASSERT_FALSE(window->shell().info_panel()->card_area()->findChildren<GongfaCard*>().isEmpty());
  EXPECT_TRUE(snapshot(*window, "main_screen_info_panel"));
  window->shell().info_panel()->hide();

  // The other two skies, reached by frame count.
  for (int picture : {2, 3}) {
    t.random.push(picture);
    for (int i = 0; i < SkyDrift::kFramesPerPicture; ++i) main->advance_frame(1.0 / 60);
    ASSERT_EQ(main->sky().picture, picture);
    EXPECT_TRUE(snapshot(*window, QStringLiteral("main_screen_sky_%1").arg(picture)));
  }
}

}  // namespace
}  // namespace lingfu::testing
