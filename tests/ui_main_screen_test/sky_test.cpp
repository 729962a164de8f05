#include "ui/sky.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QScreen>

#include "main_fixture.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/music.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "ui/main/work_panel.h"

namespace lingfu::testing {
namespace {

// Counts the window's paints and keeps what they covered.
struct PaintCounter : QObject {
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
};

struct SkyTest : MainFixture {
  SkyTest() {
    window->stage()->stop_frames();
    main->second_timer().stop();
    QCoreApplication::processEvents();
    window->viewport()->installEventFilter(&counter);
  }
  // One second of frames at 60 a second, each followed by what the event loop does with it:
  // the window's paints and the steps it pushed itself.
  int paints_in_one_second() {
    counter.paints = 0;
    const qint64 pushed = window->pushed().steps;
    for (int i = 0; i < 60; ++i) {
      main->advance_frame(1.0 / 60);
      QCoreApplication::processEvents();
    }
    return counter.paints + int(window->pushed().steps - pushed);
  }
  PaintCounter counter;
};

TEST_F(SkyTest, WindowIsDrawnAgainOnlyWhenTheDriftMovesAWholeStep) {
  // 50 game pixels a second: 15 device pixels at the default window, 30 at twice its width,
  // 36 at 1080 wide. The sky steps about 15 times a second: one pixel a step at the default
  // window, two at the larger ones, so the drift keeps its speed on fewer frames.
  struct Case {
    QSize size;
    int step, paints;
  };
  for (const Case& c : {Case{GameWindow::kDefaultSize, 1, 15}, Case{GameWindow::kDefaultSize * 2, 2, 15},
                        Case{QSize(1080, 2304), 2, 18}}) {
    SCOPED_TRACE(c.size.width());
    window->resize(c.size);
    window->viewport()->repaint();
    EXPECT_EQ(SkyItem::step_pixels(window->transform().m11()), c.step);
    const int paints = paints_in_one_second();
    EXPECT_GE(paints, c.paints - 1);
    EXPECT_LE(paints, c.paints + 1);
  }
}

TEST_F(SkyTest, KnowsHowManyFramesPassBeforeItMoves) {
  SkyItem* sky = main->sky_item();
  ASSERT_TRUE(sky);
  window->set_pushes_sky(false);  // each step waits for a paint
  window->viewport()->repaint();
  EXPECT_FALSE(sky->moved_since_paint());
  for (int round = 0; round < 20; ++round) {
    const int n = sky->frames_until_moved(1.0 / 60);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 5);  // a device pixel takes four frames at the default window
    for (int i = 1; i < n; ++i) {
      main->advance_frame(1.0 / 60);
      ASSERT_FALSE(sky->moved_since_paint()) << round << " " << i;
    }
    // The step lands on the n-th frame, or one later when the summed frame times round short.
    main->advance_frame(1.0 / 60);
    if (!sky->moved_since_paint()) main->advance_frame(1.0 / 60);
    ASSERT_TRUE(sky->moved_since_paint()) << round;
    window->viewport()->repaint();
  }
  // A new picture is always drawn, whatever the drift.
  t.random.push(2);
  while (main->sky().frame_counter != 0) main->advance_frame(0);
  EXPECT_TRUE(sky->moved_since_paint());
}

TEST_F(SkyTest, ADriftDrawsOnlyWhatChangesAndLeavesNothingStale) {
  // Painted by the scene, and pushed by the window itself; the second size with the shop open:
  // its sheet is opaque, and nothing behind it is drawn.
  struct Case {
    bool push;
    QSize size;
  };
  for (const Case& c : {Case{false, GameWindow::kDefaultSize}, Case{true, GameWindow::kDefaultSize},
                        Case{false, GameWindow::kDefaultSize * 2}, Case{true, GameWindow::kDefaultSize * 2}}) {
    const QSize size = c.size;
    SCOPED_TRACE(::testing::Message() << size.width() << (c.push ? " pushed" : " painted"));
    const bool shop = size != GameWindow::kDefaultSize;
    if (shop && !main->work_panel()->isVisible()) main->open_shop();
    window->set_pushes_sky(c.push);
    window->resize(size);
    QCoreApplication::processEvents();
    window->viewport()->repaint();
    SkyItem* sky = main->sky_item();
    ASSERT_GT(sky->drift_edges().pixels, 0);
    ASSERT_EQ(main->work_panel()->isVisible(), shop);
    // Less the rounded corners and a pixel of the edge.
    const QRect sheet = main->work_panel()->geometry().adjusted(style::kPanelRadius, style::kPanelRadius,
                                                                -style::kPanelRadius, -style::kPanelRadius);
    const QRect panel =
        shop ? window->mapFromScene(QRectF(sheet)).boundingRect().adjusted(2, 2, -2, -2) : QRect();
    // (A fresh picture has the whole window drawn again at the next paint: that one is not counted.)
    QImage before = fresh_picture(*window);
    QCoreApplication::processEvents();
    qint64 sent = 0, changed = 0;
    for (int step = 0; step < 20; ++step) {
      counter.painted = QRegion();
      counter.paints = 0;
      const GameWindow::Pushed was = window->pushed();
      while (!sky->moved_since_paint() && window->pushed().steps == was.steps) main->advance_frame(1.0 / 60);
      main->advance_frame(0);
      QCoreApplication::processEvents();
      const GameWindow::Pushed& now = window->pushed();
      if (c.push) {
        // No paint at all: the window drew the changed runs and sent their bands.
        ASSERT_EQ(now.steps, was.steps + 1) << step;
        EXPECT_EQ(counter.paints, 0) << step;
        EXPECT_GT(now.drawn, was.drawn) << step;
        EXPECT_LE(now.drawn - was.drawn, now.pixels - was.pixels) << step;
        if (shop) EXPECT_FALSE(now.last.intersects(panel)) << step;
        sent += now.pixels - was.pixels;
      } else {
        ASSERT_FALSE(counter.painted.isEmpty()) << step;
        EXPECT_EQ(counter.paints, 1) << step;
        EXPECT_EQ(now.steps, was.steps) << step;
        EXPECT_LE(counter.painted.rectCount(), GameWindow::kMaxPieces) << step;
        if (shop) EXPECT_FALSE(counter.painted.intersects(panel)) << step;
        for (const QRect& r : counter.painted) sent += qint64(r.width()) * r.height();
      }
      const QImage after = fresh_picture(*window);
      changed += compare_pictures(before, after, 0).pixels;
      if (c.push) {
        // What the window shows after each step, against a drawing of the whole window anew.
        const QImage seen = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        const PictureDiff d = compare_pictures(seen.copy(window->viewport()->geometry()), after);
        if (d.pixels > 0) save_snapshot(d.marks, snapshot_dir(), QStringLiteral("sky_push_%1_diff").arg(size.width()));
        ASSERT_EQ(d.pixels, 0) << "step " << step << ": stale pixels in (" << d.where.x() << "," << d.where.y() << " "
                               << d.where.width() << "x" << d.where.height() << ")";
      }
      before = after;
      QCoreApplication::processEvents();
    }
    // The edges of clouds and peaks, in a few dozen rectangles: under a third of the window
    // (whole bands of rows took two thirds).
    EXPECT_GT(changed, 0);
    EXPECT_GE(sent, changed);
    const qint64 window_area = qint64(size.width()) * size.height();
    EXPECT_LT(sent, 20 * window_area / 3) << sent / 20 << " a step";
    // What the window holds after the drift, against a drawing of the whole window anew.
    const QImage seen = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    const PictureDiff d = compare_pictures(seen.copy(window->viewport()->geometry()), fresh_picture(*window));
    if (d.pixels > 0) save_snapshot(d.marks, snapshot_dir(), QStringLiteral("sky_drift_%1_diff").arg(size.width()));
    EXPECT_EQ(d.pixels, 0) << "stale pixels in (" << d.where.x() << "," << d.where.y() << " " << d.where.width()
                           << "x" << d.where.height() << ")";
  }
}

TEST_F(SkyTest, ALongDriftAcrossTheTileAndAPictureChangeLeavesNothingStale) {
  // Steps of three pixels on a tile of 1127, which is not a whole number of them; the canvas
  // sits at part of a pixel. Over half a minute of frames the tile comes round once, and the
  // picture changes.
  window->resize(1127, 2405);
  QCoreApplication::processEvents();
  window->viewport()->repaint();
  SkyItem* sky = main->sky_item();
  ASSERT_EQ(SkyItem::step_pixels(window->transform().m11()), 3);
  ASSERT_EQ(sky_picture_size(window->transform().m11()).width(), 1127);
  counter.paints = 0;
  const double tile_seconds = Stage::kGameSize.width() / SkyDrift::kSpeed;
  for (int i = 0; i < int(tile_seconds * 60) + 60; ++i) {
    if (i == 900) {
      t.random.push(2);
      while (main->sky().frame_counter != 0) main->advance_frame(0);
      ASSERT_EQ(main->sky().picture, 2);
    }
    main->advance_frame(1.0 / 60);
    QCoreApplication::processEvents();
    ASSERT_FALSE(sky->moved_since_paint()) << i;
  }
  EXPECT_GT(counter.paints, 350);
  const QImage seen = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
  const PictureDiff d = compare_pictures(seen.copy(window->viewport()->geometry()), fresh_picture(*window));
  if (d.pixels > 0) save_snapshot(d.marks, snapshot_dir(), QStringLiteral("sky_long_drift_diff"));
  EXPECT_EQ(d.pixels, 0) << "stale pixels in (" << d.where.x() << "," << d.where.y() << " " << d.where.width() << "x"
                         << d.where.height() << ")";
}

TEST_F(SkyTest, ANewPictureIsDrawnWhole) {
  window->viewport()->repaint();
  t.random.push(2);
  counter.painted = QRegion();
  while (main->sky().picture != 2) main->advance_frame(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.painted, QRegion(window->viewport()->rect()));
}

TEST_F(SkyTest, FrameClockSleepsOnlyWhenEveryHandlerLetsIt) {
  Stage* stage = window->stage();
  window->viewport()->repaint();
  stage->on_frame_timer();
  // As long as the sky takes to move a step: up to four frames at the default window.
  const int sleep = stage->frames_per_wake();
  EXPECT_EQ(sleep,
            std::min(main->sky_item()->frames_until_moved(Stage::kFrameMs / 1000.0), Stage::kMaxSleepFrames));
  EXPECT_LE(sleep, 5);
  // The frames slept through still come, and each counts towards the next picture.
  const int counted = main->sky().frame_counter;
  stage->on_frame_timer();
  EXPECT_EQ(main->sky().frame_counter, counted + sleep);

  // A handler that does not say it may sleep gets every frame again.
  int frames = 0;
  auto c = QObject::connect(stage, &Stage::frame, [&](double) { ++frames; });
  stage->on_frame_timer();
  EXPECT_EQ(stage->frames_per_wake(), 1);
  frames = 0;
  stage->on_frame_timer();
  EXPECT_EQ(frames, 1);
  QObject::disconnect(c);

  // A hidden main screen only counts frames: the clock sleeps its longest.
  main->hide();
  stage->on_frame_timer();
  EXPECT_EQ(stage->frames_per_wake(), Stage::kMaxSleepFrames);
}

// A glass pane that claims to hide the whole canvas and paints nothing: where the window's ink
// is left out behind it, what was in the picture before shows through.
struct Glass : QGraphicsItem {
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(Stage::kGameSize)); }
  QPainterPath opaqueArea() const override {
    QPainterPath p;
    p.addRect(boundingRect());
    return p;
  }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

