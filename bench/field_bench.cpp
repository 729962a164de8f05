// The battlefield's view in the game's window: a frame with 1,000 balls and 200 enemies at
// 900 wide (goal: under 4 ms), and the idle CPU of a paused battle against the idle main
// screen (goal: within 1.5x), both in one run. Run in a real X window: scripts/paint-bench
// build/bench/bench/field_bench. LINGFU_IDLE_SECONDS sets the idle whiles (default 10 each).
//
// The stage holds the battle screen the shell opens over the field, started, with its
// counters, switches and talisman bar; sky:1 lays the main screen's drifting sky beneath it.
// A frame asks the window for the tiles the bodies touch (FieldItem::update_bodies): with the
// bodies where the game puts them, part of the window; scattered, about nine tenths of it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>

#include "core/battle/battle_world.h"
#include "support/fakes.h"
#include "ui/battle/battle_screen.h"
#include "ui/battle/field_view.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/sky.h"
#include "ui/stage.h"
#include "ui/stage_proxy.h"
#include "ui/style.h"
#include "window_bench.h"

namespace {

using namespace lingfu;

constexpr int kBalls = 1000;
constexpr int kEnemies = 200;

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// A stage-1 field full of bodies in a window `width` wide under the started battle screen.
struct Battle {
  // `scattered`: enemies anywhere on the field, balls anywhere in the circuit's square (the
  // worst case: bodies in every tile); otherwise where the game puts them, enemies on their
  // routes from the spawn points and balls on the circuit.
  explicit Battle(int width, bool with_sky = true, bool scattered = false) {
    style::load_game_font();
    t.confirm_clock();
    FightInfo& f = t.game->fight;
    f.chuantou_level = 1'000'000;  // balls never wear out
    f.replay_level = 1'000'000;
    f.set_level_info(1);
    window = std::make_unique<GameWindow>(*t.game);
    window->resize(width, width * Stage::kGameSize.height() / Stage::kGameSize.width());
    screen = window->shell().show_battle();
    if (with_sky) sky = std::make_unique<ScreenSky>(screen, window->stage(), t.random);
    world = &screen->world();
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159265358979 / 4;
      f.add_player_point({750 + 500 * std::cos(a), 1600 + 500 * std::sin(a)});
    }
    std::mt19937_64 rng(2026);
    // Fifteen spawn points by the field's rule from a real random source (the test game's
    // scripted one would put them all at two corners).
    f.enemy_born_pos.clear();
    for (int i = 0; i < 15; ++i) {
      const double along = std::uniform_int_distribution<int>(i < 7 ? -300 : -550, i < 7 ? 3300 : 2050)(rng);
      f.enemy_born_pos.push_back(i < 3 ? QPointF(-550, along) : i < 7 ? QPointF(2050, along) : i < 11 ? QPointF(along, -300) : QPointF(along, 3300));
    }
    std::uniform_real_distribution<double> bx(200, 1300), by(1050, 2150), ex(0, 1500), ey(0, 3200);
    std::uniform_int_distribution<int> element(0, kElementCount - 1), point(0, 7);
    for (int i = 0; i < kEnemies; ++i) {
      BattleEnemy e;
      if (scattered) {
        e.x = ex(rng);
        e.y = ey(rng);
      } else {
        // Somewhere on the way in from a spawn point, within the field.
        std::uniform_int_distribution<int> spawn(0, int(f.enemy_born_pos.size()) - 1);
        std::uniform_real_distribution<double> way(0.1, 0.95);
        do {
          const QPointF from = f.enemy_born_pos[std::size_t(spawn(rng))];
          const QPointF at = from + (FightInfo::kPlayerPos - from) * way(rng);
          e.x = at.x();
          e.y = at.y();
        } while (e.x < 0 || e.x > 1500 || e.y < 0 || e.y > 3200);
      }
      e.element = element(rng);
      e.enemy_attr = elements()[std::size_t(e.element)].name;
      e.HP = 40;  // a stage's figures; the balls do no damage, so never killed
      e.hurt = 0;  // nor do the enemies that reach the player: the fight never ends
      e.speed = 20;
      e.size = 0.4;
      world->add_enemy(e);
    }
    for (int i = 0; i < kBalls; ++i) {
      BattleBall& b = world->launch(BulletRecord{elements()[std::size_t(element(rng))].name, 4, 0, 6});
      b.hurt = 0;
      const auto at = static_cast<std::ptrdiff_t>(point(rng));
      if (scattered) {
        b.x = bx(rng);
        b.y = by(rng);
      } else {
        // On the leg that leads to its target.
        const QPointF to = f.player_set_point[std::size_t(at)];
        const QPointF from = f.player_set_point[std::size_t((at + 7) % 8)];
        const QPointF on = from + (to - from) * std::uniform_real_distribution<double>(0, 1)(rng);
        b.x = on.x();
        b.y = on.y();
      }
      b.route.assign(f.player_set_point.begin() + at, f.player_set_point.end());
      b.target = b.route.front();
    }
    view = screen->field_view();
    f.has_selected_fuzhuan.base = {QStringLiteral("金气符")};
    screen->rebuild_bar();
    screen->start();  // the world's timers run on the game clock, which stands here
  }

  testing::TestGame t;
  std::unique_ptr<GameWindow> window;
  BattleScreen* screen = nullptr;  // the stage's
  std::unique_ptr<ScreenSky> sky;
  BattleWorld* world = nullptr;
  FieldView* view = nullptr;
};

