#include "ui/battle/stage_screen.h"
#include <QCoreApplication>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "ui/clocked_animation.h"
#include "main_fixture.h"
#include "support/snapshot.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/stage.h"
#include "ui/music.h"
#include "ui/main/alert_box.h"
#include "ui/shop/bag_screen.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/info_panel.h"
#include "ui/shop/shop_screen.h"
#include "ui/main/work_panel.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

using MainScreenTest = MainFixture;

QStringList files_below(const QString& dir) {
  QCoreApplication::processEvents();  // the end of the turn: its saves reach the disk
  QStringList out;
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

// Both guarded buttons count techniques less used energy and let exactly 1000 through.
TEST_F(MainScreenTest, EnergyGuardsBlockBelowThousandAndPassAtThousand) {
  place_gongfa(1, 1500);
  struct Case {
    const char* name;
    QPushButton* button;
    int64_t used;
    QString alert;
  };
  const Case cases[] = {
      {"zhifu 999", main->zhifu_button(), 501, MainScreen::kLingqiShortText},
      {"zhifu 1000", main->zhifu_button(), 500, QString()},
      {"xiantu 999", main->xiantu_button(), 501, MainScreen::kLingqiShortText},
      {"xiantu 1000", main->xiantu_button(), 500, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game().player.player_used_lingqi = c.used;
    game().bus.show_alert_info.clear();
    click(c.button);
    EXPECT_EQ(game().bus.show_alert_info, c.alert);
    auto* zhifu = window->stage()->findChild<ZhifuScreen*>();
    auto* stages = window->stage()->findChild<StageScreen*>();
    if (c.alert.isEmpty() && c.button == main->xiantu_button()) {
      // The stage screen opened on top, the main screen in view beneath it.
      ASSERT_NE(stages, nullptr);
      EXPECT_TRUE(stages->isVisible());
      EXPECT_TRUE(main->isVisible());
      click(stages->close_button());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(window->stage()->findChild<StageScreen*>(), nullptr);
    } else if (c.alert.isEmpty()) {
      // The crafting screen opened over a hidden main screen; leaving it brings that back.
      ASSERT_NE(zhifu, nullptr);
      EXPECT_TRUE(zhifu->isVisible());
      EXPECT_FALSE(main->isVisible());
      zhifu->_on_close_button_pressed();
      zhifu->on_check_paper_panel_button_clicked(true);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(window->stage()->findChild<ZhifuScreen*>(), nullptr);
    } else {
      EXPECT_EQ(zhifu, nullptr);
      EXPECT_EQ(stages, nullptr);
      EXPECT_EQ(window->shell().alert()->text(), c.alert);
      EXPECT_TRUE(window->shell().alert()->isVisible());
    }
    EXPECT_TRUE(main->isVisible());
  }
}

TEST_F(MainScreenTest, GuardsSkipEmptySlotsAndSumEveryPlacedTechnique) {
  place_gongfa(1, 400);
  place_gongfa(3, 700);  // realm 2 stays empty
  game().player.player_used_lingqi = 100;
  EXPECT_EQ(game().player.available_lingqi(), 1000);
  EXPECT_TRUE(game().player.can_open_zhifu());
  EXPECT_TRUE(game().player.can_open_xiantu());
}

TEST_F(MainScreenTest, SecondAlertReplacesTheFirstAndGoesByItself) {
  game().bus.set_alert_info_func(QStringLiteral("第一条"));
  game().bus.set_alert_info_func(QStringLiteral("第二条"));
  int visible = 0;
  for (AlertBox* a : window->stage()->findChildren<AlertBox*>()) visible += a->isVisible();
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(window->shell().alert()->text(), QStringLiteral("第二条"));
  game().game_clock.advance(std::chrono::milliseconds(AlertBox::kTotalMs - 20));
  EXPECT_TRUE(window->shell().alert()->isVisible()) << "fading out";
  game().game_clock.advance(std::chrono::milliseconds(20));
  EXPECT_FALSE(window->shell().alert()->isVisible());
}

TEST_F(MainScreenTest, InfoPanelOpensWithTheTechniqueAndClosesClearingTheRequest) {
  InfoPanel* panel = window->shell().info_panel();
  EXPECT_FALSE(panel->isVisible());
  game().bus.show_book_info(place_gongfa(1, 10));
  EXPECT_TRUE(panel->is_open());
  EXPECT_TRUE(panel->isVisible());
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kOpenMs + ClockedAnimation::kStepMs));
  ASSERT_TRUE(!panel->card_area()->findChildren<GongfaCard*>().isEmpty());
  const QList<GongfaCard*> cards = panel->card_area()->findChildren<GongfaCard*>();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->mode(), GongfaCardMode::Detail);
  EXPECT_EQ(cards[0]->gongfa(), game().bus.show_info_main);
  EXPECT_TRUE(cards[0]->isVisible());
  EXPECT_TRUE(cards[0]->detail_box()->isVisible());
  EXPECT_FALSE(cards[0]->buy_button()->isVisible());
  // The panel's card follows the three-second rhythm of the main screen's timer.
  EXPECT_FALSE(cards[0]->shows_battle_text());
  for (int i = 0; i < 3; ++i) main->on_second();
  EXPECT_TRUE(cards[0]->shows_battle_text());

  click(panel->close_button());
  EXPECT_FALSE(panel->is_open());
  EXPECT_TRUE(game().bus.show_type.isEmpty());
  EXPECT_EQ(game().bus.show_info_main, nullptr);
  game().game_clock.advance(std::chrono::milliseconds(InfoPanel::kCloseMs + ClockedAnimation::kStepMs));
  ASSERT_TRUE(!panel->isVisible());

  // Asked to open with nothing to show: it opens empty.
  emit game().bus.open_info_panel();
  EXPECT_TRUE(panel->is_open());
  QTest::qWait(InfoPanel::kOpenMs + 100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(panel->card_area()->findChildren<GongfaCard*>().isEmpty());
}

