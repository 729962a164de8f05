// What an idle window costs and pushes to the screen, on the main screen, the shop and the
// crafting screen at 450, 900 and 1080 wide. Goals (under Xvfb with a window manager, game and
// X server together): under 3 % of a core each; pixels pushed at most 2x pixels changed.
//
// Counters: pushed/s and changed/s come from frames stepped by hand: the area of every paint
// the window gets, against the pixels that differ between fresh pictures of the window before
// and after each frame; rects is the rectangles a frame pushes. cpu and x come from the real
// frame clock left running (LINGFU_IDLE_SECONDS, default 10): the share of a core this process
// and the X server (its pid in LINGFU_X_PID) used, and the resident memory before and after
// that while (run it for minutes to see the pictures come and go). LINGFU_FIELD_ITEMS=n puts n
// small scene items between the sky and the stage first, as a battlefield would (what they cost
// each paint). Steps the window pushes itself (GameWindow::push_sky) count as pushed like paints;
// LINGFU_PAINT_ONLY=1 turns that off, for the paint it saves. scripts/paint-bench runs it in Xvfb.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <memory>

#include "support/fakes.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/screen_context.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "window_bench.h"

namespace {

using namespace lingfu;

enum class Screen { Main, Shop, Crafting };

struct PaintArea : QObject {
  qint64 pixels = 0;
  qint64 rects = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += qint64(r.width()) * r.height();
      rects += static_cast<QPaintEvent*>(e)->region().rectCount();
    }
    return false;
  }
};

// This process's resident set, in MB.
double rss_mb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// User and system time of another process, in seconds (0 when it cannot be read).
double cpu_seconds_of(const QByteArray& pid) {
  if (pid.isEmpty()) return 0;
  QFile f("/proc/" + pid + "/stat");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Idle {
  Idle(Screen screen, int width) {
    style::load_game_font();
    t.confirm_clock();
    Game& g = *t.game;
    window = std::make_unique<GameWindow>(g);
    // Real time drives the game's clock, as in the game (the second, the crafting strip).
    window->stage()->drive(g.game_clock);
    window->resize(width, width * Stage::kGameSize.height() / Stage::kGameSize.width());
    main = window->shell().show_main_screen();
    t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
    if (screen == Screen::Shop) main->open_shop();
    if (screen == Screen::Crafting) {
      auto* zhifu = new ZhifuScreen(services_of(g));
      main->open_on_top(zhifu);
      main->hide();
      zhifu->press_right();
    }
    for (int i = 0; i < qEnvironmentVariableIntValue("LINGFU_FIELD_ITEMS"); ++i) {
      auto* item = new QGraphicsRectItem(i % 60 * 25, 400 + i / 60 % 100 * 25, 12, 12);
      item->setBrush(QColor(200, 60, 40));
      item->setZValue(-50);
      window->stage()->scene()->addItem(item);  // the scene owns it
    }
    window->set_pushes_sky(!qEnvironmentVariableIsSet("LINGFU_PAINT_ONLY"));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the window was never shown");
    settle(1500);
    window->viewport()->installEventFilter(&area);
  }
  static void settle(int ms) {
    QElapsedTimer e;
    e.start();
    while (e.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QImage picture() { return window->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  PaintArea area;
};

qint64 differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return qint64(a.width()) * a.height();
  qint64 n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += p[x] != q[x];
  }
  return n;
}

void BM_Idle(benchmark::State& state) {
  const auto screen = static_cast<Screen>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // as the game sets it (app/main.cpp)
  for (auto _ : state) {
    Idle idle(screen, width);
    Stage* stage = idle.window->stage();
    // Frames by hand: what each pushes against what it changes.
    stage->stop_frames();
    idle.main->second_timer().stop();
    const int frames = 240;
    QImage before = idle.picture();
    qint64 changed = 0, pushed = 0, rects = 0;
    const GameWindow::Pushed by_window = idle.window->pushed();
    for (int i = 0; i < frames; ++i) {
      stage->step_frame(1.0 / 60);
      idle.area.pixels = idle.area.rects = 0;
      QApplication::processEvents();
      pushed += idle.area.pixels;
      rects += idle.area.rects;
      QImage after = idle.picture();
      changed += differing(before, after);
      before = std::move(after);
    }
    const GameWindow::Pushed now = idle.window->pushed();
    pushed += now.pixels - by_window.pixels;
    rects += now.rects - by_window.rects;
    const double pushed_steps = double(now.steps - by_window.steps);
    // The real clock, left alone.
    idle.main->second_timer().start();
    stage->start_frames();
    const double secs = qEnvironmentVariableIntValue("LINGFU_IDLE_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("LINGFU_IDLE_SECONDS")
                            : 10.0;
    const QByteArray xpid = qgetenv("LINGFU_X_PID");
    idle.area.pixels = idle.area.rects = 0;
    const qint64 live_by_window = idle.window->pushed().pixels;
    const double rss0 = rss_mb();
    const double c0 = cpu_seconds(), x0 = cpu_seconds_of(xpid);
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(secs * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = wall.elapsed() / 1000.0;
    state.counters["cpu%"] = 100 * (cpu_seconds() - c0) / elapsed;
    state.counters["x%"] = 100 * (cpu_seconds_of(xpid) - x0) / elapsed;
    // Memory before and after the idle while: flat however many pictures came and went.
    state.counters["rss_start_mb"] = rss0;
    state.counters["rss_end_mb"] = rss_mb();
    state.counters["live_pushed/s"] = double(idle.area.pixels + idle.window->pushed().pixels - live_by_window) / elapsed;
    state.counters["window_steps"] = pushed_steps;
    state.counters["drawn/step"] = pushed_steps > 0 ? double(now.drawn - by_window.drawn) / pushed_steps : 0;
    // 60 frames a second of frame time.
    state.counters["pushed/s"] = double(pushed) * 60 / frames;
    state.counters["changed/s"] = double(changed) * 60 / frames;
    state.counters["ratio"] = changed > 0 ? double(pushed) / double(changed) : 0;
    state.counters["rects/frame"] = double(rects) / frames;
  }
}
BENCHMARK(BM_Idle)
    ->ArgsProduct({{int(Screen::Main), int(Screen::Shop), int(Screen::Crafting)}, {450, 900, 1080}})
    ->ArgNames({"screen", "width"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