TEST_F(SkyTest, TheWindowLeavesItsInkOutOnlyBehindAShownBackdrop) {
  window->resize(600, 960);  // the canvas 450 wide in the middle, ink bands beside it
  QCoreApplication::processEvents();
  main->sky_item()->hide();
  window->stage()->graphicsProxyWidget()->hide();
  Glass glass;
  window->stage()->scene()->addItem(&glass);
  const auto drawn = [&] {
    QImage img(window->viewport()->size(), QImage::Format_RGB32);
    img.fill(Qt::magenta);
    window->viewport()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return std::pair{img.pixelColor(300, 480), img.pixelColor(20, 480)};  // canvas, band
  };
  const QColor ink = QColor(style::kInk).toRgb();
  // Not one of the window's backdrops: inked like any other item.
  EXPECT_EQ(drawn().first, ink);
  window->add_backdrop(&glass);
  EXPECT_EQ(drawn(), std::pair(QColor(Qt::magenta), ink));
  glass.hide();
  EXPECT_EQ(drawn().first, ink);
  glass.show();
  glass.setPos(10, 0);  // no longer over the whole canvas
  EXPECT_EQ(drawn().first, ink);
  window->remove_backdrop(&glass);
}

TEST_F(SkyTest, TheSkyCoversTheCanvasWhateverElseTheSceneHolds) {
  QGraphicsScene* scene = window->stage()->scene();
  SkyItem* sky = main->sky_item();
  ASSERT_TRUE(sky);
  const QImage plain = fresh_picture(*window);
  EXPECT_TRUE(window->canvas_covered());
  // A battlefield's worth of bright items behind the sky: hidden by it, and never walked.
  std::vector<std::unique_ptr<QGraphicsRectItem>> field;
  for (int i = 0; i < 5000; ++i) {
    auto r = std::make_unique<QGraphicsRectItem>(i % 50 * 30, i / 50 * 32, 24, 24);
    r->setBrush(Qt::red);
    r->setZValue(ScreenSky::kZ - 10);
    scene->addItem(r.get());
    field.push_back(std::move(r));
  }
  EXPECT_TRUE(window->canvas_covered());
  EXPECT_EQ(compare_pictures(fresh_picture(*window), plain, 0).pixels, 0);
  sky->hide();
  EXPECT_FALSE(window->canvas_covered());
  EXPECT_GT(compare_pictures(fresh_picture(*window), plain).pixels, 0);  // the field shows
  sky->show();
  // Out of the scene it is no backdrop of the window; back in, it is one again.
  scene->removeItem(sky);
  EXPECT_FALSE(window->canvas_covered());
  scene->addItem(sky);
  EXPECT_TRUE(window->canvas_covered());
  EXPECT_EQ(compare_pictures(fresh_picture(*window), plain, 0).pixels, 0);
  // The main screen goes with its sky: the window keeps nothing of it.
  window->shell().show_base(new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window->canvas_covered());
  main = nullptr;
}

}  // namespace
}  // namespace lingfu::testing