TEST_F(MainScreenTest, WorkPanelHoldsOneScreenAndHidesTheBottomBar) {
  click(main->bag_button());
  QPointer<QWidget> bag = main->work_panel()->screen();
  ASSERT_TRUE(qobject_cast<BagScreen*>(bag));
  EXPECT_TRUE(main->work_panel()->isVisible());
  EXPECT_FALSE(main->bottom_bar()->isVisible());

  click(main->shop_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(bag.isNull());
  auto* shop = qobject_cast<ShopScreen*>(main->work_panel()->screen());
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->isVisible());

  click(main->work_panel()->close_button());
  EXPECT_FALSE(main->work_panel()->isVisible());
  EXPECT_TRUE(main->bottom_bar()->isVisible());
  EXPECT_EQ(main->work_panel()->screen(), nullptr);
}

// The cultivation panel fills the cultivation area, ticks on the main screen's second and
// opens the path of cultivation, whose affinity button opens the window above everything.
TEST_F(MainScreenTest, CultivationPanelTicksOnTheSecondAndOpensThePath) {
  XiulianPanel* panel = main->xiulian_panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parentWidget(), main->cultivation_area());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->size(), main->cultivation_area()->size());
  main->second_timer().stop();
  main->on_second();
  EXPECT_EQ(panel->state_label()->text(), QStringLiteral("未开始修炼"));
  main->on_second();
  EXPECT_EQ(panel->state_label()->text(), QStringLiteral("未开始修炼."));

  click(panel->progress_button());
  auto* path = qobject_cast<xiulian_main*>(main->work_panel()->screen());
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->isVisible());
  EXPECT_FALSE(main->bottom_bar()->isVisible());

  click(path->yuansu_button());
  const QList<yuansu_main_info*> windows = window->stage()->findChildren<yuansu_main_info*>();
  ASSERT_EQ(windows.size(), 1);
  yuansu_main_info* affinity = windows[0];
  EXPECT_EQ(affinity->parentWidget(), window->stage());
  EXPECT_TRUE(affinity->isVisible());
  EXPECT_EQ(window->stage()->children().last(), affinity);  // the top layer
  QPointer<yuansu_main_info> gone(affinity);
  click(affinity->close_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(path->isVisible());
}