// One frame of a moving fight: a physics step, the view's frame, the window's paint.
void BM_FieldFrame(benchmark::State& state) {
  const int width = int(state.range(0));
  Battle battle(width, state.range(1) != 0, state.range(2) != 0);
  const bool exposed = bench::show_exposed(battle.window.get(), battle.window->viewport());
  Stage* stage = battle.window->stage();
  stage->stop_frames();
  bench::FrameCount count(battle.window->viewport());
  struct Rects : QObject {
    int64_t rects = 0, pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += int64_t(r.width()) * r.height();
        rects += static_cast<QPaintEvent*>(e)->region().rectCount();
      }
      return false;
    }
  } painted;
  battle.window->viewport()->installEventFilter(&painted);
  int64_t tiles = 0;
  double step_s = 0;
  const int64_t made = battle.view->item()->body_pictures_made();
  const int64_t paints = battle.view->item()->paints(), laid = battle.view->item()->direct_paints();
  for (auto _ : state) {
    QElapsedTimer e;
    e.start();
    battle.world->step();
    step_s += e.nsecsElapsed() / 1e9;
    // A hit an enemy survives makes it grow by its HP; these never die, so they keep a stage's
    // size.
    for (BattleEnemy& en : battle.world->enemies()) en.size = 0.4;
    stage->step_frame(1.0 / 60);
    tiles += battle.view->item()->last_tiles();
    QApplication::processEvents();
  }
  battle.window->viewport()->removeEventFilter(&painted);
  const double n = double(state.iterations());
  state.counters["tiles"] = double(tiles) / n;
  // The share of the field's paints that laid its bodies straight into the window's image.
  state.counters["laid_share"] = double(battle.view->item()->direct_paints() - laid) /
                                 double(std::max<int64_t>(1, battle.view->item()->paints() - paints));
  state.counters["pictures_made"] = double(battle.view->item()->body_pictures_made() - made) / n;
  state.counters["rects"] = double(painted.rects) / n;
  state.counters["painted_share"] =
      double(painted.pixels) / n / (double(battle.window->viewport()->width()) * battle.window->viewport()->height());
  bench::expect_frames(state, exposed, count);
  state.counters["world_step_ms"] = benchmark::Counter(step_s * 1e3 / double(state.iterations()));
  state.counters["balls"] = double(battle.world->balls().size());
  state.counters["floats"] = double(battle.world->float_texts().size());
  // The share of the window over which the stage's cache is blitted (where its widgets drew).
  auto* proxy = static_cast<StageProxy*>(stage->graphicsProxyWidget());
  int64_t ink = 0;
  if (const auto blits = proxy->ink_at(proxy->sceneTransform() * battle.window->viewportTransform()))
    for (const QRect& r : *blits) ink += int64_t(r.width()) * r.height();
  state.counters["stage_ink_share"] =
      double(ink) / (double(battle.window->viewport()->width()) * battle.window->viewport()->height());
  state.counters["enemies"] = double(battle.world->enemies().size());
}
// sky:0 leaves the sky out: the field's own share of the frame. scattered:1 puts bodies in
// every tile.
BENCHMARK(BM_FieldFrame)
    ->ArgsProduct({{450, 900, 1080}, {1, 0}, {0, 1}})
    ->ArgNames({"width", "sky", "scattered"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The share of a core the process takes over `seconds` of the real frame clock.
double idle_cpu(GameWindow& window, GameClock& clock, double seconds) {
  window.stage()->drive(clock);  // as the program runs: real time into the game's clock
  window.stage()->start_frames();
  QEventLoop settle;
  QTimer::singleShot(1500, &settle, &QEventLoop::quit);
  settle.exec();
  const double c0 = cpu_seconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop loop;
  QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  return 100 * (cpu_seconds() - c0) / (wall.elapsed() / 1000.0);
}

// The idle main screen, then a paused battle (frozen after its shrinks ended), in one run.
void BM_IdlePausedBattle(benchmark::State& state) {
  const int width = int(state.range(0));
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // as the game sets it
  const double secs = qEnvironmentVariableIntValue("LINGFU_IDLE_SECONDS") > 0
                          ? qEnvironmentVariableIntValue("LINGFU_IDLE_SECONDS")
                          : 10.0;
  for (auto _ : state) {
    double main_cpu = 0, battle_cpu = 0;
    {
      testing::TestGame t;
      style::load_game_font();
      t.confirm_clock();
      GameWindow window(*t.game);
      window.resize(width, width * Stage::kGameSize.height() / Stage::kGameSize.width());
      window.shell().show_main_screen();
      t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000));
      if (!bench::show_exposed(&window, window.viewport())) state.SkipWithError("the main screen never showed");
      main_cpu = idle_cpu(window, t.game->game_clock, secs);
    }
    {
      Battle battle(width);
      if (!bench::show_exposed(battle.window.get(), battle.window->viewport()))
        state.SkipWithError("the battle never showed");
      FightInfo& f = battle.t.game->fight;
      battle.t.game->game_clock.advance(std::chrono::milliseconds(500));
      f.pause();
      battle.t.game->game_clock.advance(std::chrono::seconds(2));  // the texts float away
      if (battle.world->needs_time()) state.SkipWithError("the frozen field still steps");
      battle_cpu = idle_cpu(*battle.window, battle.t.game->game_clock, secs);
    }
    state.counters["main_cpu%"] = main_cpu;
    state.counters["battle_cpu%"] = battle_cpu;
    state.counters["ratio"] = main_cpu > 0 ? battle_cpu / main_cpu : 0;
  }
}
BENCHMARK(BM_IdlePausedBattle)->Arg(900)->ArgName("width")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_window_benchmarks(argc, argv); }
