#include <QImage>

#include "main_fixture.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/clocked_animation.h"
#include "ui/main/alert_box.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/info_panel.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

using MainScreenSnapshots = MainFixture;

// What the window shows now: drawn as its next paint draws it, the same as a fresh drawing
// (no piece of an earlier state left), and different from `before` by what the state adds.
QImage expect_shown(GameWindow& window, const QImage& before, const char* what) {
  QCoreApplication::processEvents();
  const QImage seen = painted_picture(window);
  EXPECT_EQ(compare_pictures(seen, fresh_picture(window)).pixels, 0) << what << ": stale pixels";
  if (!before.isNull())
    EXPECT_GT(compare_pictures(seen, before).pixels, seen.width() * seen.height() / 100) << what << " does not show";
  return seen;
}

// The main screen in its main states, as the player sees them; the pictures are kept for
// looking at without a display.
TEST_F(MainScreenSnapshots, MainStates) {
  QCoreApplication::processEvents();  // the layouts catch up, as before any real paint
  window->stage()->stop_frames();     // the sky moves only when the test says
  const QImage plain = expect_shown(*window, {}, "the main screen");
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
  // The alert fully in, as it stands while it holds.
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kShowMs + ClockedAnimation::kStepMs));
  ASSERT_EQ(window->shell().alert()->fade(), 1.0);
  expect_shown(*window, plain, "the alert");
  EXPECT_TRUE(snapshot(*window, "main_screen_alert"));
  window->shell().alert()->hide();

  main->open_bag();
  expect_shown(*window, plain, "the bag in the work panel");
  EXPECT_TRUE(snapshot(*window, "main_screen_work_panel"));
  main->close_work_panel();
  expect_shown(*window, {}, "the work panel closed");

  game().bus.show_book_info(place_gongfa(1, 10));
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kOpenMs + ClockedAnimation::kStepMs));
  ASSERT_FALSE(window->shell().info_panel()->card_area()->findChildren<GongfaCard*>().isEmpty());
  expect_shown(*window, plain, "the info panel");
  EXPECT_TRUE(snapshot(*window, "main_screen_info_panel"));
  window->shell().info_panel()->hide();

  // The other two skies, reached by frame count: each a picture of its own.
  QImage sky = expect_shown(*window, {}, "the first sky");
  for (int picture : {2, 3}) {
    t.random.push(picture);
    for (int i = 0; i < SkyDrift::kFramesPerPicture; ++i) main->advance_frame(1.0 / 60);
    ASSERT_EQ(main->sky().picture, picture);
    sky = expect_shown(*window, sky, "the next sky");
    EXPECT_TRUE(snapshot(*window, QStringLiteral("main_screen_sky_%1").arg(picture)));
  }
}

}  // namespace
}  // namespace lingfu::testing