// Nothing under the element affinity window shows through it: its frame looks the same
// whatever lies below.
TEST_F(MainScreenTest, AffinityWindowHidesWhatLiesBelow) {
  place_gongfa(1, 1000);
  emit game().bus.show_yuansu_main_info();
  auto* affinity = window->stage()->findChild<yuansu_main_info*>();
  ASSERT_NE(affinity, nullptr);
  QCoreApplication::processEvents();
  const QRect inside = yuansu_main_info::kFrameRect.adjusted(60, 60, -60, -60);  // within the rounded rim
  const QImage before = window->render_game_pixels().copy(inside);
  auto* below = new QWidget(window->stage());
  below->setAttribute(Qt::WA_StyledBackground);
  below->setStyleSheet(QStringLiteral("background: #ff00ff;"));
  below->setGeometry(yuansu_main_info::kFrameRect);
  below->show();
  below->stackUnder(affinity);
  QCoreApplication::processEvents();
  // What showed through would change nearly every pixel; two renders of the same window differ
  // only in a few antialiased pixels of a title.
  const QImage after = window->render_game_pixels().copy(inside);
  int through = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QRgb p = after.pixel(x, y), q = before.pixel(x, y);
      if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 6)
        ++through;
    }
  }
  EXPECT_LT(through, after.width() * after.height() / 1000);
}

TEST_F(MainScreenTest, TimerHandlerRunsTheMainTickAndTheRecheck) {
  EXPECT_TRUE(main->second_timer().isActive());
  EXPECT_EQ(main->second_timer().interval(), 1000);
  EXPECT_EQ(t.time.requests, 1);  // sent on opening
  QSignalSpy changed(&game().bus, &SignalBus::time_changed);
  QSignalSpy seconds(main, &MainScreen::second_passed);
  t.confirm_clock();
  for (int i = 1; i <= 30; ++i) {
    main->on_second();
    EXPECT_EQ(changed.count(), i / 3) << "after tick " << i;
    if (i < 30) {
      EXPECT_TRUE(game().global.check_time);
    }
  }
  EXPECT_EQ(seconds.count(), 30);
  EXPECT_FALSE(game().global.check_time);  // the re-check closed saving
  EXPECT_EQ(t.time.requests, 2);
  EXPECT_DOUBLE_EQ(*game().global.last_save_time, t.clock.now_unix());
}

TEST_F(MainScreenTest, WithoutNetworkItRunsUnsavedUntilAnAnswerComes) {
  EXPECT_TRUE(window->shell().music()->playing());
  for (int i = 0; i < 30; ++i) main->on_second();
  game().bus.set_alert_info_func(QStringLiteral("测试"));
  t.time.answer(QByteArray());  // a failed request answers empty
  EXPECT_FALSE(game().global.has_load_game);
  EXPECT_TRUE(files_below(t.dir).isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(w->isVisible() && qobject_cast<QMessageBox*>(w));
  }

  // The answer to a later re-check confirms the clock and loads; the next one saves.
  t.time.answer_ms(int64_t(t.clock.now_unix() * 1000));
  EXPECT_TRUE(game().global.has_load_game);
  EXPECT_TRUE(game().global.check_time);
  for (int i = 0; i < 30; ++i) main->on_second();
  EXPECT_EQ(t.time.requests, 3);
  t.time.answer_ms(int64_t(t.clock.now_unix() * 1000));
  EXPECT_TRUE(files_below(t.dir).join(' ').contains(QStringLiteral("auto_load_gs/global")));
}

