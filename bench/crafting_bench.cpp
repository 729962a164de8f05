// The crafting screen's hot paths. Goals: our Lanczos stamp at least 100 000 a second and
// within 2x of Qt's smooth scaling with the same blend; a pointer event to its stroke painted
// under 4 ms at a 900-wide window; infusion cost per point flat from 1 000 to 10 000 points.
// Also measured: a frame in which only the clouds drift, drawing a cloud set's pictures, and
// writing and reading a talisman's picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "core/crafting/brush_stamp.h"
#include "core/crafting/draw_canvas.h"
#include "core/data/fuzhuan_store.h"
#include "core/data/zhiju_data.h"
#include "core/game.h"
#include "core/tools/color_tool.h"
#include "support/fakes.h"
#include "ui/crafting/cloud_sky.h"
#include "ui/crafting/draw_pane.h"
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

QImage fresh_paper() {
  QImage paper(DrawCanvas::kPaperWidth, DrawCanvas::kPaperHeight, QImage::Format_ARGB32_Premultiplied);
  paper.fill(DrawCanvas::kPaperColor);
  return paper;
}

// Stamp size 14: brush size 15, as a new player draws.
void BM_StampLanczos(benchmark::State& state) {
  QImage paper = fresh_paper();
  BrushStamp stamp;
  const QColor ink(200, 60, 40);
  int i = 0;
  for (auto _ : state) {
    const double r = (i % 997) / 997.0;
    stamp.draw(paper, QPointF(100 + (i % 900), 100 + (i / 900) % 1900), ink, 14, r);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StampLanczos);

// The same source, tinted the same, scaled by Qt and blended by the same code.
void BM_StampQtSmooth(benchmark::State& state) {
  QImage paper = fresh_paper();
  BrushSource source;
  const QColor ink(200, 60, 40);
  std::vector<QImage> tinted;
  for (int s = 0; s < BrushSource::kAngleSteps; ++s) {
    const std::vector<float>& m = source.mask((s + 0.5) / BrushSource::kAngleSteps);
    QImage img(BrushSource::kSize, BrushSource::kSize, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < BrushSource::kSize; ++y)
      for (int x = 0; x < BrushSource::kSize; ++x) {
        const float a = m[y * BrushSource::kSize + x];
        img.setPixel(x, y, qRgba(int(ink.red() * a), int(ink.green() * a), int(ink.blue() * a), int(255 * a)));
      }
    tinted.push_back(img);
  }
  int i = 0;
  for (auto _ : state) {
    const QImage& src = tinted[static_cast<std::size_t>(BrushSource::step_of((i % 997) / 997.0))];
    const QImage scaled = src.scaled(14, 14, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPointF pos(100 + (i % 900), 100 + (i / 900) % 1900);
    blend_over(paper, scaled, BrushStamp::top_left(pos, 14));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StampQtSmooth);

struct Crafting {
  explicit Crafting(bool with_window) {
    t.confirm_clock();
    Game& g = *t.game;
    g.bag.zhiju_pen["l1"] = {100000000};
    (*g.bag.zhiju_for_level(1))["paper"] = 50;
    (*g.bag.zhiju_for_level(1))["jin"] = 100000000;
    if (with_window) {
      style::load_game_font();
      window = std::make_unique<GameWindow>(g);
      // Real time reaches the rules as in the program: the slide, the pane's once-a-frame follow.
      window->stage()->drive(g.game_clock);
      window->resize(900, 1920);
      main = window->shell().show_main_screen();
      main->second_timer().stop();
      zhifu = new ZhifuScreen(services_of(g));
      main->open_on_top(zhifu);
      // As opening it from the main screen does: the main screen and its sky hide beneath.
      main->hide();
      zhifu->press_right();
      exposed = bench::show_exposed(window.get(), window->viewport());
      while (zhifu->strip()->x() != zhifu->strip_offset()) QApplication::processEvents();
      QApplication::processEvents();
      canvas = &zhifu->draw()->canvas();
    } else {
      own_canvas = std::make_unique<DrawCanvas>(g.game_clock, g.global, g.bag, g.bus, g.player, g.random());
      canvas = own_canvas.get();
    }
    for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(g.bag.zhiju_stock(1))) {
      if (r.is_pen()) g.global.set_select_pen_name(r.data_name, r);
      if (r.ye_name == QStringLiteral("金")) g.global.set_select_ink_name(r.data_name, color_tool::get_attr_color(r.ye_name), r);
    }
    for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(g.bag.zhiju_stock(1)))
      if (r.is_paper()) g.global.set_select_paper_name(r.data_name, r);
    QApplication::processEvents();
  }
  // The i-th point of a long zigzag stroke on the paper, in viewport pixels.
  QPointF stroke_point(int i) const {
    const QPointF local(100 + (i % 1000), 200 + (i / 1000 % 1500) + (i % 2) * 8);
    QWidget* paper = zhifu->draw()->paper_view();
    return window->mapFromScene(QPointF(paper->mapTo(window->stage(), QPoint(0, 0))) + local);
  }
  // Pointer events on the window's viewport, the left button held.
  void press(QPointF at) { pointer(QEvent::MouseButtonPress, Qt::LeftButton, at); }
  void move(QPointF at) { pointer(QEvent::MouseMove, Qt::NoButton, at); }
  void pointer(QEvent::Type type, Qt::MouseButton button, QPointF at) {
    QWidget* vp = window->viewport();
    QMouseEvent e(type, at, vp->mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }

  testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  ZhifuScreen* zhifu = nullptr;
  std::unique_ptr<DrawCanvas> own_canvas;
  DrawCanvas* canvas = nullptr;
  bool exposed = false;
};

// A move event on the viewport, then the window painted: what the player waits for.
void BM_PointerToStrokePainted(benchmark::State& state) {
  Crafting c(true);
  c.press(c.stroke_point(0));
  int i = 1;
  bench::FrameCount count(c.window->viewport());
  for (auto _ : state) {
    c.move(c.stroke_point(i++));
    // The update it asked for, painted as the event loop paints it.
    QApplication::processEvents();
  }
  bench::expect_frames(state, c.exposed, count, 0.5);
  state.counters["points"] = static_cast<double>(c.canvas->wait_zhuling_num);
}
BENCHMARK(BM_PointerToStrokePainted)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The labels, the tally bar and the bottom panel follow a stroke once a frame; this is the event
// in whose turn they do: a pointer event, the pane following it, the window painted.
void BM_StrokeFrameWithTallies(benchmark::State& state) {
  Crafting c(true);
  c.press(c.stroke_point(0));
  int i = 1;
  bench::FrameCount count(c.window->viewport());
  for (auto _ : state) {
    c.move(c.stroke_point(i++));
    c.zhifu->draw()->follow_canvas();
    QApplication::processEvents();
  }
  bench::expect_frames(state, c.exposed, count, 0.5);
}
BENCHMARK(BM_StrokeFrameWithTallies)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under it: a 4 x 4 update of the paper painted and flushed, with no event.
void BM_SmallUpdatePainted(benchmark::State& state) {
  Crafting c(true);
  QWidget* paper = c.zhifu->draw()->paper_view();
  int i = 0;
  bench::FrameCount count(c.window->viewport());
  for (auto _ : state) {
    paper->update(QRect(100 + (i++ % 1000), 300, 4, 4));
    QApplication::processEvents();
  }
  bench::expect_frames(state, c.exposed, count, 0.5);
}
BENCHMARK(BM_SmallUpdatePainted)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the crafting screen in which only its clouds drift: the sky's two pictures and the
// stage's cache blitted, at a 900-wide window.
void BM_CloudsDriftFrame(benchmark::State& state) {
  Crafting c(true);
  c.zhifu->advance_frame(1.0 / 60);
  c.window->viewport()->repaint();  // the first frame draws the set's pictures
  bench::FrameCount count(c.window->viewport());
  for (auto _ : state) {
    c.zhifu->advance_frame(1.0 / 60);
    c.window->viewport()->repaint();
  }
  bench::expect_frames(state, c.exposed, count);
}
BENCHMARK(BM_CloudsDriftFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drawing a cloud set's pictures for a 900-wide window: once per set and window size.
void BM_CloudSetPictures(benchmark::State& state) {
  int set = 0;
  for (auto _ : state) benchmark::DoNotOptimize(paint_cloud_set(set++ % kCloudSets + 1, 900.0 / 1500));
}
BENCHMARK(BM_CloudSetPictures)->Iterations(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Infusion of n points headless, timer ticks called back to back.
void BM_Infusion(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Crafting c(false);
    c.canvas->pointer_press({10, 10});
    for (int i = 1; i < n; ++i) c.canvas->pointer_move({10.0 + i % 1100, 10.0 + (i / 1100) * 20});
    c.canvas->pointer_release();
    c.canvas->real_start_zhuling();
    c.canvas->zhuling_timer().stop();
    state.ResumeTiming();
    while (c.canvas->_on_into_timer_timeout()) {
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Infusion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Infusion of a quick stroke: points 35 paper pixels apart, each tick stamping the segment
// from the point before.
void BM_InfusionQuickStroke(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Crafting c(false);
    const auto at = [](int i) { return QPointF(20 + (i % 30) * 35, 20 + (i / 30) * 60 + (i % 2) * 30); };
    c.canvas->pointer_press(at(0));
    for (int i = 1; i < n; ++i) c.canvas->pointer_move(at(i));
    c.canvas->pointer_release();
    c.canvas->real_start_zhuling();
    c.canvas->zhuling_timer().stop();
    state.ResumeTiming();
    while (c.canvas->_on_into_timer_timeout()) {
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InfusionQuickStroke)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A formed talisman's picture (the whole paper, one stroke on it) written as the saves are, and
// read back as the bag shows it.
void BM_SavePicture(benchmark::State& state) {
  testing::TestGame t;
  QImage paper = fresh_paper();
  BrushStamp stamp;
  for (int i = 0; i < 800; ++i) stamp.draw(paper, QPointF(100 + i, 100 + 2 * i), QColor(200, 60, 40), 14, 0.5);
  for (auto _ : state) t.game->fuzhuan_store.save_picture(QStringLiteral("金气符"), paper);
}
BENCHMARK(BM_SavePicture)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_LoadPicture(benchmark::State& state) {
  testing::TestGame t;
  FuzhuanStore& store = t.game->fuzhuan_store;
  store.save_picture(QStringLiteral("金气符"), fresh_paper());
  MadeFuzhuan record;
  record.fuzhuan_img_save_path = store.picture_path_for(QStringLiteral("金气符"));
  for (auto _ : state) benchmark::DoNotOptimize(store.load_picture(record));
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