namespace lingfu::testing {
namespace {

// What a window shows depends on the frames handed to it, not on how long it stood in the event
// loop: one window waits a while before its frames, the other none, and after the same frames
// both show the same sky, drifted alike.
TEST(HandedFramesTest, TwoWindowsGivenTheSameFramesShowTheSamePicture) {
  style::load_game_font();
  TestGame ta, tb;
  GameWindow a(*ta.game), b(*tb.game);
  MainScreen* main_a = a.shell().show_main_screen();
  MainScreen* main_b = b.shell().show_main_screen();
  a.show();
  QTest::qWait(200);  // a frame clock reading real time drifts this sky some 10 game pixels
  b.show();
  QCoreApplication::processEvents();
  const double start = main_a->sky().offset;
  for (int i = 0; i < 30; ++i) {
    a.stage()->on_frame_timer();
    b.stage()->on_frame_timer();
  }
  EXPECT_NE(main_a->sky().offset, start) << "the sky did not drift";
  EXPECT_EQ(main_a->sky().offset, main_b->sky().offset);
  EXPECT_EQ(main_a->sky().frame_counter, main_b->sky().frame_counter);
  const PictureDiff d = compare_pictures(fresh_picture(a), fresh_picture(b), 0);
  if (d.pixels > 0) save_snapshot(d.marks, snapshot_dir(), QStringLiteral("handed_frames_diff"));
  EXPECT_EQ(d.pixels, 0) << "in (" << d.where.x() << "," << d.where.y() << " " << d.where.width() << "x"
                         << d.where.height() << ")";
}

// The window is drawn before the sound device opens: the player sees the game first.
TEST(FirstFrameTest, MusicOpensItsDeviceOnlyAfterTheFirstFrameIsShown) {
  style::load_game_font();
  TestGame t;
  GameWindow window(*t.game);
  MusicPlayer* music = window.shell().music();
  EXPECT_TRUE(music->playing());  // the switch is on from the start
  EXPECT_TRUE(music->device_held());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.viewport()->repaint();
  EXPECT_TRUE(music->device_held());  // not within the frame itself
  QCoreApplication::processEvents();
  EXPECT_FALSE(music->device_held());
  EXPECT_TRUE(music->playing());
}

}  // namespace
}  // namespace lingfu::testing
