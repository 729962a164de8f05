// Reduced motion: set in the settings window, the skies of the main and the crafting screen
// stand still, the frame clock asks for no frame while nothing happens, and the alert shows
// without fading; off again, everything moves as before.
#include <QPointer>
#include <QPushButton>

#include "access_fixture.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/clocked_animation.h"
#include "ui/main/alert_box.h"
#include "ui/main/info_panel.h"
#include "ui/sky.h"

namespace lingfu::testing {
namespace {

// Counts the paints the window's viewport is given.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct MotionTest : AccessFixture {
  // `wakes` wake-ups of the frame clock with the events they cause handled; the frames they
  // delivered.
  int idle_frames(int wakes) {
    int frames = 0;
    // The count itself needs no frames.
    Stage* stage = window->stage();
    auto c = QObject::connect(stage, &Stage::frame, [&](double) {
      ++frames;
      stage->frames_not_needed(Stage::kUntilWoken);
    });
    for (int i = 0; i < wakes; ++i) {
      window->stage()->on_frame_timer();
      QCoreApplication::processEvents();
    }
    QObject::disconnect(c);
    return frames;
  }
  void key_escape() { key(Qt::Key_Escape); }
  void set_reduced_motion_by_click(bool on) {
    SettingsWindow* s = open_settings();
    ASSERT_NE(s, nullptr);
    QPushButton* b = s->access_section()->motion_button();
    EXPECT_EQ(b->text(), on ? QStringLiteral("开启") : QStringLiteral("关闭"));
    click(b);
    EXPECT_EQ(look().reduced_motion(), on);
    click(s->close_button());
    settle();
  }
};

TEST_F(MotionTest, StillSkiesAskForNoFrameWhileIdle) {
  place_gongfa(1, 5000);
  set_reduced_motion_by_click(true);
  EXPECT_EQ(SettingsFile(settings_path()).value(Look::kStillKey), QStringLiteral("true"));
  idle_frames(2);  // the frame in which every sky says it needs none
  ASSERT_TRUE(window->stage()->frames_idle());
  const double offset = current_main()->sky().offset;
  PaintCounter painted;
  window->viewport()->installEventFilter(&painted);
  EXPECT_EQ(idle_frames(200), 0);
  EXPECT_EQ(painted.paints, 0) << "the window was drawn while nothing moved";
  EXPECT_EQ(current_main()->sky().offset, offset);

  // The alert stands fully shown from its first moment and still goes after its time.
  game().bus.set_alert_info_func(QStringLiteral("灵气不足"));
  settle();
  AlertBox* alert = window->shell().alert();
  ASSERT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->fade(), 1.0);
  const QPoint rest = alert->pos();
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kShowMs / 2));
  EXPECT_EQ(alert->fade(), 1.0);
  EXPECT_EQ(alert->pos(), rest);
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kTotalMs));
  EXPECT_FALSE(alert->isVisible());

  // The info panel is open at its first step of the clock, without its swing.
  emit game().bus.open_info_panel();
  game().game_clock.advance(std::chrono::milliseconds(ClockedAnimation::kStepMs));
  EXPECT_EQ(window->shell().info_panel()->openness(), 1.0);
  key_escape();
  game().game_clock.advance(std::chrono::milliseconds(ClockedAnimation::kStepMs));
  settle();
  EXPECT_FALSE(window->shell().info_panel()->isVisible());

  // The crafting screen's clouds stay where they are too.
  click(current_main()->zhifu_button());
  settle();
  QPointer<ZhifuScreen> zhifu = window->stage()->findChild<ZhifuScreen*>();
  ASSERT_TRUE(zhifu);
  idle_frames(2);
  const double clouds = zhifu->sky().offset;
  EXPECT_EQ(idle_frames(100), 0);
  EXPECT_EQ(zhifu->sky().offset, clouds);
  EXPECT_TRUE(window->stage()->frames_idle());
  // Its panes change without sliding.
  const int from = zhifu->strip_offset();
  zhifu->press_right();
  ASSERT_NE(zhifu->strip_offset(), from);
  game().game_clock.advance(std::chrono::milliseconds(ClockedAnimation::kStepMs));
  EXPECT_EQ(zhifu->strip()->pos().x(), zhifu->strip_offset());
}

TEST_F(MotionTest, OffAgainTheSkyDriftsAndTheAlertFades) {
  look().set_reduced_motion(true);
  idle_frames(2);
  ASSERT_TRUE(window->stage()->frames_idle());
  set_reduced_motion_by_click(false);
  EXPECT_FALSE(window->stage()->frames_idle());
  const double offset = current_main()->sky().offset;
  EXPECT_GT(idle_frames(20), 0);
  EXPECT_GT(current_main()->sky().offset, offset);
  game().bus.set_alert_info_func(QStringLiteral("灵气不足"));
  settle();
  EXPECT_LT(window->shell().alert()->fade(), 1.0);
}

}  // namespace
}  // namespace lingfu::testing
