// What the battlefield costs.
//
// The world's step with 5,000 balls and 1,000 enemies, set against Box2D finding the same
// overlaps in the same scene. Box2D reports no contacts between kinematic bodies, so there the
// balls and enemies are dynamic bodies without gravity, the balls' circles sensors, and filters
// keep the balls from meeting balls and the enemies from meeting enemies: it finds exactly the
// pairs our step finds and resolves no collisions. Its balls are steered toward their circuit's
// points as ours are. Our step does all of a step (movement, arrival, overlaps, hits, floating
// texts, removals); Box2D's only the movement and the overlaps. Both scenes are put back every
// 60 steps, and our enemies' sizes after every step (enemies grow with each hit they survive),
// outside the timing, so that both work on the same circles throughout.
//
// Also a whole stage played headless, with the factor by which it runs faster than real time.
#include "core_bench.h"
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/game.h"
#include "platform/random.h"
#include "support/fakes.h"
#include "support/headless_stage.h"

namespace {

using namespace lingfu;
using Clock = std::chrono::steady_clock;

constexpr int kBalls = 5000;
constexpr int kEnemies = 1000;
constexpr int kResetEvery = 60;
constexpr double kPxPerMeter = 100;  // Box2D wants bodies of about a metre

struct Placed {
  double x, y, r;
};

// One scene, and the world that holds it.
struct Scene {
  testing::TestGame tg;
  GameClock clock;
  std::unique_ptr<BattleWorld> world;
  std::vector<QPointF> route;
  std::vector<Placed> balls, enemies;  // where everything stood at the start
  std::vector<BattleBall> start_balls;
  std::vector<BattleEnemy> start_enemies;

  Scene() {
    FightInfo& f = tg.game->fight;
    f.chuantou_level = 1'000'000;  // balls never wear out
    f.replay_level = 1'000'000;
    f.set_level_info(1);
    world = std::make_unique<BattleWorld>(clock, f);
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159265358979 / 4;
      f.add_player_point({750 + 500 * std::cos(a), 1600 + 500 * std::sin(a)});
    }
    route = f.player_set_point;
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> bx(200, 1300), by(1050, 2150), ex(-550, 2050), ey(-300, 3300);
    std::uniform_real_distribution<double> size(0.35, 0.40);
    std::uniform_int_distribution<int> point(0, 7);
    for (int i = 0; i < kEnemies; ++i) {
      BattleEnemy e;
      do {
        e.x = ex(rng);
        e.y = ey(rng);
      } while (std::hypot(e.x - 750, e.y - 1600) < 250);
      e.enemy_attr = QStringLiteral("木");
      e.element = 1;
      e.HP = 1;  // balls of damage 0: hit, never killed, and grown by a hair a hit
      e.hurt = 3;
      e.speed = 0;
      e.size = size(rng);
      world->add_enemy(e);
    }
    for (int i = 0; i < kBalls; ++i) {
      BattleBall& b = world->launch(BulletRecord{QStringLiteral("金"), 0, 0, 0});
      b.x = bx(rng);
      b.y = by(rng);
      // Somewhere along a circuit: the points before its target are behind it.
      const auto at = static_cast<std::ptrdiff_t>(point(rng));
      b.route.assign(route.begin() + at, route.end());
      b.target = b.route.front();
    }
    // One step first, so the overlaps the scene starts with are known and not entered anew
    // after every reset.
    world->step();
    start_balls = world->balls();
    start_enemies = world->enemies();
    for (const BattleBall& b : start_balls) balls.push_back({b.x, b.y, b.radius()});
    for (const BattleEnemy& e : start_enemies) enemies.push_back({e.x, e.y, e.radius()});
  }

  void reset() {
    world->balls() = start_balls;
    world->enemies() = start_enemies;
  }
  // Enemies grow with every hit they survive; Box2D's keep their size, so between steps ours
  // are put back to theirs (outside the timing) and both find overlaps among the same circles.
  void restore_sizes() {
    auto& now = world->enemies();
    for (std::size_t i = 0; i < now.size(); ++i) now[i].size = start_enemies[i].size;
  }
};

// The same scene in Box2D.
class Box2dScene : public b2ContactListener {
 public:
  explicit Box2dScene(const Scene& s) : world_(b2Vec2(0, 0)), route_(s.route) {
    world_.SetContactListener(this);
    auto circle = [&](b2BodyType type, const Placed& p, bool sensor, uint16 category, uint16 mask) {
      b2BodyDef def;
      def.type = type;
      def.position.Set(static_cast<float>(p.x / kPxPerMeter), static_cast<float>(p.y / kPxPerMeter));
      b2Body* body = world_.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = static_cast<float>(p.r / kPxPerMeter);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = sensor;
      fd.density = 1;
      fd.filter.categoryBits = category;
      fd.filter.maskBits = mask;
      body->CreateFixture(&fd);
      return body;
    };
    constexpr uint16 kBall = 1, kEnemy = 2, kPlayer = 4;
    for (const Placed& p : s.enemies) enemies_.push_back(circle(b2_dynamicBody, p, false, kEnemy, kBall | kPlayer));
    for (std::size_t i = 0; i < s.balls.size(); ++i) {
      balls_.push_back(circle(b2_dynamicBody, s.balls[i], true, kBall, kEnemy));
      steer_.push_back(s.start_balls[i]);
      start_.push_back(s.balls[i]);
    }
    circle(b2_staticBody, {750, 1600, BattleWorld::kPlayerRadius}, true, kPlayer, kEnemy);
    start_steer_ = steer_;
    step();
    entered = 0;
  }

