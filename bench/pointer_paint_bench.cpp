// From a real pointer event to its stroke on the screen, at a 900-wide window on the crafting
// paper, with the clouds drifting as they do. Goal: p99 under 4 ms over 1,000 events.
//
// The events are real: XTest moves the pointer through the X server with the left button held,
// 125 a second as a mouse sends them. Each is timed from its request to the moment the paint it
// caused has been flushed and the X server has answered a round trip on the game's connection
// (so the picture is in the window). Needs an X server: scripts/paint-bench runs it in Xvfb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"
#include "support/fakes.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/screen_context.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "window_bench.h"
// Last: Xlib's macros (Bool, None, Status...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

namespace {

using namespace lingfu;

// Counts the window's paints, and keeps when the latest pointer move reached the window.
struct Paints : QObject {
  int count = 0;
  QElapsedTimer clock;
  qint64 moved_ns = -1;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    if (e->type() == QEvent::MouseMove && moved_ns < 0) moved_ns = clock.nsecsElapsed();
    return false;
  }
};

xcb_connection_t* game_connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Until the X server has handled everything the game sent before.
void round_trip(xcb_connection_t* c) { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

void BM_RealPointerToPaint(benchmark::State& state) {
  xcb_connection_t* game_x = game_connection();
  Display* dpy = game_x ? XOpenDisplay(nullptr) : nullptr;
  int ev = 0, err = 0, major = 0, minor = 0;
  if (!dpy || !XTestQueryExtension(dpy, &ev, &err, &major, &minor)) {
    state.SkipWithError("needs an X server with XTest (QT_QPA_PLATFORM=xcb; scripts/paint-bench)");
    return;
  }
  const int events = 1000;
  for (auto _ : state) {
    testing::TestGame t;
    t.confirm_clock();
    Game& g = *t.game;
    g.bag.zhiju_pen["l1"] = {100000000};
    (*g.bag.zhiju_for_level(1))["paper"] = 50;
    (*g.bag.zhiju_for_level(1))["jin"] = 100000000;
    style::load_game_font();
    GameWindow window(g);
    // Real time drives the game's clock, as in the game: the strip slides, the labels follow.
    window.stage()->drive(g.game_clock);
    window.resize(900, 1920);
    window.move(0, 0);
    MainScreen* main = window.shell().show_main_screen();
    auto* zhifu = new ZhifuScreen(services_of(g));
    main->open_on_top(zhifu);
    main->hide();
    zhifu->press_right();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
      state.SkipWithError("the window was never shown");
      return;
    }
    for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(g.bag.zhiju_stock(1))) {
      if (r.is_pen()) g.global.set_select_pen_name(r.data_name, r);
      if (r.ye_name == QStringLiteral("金")) g.global.set_select_ink_name(r.data_name, color_tool::get_attr_color(r.ye_name), r);
    }
    for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(g.bag.zhiju_stock(1)))
      if (r.is_paper()) g.global.set_select_paper_name(r.data_name, r);
    QElapsedTimer clock;
    clock.start();
    while (zhifu->strip()->x() != zhifu->strip_offset() || clock.elapsed() < 1500)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    DrawCanvas& canvas = zhifu->draw()->canvas();
    QWidget* paper = zhifu->draw()->paper_view();
    // The i-th point of a zigzag on the paper, on the screen.
    auto at = [&](int i) {
      const QPointF local(100 + (i * 7 % 1000), 200 + (i / 140 % 1500) + (i % 2) * 8);
      return window.viewport()->mapToGlobal(
          window.mapFromScene(QPointF(paper->mapTo(window.stage(), QPoint(0, 0))) + local));
    };
    Paints paints;
    paints.clock.start();
    window.viewport()->installEventFilter(&paints);
    int points = 0;
    int paints_at_point = -1;  // the window's paints when the event's first point came
    QObject::connect(&canvas, &DrawCanvas::point_added, [&](int) {
      ++points;
      if (paints_at_point < 0) paints_at_point = paints.count;
    });
    const QPoint start = at(0);
    XTestFakeMotionEvent(dpy, -1, start.x(), start.y(), 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XFlush(dpy);
    clock.restart();
    while (points == 0 && clock.elapsed() < 3000) QApplication::processEvents();
    if (points == 0) {
      state.SkipWithError("the press never reached the paper");
      return;
    }
    std::vector<double> ms, handled;  // whole, and from the event's arrival in the game
    ms.reserve(events);
    handled.reserve(events);
    QElapsedTimer pace;
    pace.start();
    for (int i = 1; i <= events; ++i) {
      // 125 events a second, the frames of the sky going on between them.
      while (pace.nsecsElapsed() < qint64(i) * 8'000'000) QApplication::processEvents();
      paints_at_point = -1;
      paints.moved_ns = -1;
      const QPoint p = at(i);
      QElapsedTimer e;
      e.start();
      XTestFakeMotionEvent(dpy, -1, p.x(), p.y(), 0);
      XFlush(dpy);
      // The paint after the point: processEvents returns once it is flushed.
      while ((paints_at_point < 0 || paints.count <= paints_at_point) && e.elapsed() < 1000)
        QApplication::processEvents();
      round_trip(game_x);
      ms.push_back(double(e.nsecsElapsed()) / 1e6);
      if (paints.moved_ns >= 0) handled.push_back(double(paints.clock.nsecsElapsed() - paints.moved_ns) / 1e6);
    }
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XFlush(dpy);
    QApplication::processEvents();
    auto pct = [](std::vector<double>& v, double p) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
    };
    state.counters["p50_ms"] = pct(ms, 0.5);
    state.counters["p90_ms"] = pct(ms, 0.9);
    state.counters["p99_ms"] = pct(ms, 0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["events"] = double(ms.size());
    // The part the game itself spends: from the move's arrival to its paint on the screen.
    state.counters["game_p50_ms"] = pct(handled, 0.5);
    state.counters["game_p99_ms"] = pct(handled, 0.99);
  }
  XCloseDisplay(dpy);
}
BENCHMARK(BM_RealPointerToPaint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
