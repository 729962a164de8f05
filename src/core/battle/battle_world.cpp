#include "core/battle/battle_world.h"

#include <algorithm>
#include <cmath>

#include "core/tools/json_fields.h"
#include "platform/random.h"

namespace lingfu {

namespace {

constexpr double kPlayerX = 750, kPlayerY = 1600;

int element_index(const QString& name) {
  const Element* e = element_by_name(name);
  return e ? e->index : -1;
}

// A whole number between a and the truncation of b, both included, in whichever order they lie.
int64_t draw_between(Random& random, int64_t a, double b) {
  const auto tb = static_cast<int64_t>(b);
  return random.range(std::min(a, tb), std::max(a, tb));
}

// Moves (x, y) toward (tx, ty) at `speed` for `dt`, stopping on the target rather than past it:
// a fast body would otherwise swing across a target it never comes close enough to.
void move_toward(double& x, double& y, double tx, double ty, double speed, double dt) {
  const double dx = tx - x, dy = ty - y;
  const double dist = std::sqrt(dx * dx + dy * dy);
  const double reach = speed * dt;
  if (dist <= reach || dist == 0) {
    x = tx;
    y = ty;
    return;
  }
  x += dx / dist * reach;
  y += dy / dist * reach;
}

// The scale left of a shrink that started at `from`.
double shrunk(double from, double shrink_left) {
  return shrink_left < 0 ? from : from * std::max(shrink_left, 0.0) / BattleWorld::kShrinkSeconds;
}

}  // namespace

double BattleBall::radius() const { return shrunk(scale, shrink_left) * BattleWorld::kBallRadius; }

double BattleEnemy::radius() const { return shrunk(size, shrink_left) * BattleWorld::kEnemyRadius; }

BattleWorld::BattleWorld(GameClock& clock, FightInfo& fight)
    : clock_(clock),
      fight_(fight),
      affinity_(fight.yuansu_info()),
      physics_(clock, kStep, [this] { step(); }),
      spawn_(clock, kSpawnPeriod, [this] { spawn_tick(); }),
      launch_(clock, kLaunchPeriod, [this] { launch_tick(); }) {
  // Three on the left edge, four on the right, four on the top, four on the bottom.
  Random& random = fight_.random();
  fight_.enemy_born_pos.clear();
  for (int i = 0; i < 15; ++i) {
    QPointF p;
    if (i < 3)
      p = {-550, static_cast<double>(random.range(-300, 3300))};
    else if (i < 7)
      p = {2050, static_cast<double>(random.range(-300, 3300))};
    else if (i < 11)
      p = {static_cast<double>(random.range(-550, 2050)), -300};
    else
      p = {static_cast<double>(random.range(-550, 2050)), 3300};
    fight_.enemy_born_pos.push_back(p);
  }
  player_max_hp_ = fight_.player_hp.value_or(0);

  connect(&fight_, &FightInfo::start_fighting, this, &BattleWorld::start_fighting);
  connect(&fight_, &FightInfo::pause_game, this, &BattleWorld::freeze);
  connect(&fight_, &FightInfo::restart_game, this, &BattleWorld::unfreeze);
  connect(&fight_, &FightInfo::player_hp_changed, this, &BattleWorld::on_player_hp_changed);
  fight_.attach_field(this);
}

BattleWorld::~BattleWorld() { fight_.detach_field(this); }

bool BattleWorld::needs_time() const { return physics_.isActive() || spawn_.isActive() || launch_.isActive(); }

void BattleWorld::start_fighting() {
  fighting_ = true;
  frozen_ = false;
  physics_.start();
  spawn_.start();
  launch_.start();
}

void BattleWorld::freeze() {
  frozen_ = true;
  for (BattleBall& b : balls_) b.work = false;
  for (BattleEnemy& e : enemies_) e.work = false;
  spawn_.stop();
  launch_.stop();
  // The physics step runs on while something still shrinks or floats (see step()).
}

void BattleWorld::unfreeze() {
  if (!fighting_) return;
  frozen_ = false;
  for (BattleBall& b : balls_) b.work = true;
  for (BattleEnemy& e : enemies_) e.work = true;
  if (!physics_.isActive()) physics_.start();
  spawn_.start();
  launch_.start();
}

void BattleWorld::spawn_tick() {
  if (fight_.get_enemy_node()) add_enemy();
}

void BattleWorld::launch_tick() {
  if (fight_.all_bullet.empty()) return;
  const BulletRecord record = fight_.all_bullet.front();
  fight_.all_bullet.pop_front();
  launch(record);
}

BattleBall BattleWorld::prepare_ball(const BulletRecord& record) const {
  BattleBall b;
  b.attr_name = record.attr_name;
  b.element = element_index(record.attr_name);
  b.speed = 150 + static_cast<double>(record.speed + fight_.speed_level) * 5;
  b.scale = 0.025 + static_cast<double>(record.size + fight_.size_level) * 0.0004;
  b.hurt = record.hurt + fight_.hurt_level;
  b.HP = fight_.chuantou_level;
  b.replay = fight_.replay_level;
  b.route = fight_.player_set_point;
  b.target = b.route.empty() ? FightInfo::kPlayerPos : b.route.front();
  const int64_t affinity = affinity_.value(record.attr_name, 0);
  b.qinxi_level = affinity > 9 ? 2 : affinity > 2 ? 1 : 0;
  b.x = kPlayerX;
  b.y = kPlayerY;
  b.work = !frozen_;
  return b;
}

BattleBall& BattleWorld::launch(const BulletRecord& record) {
  BattleBall b = prepare_ball(record);
  b.id = next_id_++;
  balls_.push_back(std::move(b));
  return balls_.back();
}

BattleEnemy BattleWorld::set_enemy_info_by_level(int64_t level, const std::vector<QPointF>& born_pos,
                                                 Random& random) {
  const int64_t L = std::max<int64_t>(level, 1);
  BattleEnemy e;
  if (!born_pos.empty()) {
    const QPointF p = born_pos[static_cast<std::size_t>(
        std::clamp<int64_t>(random.range(0, static_cast<int64_t>(born_pos.size()) - 1), 0,
                            static_cast<int64_t>(born_pos.size()) - 1))];
    e.x = p.x();
    e.y = p.y();
  }
  e.hurt = L;
  e.HP = L;
  e.speed = 60;
  e.size = 0.35;
  const double l = static_cast<double>(L);
  const int64_t n = random.range(0, 109);
  struct Kind {
    int64_t last;
    const char* name;
    double hurt_to, hp_to;  // the additions' upper bounds, as multiples of L
  };
  // n at most `last` picks the row; 风 adds L to both and speed.
  static constexpr Kind kKinds[] = {
      {14, "金", 3.5, 1.5},  {29, "木", 1.5, 3.5},  {44, "水", 2.5, 2.5}, {59, "火", 3, 2},
      {74, "土", 0.5, 4.5},  {84, "风", 0, 0},      {94, "雷", 7.5, 2.5}, {99, "阴", 7.5, 7.5},
      {104, "阳", 7.5, 7.5}, {106, "生", 10, 10},   {109, "灭", 10, 10},
  };
  const Kind* kind = &kKinds[10];
  for (const Kind& k : kKinds) {
    if (n <= k.last) {
      kind = &k;
      break;
    }
  }
  e.enemy_attr = QString::fromUtf8(kind->name);
  e.element = element_index(e.enemy_attr);
  if (e.enemy_attr == QStringLiteral("风")) {
    e.hurt += L;
    e.HP += L;
    e.speed += 10 * l;
  } else {
    e.hurt += draw_between(random, L, kind->hurt_to * l);
    e.HP += 1 + draw_between(random, L, kind->hp_to * l);
  }
  e.HP += static_cast<int64_t>(2.7 * l);
  e.hurt += static_cast<int64_t>(2.9 * l);
  e.size += 0.0125 * static_cast<double>(e.HP) / 9;
  e.exp = e.HP * 4 + e.hurt * 5 + L;
  e.speed += static_cast<double>(e.exp / 4);
  return e;
}

BattleEnemy& BattleWorld::add_enemy() {
  return add_enemy(set_enemy_info_by_level(fight_.level_num.value_or(1), fight_.enemy_born_pos, fight_.random()));
}

BattleEnemy& BattleWorld::add_enemy(BattleEnemy enemy) {
  enemy.id = next_id_++;
  enemy.work = !frozen_;
  enemies_.push_back(std::move(enemy));
  emit enemy_entered(enemies_.back().element);
  return enemies_.back();
}

void BattleWorld::add_text(QPointF from, QPointF offset, QString text, int element) {
  texts_.push_back({from, offset, std::move(text), element, 0});
  // Every hit and every change of HP shows a text. One that comes while the field stands (a
  // revive after the ad, which may end the stage) wakes the step, so the text floats away and
  // what the hit killed shrinks and goes; frozen, the step stops again once they are done.
  if (fighting_ && !physics_.isActive()) physics_.start();
}

bool BattleWorld::get_hurt(BattleEnemy& enemy, int64_t damage, int64_t qinxi_level, const QString& element) {
  if (enemy.HP <= 0) return false;
  const int e = element_index(element);
  int64_t s = e >= 0 ? enemy.qinxi_info[static_cast<std::size_t>(e)] : 0;
  if (qinxi_level == 1 && s <= 1) s = 1;
  if (qinxi_level == 2) s += 1;
  if (e >= 0) enemy.qinxi_info[static_cast<std::size_t>(e)] = s;
  QString text = QStringLiteral("-") + QString::number(damage);
  if (s > 0) text += QStringLiteral("\n-") + QString::number(s);
  add_text({enemy.x, enemy.y}, kEnemyTextOffset, std::move(text), e);
  // Held at the bottom of int64: a revive's hit on an enemy of any HP.
  enemy.HP = std::max<int64_t>(enemy.HP - damage - s, -json_fields::kMaxExact);
  enemy.size += 0.0125 * static_cast<double>(enemy.HP) / 10;
  if (enemy.HP <= 0) {
    enemy.shrink_left = kShrinkSeconds;
    fight_.add_exp(enemy.exp);
    fight_.add_kill_enemy_num();
    fight_.less_enemy_num();
  }
  return true;
}

void BattleWorld::out_hurt(BattleEnemy& enemy) {
  if (enemy.HP <= 0) return;
  fight_.less_player_hp(0, enemy.enemy_attr, enemy.hurt);
  fight_.add_hurt_player_num();
  enemy.HP = 0;
  enemy.shrink_left = kShrinkSeconds;
  fight_.less_enemy_num();
}

void BattleWorld::hit_every_enemy(int64_t damage, int64_t qinxi_level, const QString& element) {
  // By number: a kill may end the stage, and nothing joins the list meanwhile.
  for (std::size_t i = 0; i < enemies_.size(); ++i)
    if (!enemies_[i].removed) get_hurt(enemies_[i], damage, qinxi_level, element);
}

void BattleWorld::on_player_hp_changed(qint64 amount, const QString& element) {
  add_text(FightInfo::kPlayerPos, kPlayerTextOffset, QString::number(amount), element_index(element));
  if (fight_.player_hp.value_or(0) <= 0) fight_.pause();
}

bool BattleWorld::steer(BattleBall& ball, const std::vector<QPointF>& points) {
  if (std::abs(std::trunc(ball.x) - ball.target.x()) <= kArrive &&
      std::abs(std::trunc(ball.y) - ball.target.y()) <= kArrive) {
    // Between circuits the target is the player; the full circuit then leads on.
    if (ball.target == FightInfo::kPlayerPos) ++ball.player_passes;
    reset_move_to_point(ball, points);
  }
  return !ball.removed;
}

void BattleWorld::reset_move_to_point(BattleBall& ball, const std::vector<QPointF>& points) {
  const auto it = std::find(ball.route.begin(), ball.route.end(), ball.target);
  if (it != ball.route.end()) ball.route.erase(it);
  if (!ball.route.empty()) {
    ball.target = ball.route.front();
    return;
  }
  --ball.replay;
  if (ball.replay < 0) {
    ball.removed = true;
    return;
  }
  ball.route = points;
  ball.target = FightInfo::kPlayerPos;
}

void BattleWorld::move_ball(BattleBall& ball, double dt) {
  if (!steer(ball, fight_.player_set_point)) return;
  move_toward(ball.x, ball.y, ball.target.x(), ball.target.y(), ball.speed, dt);
}

void BattleWorld::move_enemy(BattleEnemy& enemy, double dt) {
  move_toward(enemy.x, enemy.y, kPlayerX, kPlayerY, enemy.speed, dt);
}

BattleEnemy* BattleWorld::enemy_by_id(uint32_t id) {
  // Ids rise in the order enemies join, and removal keeps that order.
  const auto it = std::lower_bound(enemies_.begin(), enemies_.end(), id,
                                   [](const BattleEnemy& e, uint32_t v) { return e.id < v; });
  return it != enemies_.end() && it->id == id ? &*it : nullptr;
}

void BattleWorld::ball_hits(BattleBall& ball, BattleEnemy& enemy) {
  if (ball.HP < 0) return;
  if (!get_hurt(enemy, ball.hurt, ball.qinxi_level, ball.attr_name)) return;
  --ball.HP;
  if (ball.HP < 0) ball.shrink_left = kShrinkSeconds;
}

void BattleWorld::step() {
  const double dt = static_cast<double>(kStep.count()) / 1e6;
  ++steps_;
  bool animating = false, removals = false;
  // A shrink runs down; at its end the body goes.
  auto shrink = [&](double& left, bool& removed) {
    if (left < 0 || removed) return;
    left -= dt;
    animating = true;
    if (left <= 0) removed = removals = true;
  };

  // Enemies first: the balls' overlaps are found against where they stand after this step.
  circles_.clear();
  for (BattleEnemy& e : enemies_) {
    if (e.removed) continue;
    if (e.work) move_enemy(e, dt);
    shrink(e.shrink_left, e.removed);
    if (!e.removed) circles_.push_back({e.x, e.y, e.radius(), e.id});
  }
  grid_.rebuild(circles_);

  // Then each ball in one pass: it moves, shrinks, and finds the enemies it began to overlap.
  ball_events_.clear();
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    BattleBall& b = balls_[i];
    if (b.removed) continue;
    if (b.work) {
      move_ball(b, dt);
      if (b.removed) {
        removals = true;
        continue;
      }
    }
    shrink(b.shrink_left, b.removed);
    if (b.removed) continue;
    now_touching_.clear();
    grid_.for_each_overlap(b.x, b.y, b.radius(), [&](uint32_t id) { now_touching_.push_back(id); });
    if (now_touching_.empty() && b.touching.empty()) continue;
    if (now_touching_.size() > 1) std::sort(now_touching_.begin(), now_touching_.end());
    for (uint32_t id : now_touching_)
      if (!std::binary_search(b.touching.begin(), b.touching.end(), id)) ball_events_.emplace_back(i, id);
    b.touching.assign(now_touching_.begin(), now_touching_.end());
  }
  // And the player's area.
  player_events_.clear();
  now_touching_.clear();
  grid_.for_each_overlap(kPlayerX, kPlayerY, kPlayerRadius, [&](uint32_t id) { now_touching_.push_back(id); });
  std::sort(now_touching_.begin(), now_touching_.end());
  for (uint32_t id : now_touching_)
    if (!std::binary_search(player_touching_.begin(), player_touching_.end(), id)) player_events_.push_back(id);
  player_touching_.swap(now_touching_);

  for (FloatText& t : texts_) t.age += dt;
  if (!texts_.empty() && texts_.front().age >= kShrinkSeconds) {
    // Texts join in time order: the expired ones lead.
    const auto end = std::find_if(texts_.begin(), texts_.end(), [](const FloatText& t) { return t.age < kShrinkSeconds; });
    texts_.erase(texts_.begin(), end);
  }
  animating = animating || !texts_.empty();

  for (const auto& [ball, id] : ball_events_)
    if (BattleEnemy* e = enemy_by_id(id)) ball_hits(balls_[ball], *e);
  for (uint32_t id : player_events_)
    if (BattleEnemy* e = enemy_by_id(id)) out_hurt(*e);

  // Removals take effect at the end of the step.
  if (removals) {
    balls_.erase(std::remove_if(balls_.begin(), balls_.end(), [](const BattleBall& b) { return b.removed; }),
                 balls_.end());
    enemies_.erase(
        std::remove_if(enemies_.begin(), enemies_.end(), [](const BattleEnemy& e) { return e.removed; }),
        enemies_.end());
  }

  // Frozen and nothing left to shrink or float: the step sleeps until the fight moves again.
  if (frozen_ && !animating) physics_.stop();
}

}  // namespace lingfu