  void BeginContact(b2Contact*) override { ++entered; }

  void step() {
    const double dt = static_cast<double>(BattleWorld::kStep.count()) / 1e6;
    for (std::size_t i = 0; i < balls_.size(); ++i) {
      b2Body* b = balls_[i];
      const b2Vec2 p = b->GetPosition();
      BattleBall& ball = steer_[i];
      ball.x = p.x * kPxPerMeter;
      ball.y = p.y * kPxPerMeter;
      BattleWorld::steer(ball, route_);  // the same circuit rule as the world's
      const QPointF t = ball.target;
      const double dx = t.x() - ball.x, dy = t.y() - ball.y, d = std::hypot(dx, dy);
      const double v = 150 / kPxPerMeter;
      b->SetLinearVelocity(d > 0 ? b2Vec2(static_cast<float>(dx / d * v), static_cast<float>(dy / d * v))
                                 : b2Vec2(0, 0));
    }
    world_.Step(static_cast<float>(dt), 1, 1);
  }

  void reset() {
    steer_ = start_steer_;
    for (std::size_t i = 0; i < balls_.size(); ++i) {
      balls_[i]->SetTransform(
          b2Vec2(static_cast<float>(start_[i].x / kPxPerMeter), static_cast<float>(start_[i].y / kPxPerMeter)), 0);
    }
  }

  int64_t entered = 0;

 private:
  b2World world_;
  std::vector<QPointF> route_;
  std::vector<b2Body*> balls_, enemies_;
  std::vector<BattleBall> steer_, start_steer_;
  std::vector<Placed> start_;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_world_step(benchmark::State& state) {
  Scene& s = scene();
  s.reset();
  int n = 0;
  for (auto _ : state) {
    s.world->step();
    state.PauseTiming();
    if (++n % kResetEvery == 0) s.reset();
    s.restore_sizes();
    state.ResumeTiming();
  }
  state.counters["balls"] = static_cast<double>(s.world->balls().size());
  state.counters["enemies"] = static_cast<double>(s.world->enemies().size());
}

void BM_box2d_step(benchmark::State& state) {
  Box2dScene b(scene());
  int n = 0;
  for (auto _ : state) {
    if (++n % kResetEvery == 0) {
      state.PauseTiming();
      b.reset();
      state.ResumeTiming();
    }
    b.step();
  }
  state.counters["entered_per_step"] = static_cast<double>(b.entered) / n;
}

// Both in turn within one loop, so the machine's load hits both alike: the ratio of the two.
void BM_world_vs_box2d(benchmark::State& state) {
  Scene& s = scene();
  Box2dScene b(s);
  double ours = 0, theirs = 0;
  int64_t steps = 0, hits_ours = 0;
  for (auto _ : state) {
    s.reset();
    b.reset();
    for (int i = 0; i < kResetEvery; ++i) {
      const auto t0 = Clock::now();
      s.world->step();
      const auto t1 = Clock::now();
      s.restore_sizes();
      ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kResetEvery; ++i) b.step();
    theirs += std::chrono::duration<double, std::micro>(Clock::now() - t1).count();
    steps += kResetEvery;
    for (const BattleBall& ball : s.world->balls()) hits_ours += 1'000'000 - ball.HP;
  }
  state.counters["world_us_per_step"] = ours / static_cast<double>(steps);
  state.counters["box2d_us_per_step"] = theirs / static_cast<double>(steps);
  state.counters["box2d_over_world"] = theirs / ours;
  state.counters["world_entered_per_step"] = static_cast<double>(hits_ours) / static_cast<double>(steps);
  state.counters["box2d_entered_per_step"] = static_cast<double>(b.entered) / static_cast<double>(steps);
}

// Stage 1 played to its end headless, as the replay test plays it.
void BM_whole_stage(benchmark::State& state) {
  double game_ms = 0, wall_ms = 0;
  for (auto _ : state) {
    testing::HeadlessStage stage(2026, 20);
    const auto t0 = Clock::now();
    stage.play();
    wall_ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    game_ms += static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(stage.clock.now()).count());
  }
  state.counters["game_s_per_stage"] = game_ms / 1000 / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = game_ms / wall_ms;
}

BENCHMARK(BM_world_step)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_box2d_step)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_world_vs_box2d)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_whole_stage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return lingfu::bench::run_core_benchmarks(argc, argv); }