// While the clock is unconfirmed the main screen says so beside its title, and only there: no
// dialog, nothing in the way of a press.
TEST_F(MainScreenTest, ClockStatusShowsWhileTheClockIsUnconfirmed) {
  main->second_timer().stop();
  QLabel* status = main->clock_status_label();
  const auto shows = [&](const QString& text) {
    QCoreApplication::processEvents();
    return status->isVisible() && status->text() == text;
  };
  EXPECT_TRUE(shows(QStringLiteral("正在校验时间…")));
  EXPECT_TRUE(status->testAttribute(Qt::WA_TransparentForMouseEvents));
  QCoreApplication::processEvents();
  EXPECT_TRUE(snapshot(*window, "main_screen_clock_unconfirmed"));
  for (int i = 0; i < ClockStatus::kWaitSeconds - 1; ++i) main->on_second();
  EXPECT_TRUE(shows(QStringLiteral("正在校验时间…")));
  main->on_second();  // no answer in time
  EXPECT_TRUE(shows(QStringLiteral("未联网：进度暂不保存")));
  EXPECT_TRUE(snapshot(*window, "main_screen_clock_unsaved"));

  // A late answer still confirms; the status goes.
  t.time.answer_ms(int64_t(t.clock.now_unix() * 1000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(status->isVisible());

  // The thirtieth tick's re-check does not flash it; an answer that does not come, or one that
  // fails the window (a clock off by a minute), brings it back.
  for (int i = ClockStatus::kWaitSeconds; i < 30; ++i) main->on_second();
  ASSERT_EQ(t.time.requests, 2);
  for (int i = 0; i < ClockStatus::kWaitSeconds - 1; ++i) main->on_second();
  QCoreApplication::processEvents();
  EXPECT_FALSE(status->isVisible());
  t.time.answer_ms(int64_t((t.clock.now_unix() - 60) * 1000));
  EXPECT_TRUE(shows(QStringLiteral("未联网：进度暂不保存")));
  t.time.answer_ms(int64_t(t.clock.now_unix() * 1000));
  QCoreApplication::processEvents();
  EXPECT_FALSE(status->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainScreenTest, MusicFollowsTheSwitch) {
  EXPECT_TRUE(window->shell().music()->playing());
  game().global.change_music_state();
  EXPECT_FALSE(window->shell().music()->playing());
  game().global.change_music_state();
  EXPECT_TRUE(window->shell().music()->playing());
}

// The real player, once: it opens, loops, stops and is torn down without a sound device.
TEST(MusicPlayerTest, PlaysAndStopsWithARealPipeline) {
  const QByteArray wav = make_music_wav();
  ASSERT_GT(wav.size(), 44);
  EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
  EXPECT_EQ(wav.mid(8, 4), QByteArray("WAVE"));
  qunsetenv("LINGFU_SILENT");
  auto player = std::make_unique<MusicPlayer>();
  qputenv("LINGFU_SILENT", "1");
  player->set_playing(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(player->playing());
  player->set_playing(false);
  EXPECT_FALSE(player->playing());
  player->set_playing(true);
  player.reset();
}

TEST_F(MainScreenTest, SkyDriftsLeftAndRedrawsItsPictureEvery3500Frames) {
  t.random.push(3);
  const double start = main->sky().offset;
  for (int i = 0; i < 3499; ++i) main->advance_frame(1.0 / 3499);
  EXPECT_NEAR(main->sky().offset - start, SkyDrift::kSpeed, 1e-6);
  EXPECT_EQ(main->sky().picture, 1);
  EXPECT_TRUE(t.random.asked.empty());
  main->advance_frame(0);
  EXPECT_EQ(main->sky().frame_counter, 0);
  EXPECT_EQ(main->sky().picture, 3);
  ASSERT_EQ(t.random.asked.size(), 1u);
  EXPECT_EQ(t.random.asked[0], std::make_pair(int64_t(1), int64_t(3)));
}

}  // namespace
}  // namespace lingfu::testing
