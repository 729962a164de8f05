#pragma once
#include <QObject>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/battle/overlap_grid.h"
#include "core/clock/game_clock.h"
#include "core/state/fight_info.h"
#include "core/tools/elements.h"

namespace lingfu {

// An element ball on the field: a kinematic circle running its circuits through the defence
// points.
struct BattleBall {
  uint32_t id = 0;
  double x = 0, y = 0;
  QString attr_name;
  int element = -1;  // index in the element order; -1 for a name outside it
  double speed = 0;  // pixels per second
  int64_t hurt = 0;
  int64_t HP = 0;      // pierce left; below 0 the ball is done
  int64_t replay = 0;  // loops left
  int64_t qinxi_level = 0;
  double scale = 0;
  std::vector<QPointF> route;  // the points of this circuit not reached yet
  QPointF target;
  bool work = true;
  double shrink_left = -1;  // seconds of its last shrink; below 0 while it is not shrinking
  bool removed = false;     // leaves the field at the end of the step
  int64_t player_passes = 0;  // times it reached the player between circuits
  std::vector<uint32_t> touching;  // enemies overlapping its area at the last step, by id

  double radius() const;
};

// An enemy walking straight at the player.
struct BattleEnemy {
  uint32_t id = 0;
  double x = 0, y = 0;
  QString enemy_attr;
  int element = -1;
  double speed = 60;
  int64_t hurt = 0;
  int64_t HP = 0;
  double size = 0.35;
  int64_t exp = 0;
  std::array<int64_t, kElementCount> qinxi_info{};  // invasion stacks by element index
  bool work = true;
  double shrink_left = -1;
  bool removed = false;

  double radius() const;
  bool dying() const { return HP <= 0; }
};

// A number floating off an enemy or the player, shrinking away.
struct FloatText {
  QPointF from;
  QPointF offset;
  QString text;
  int element = -1;
  double age = 0;  // seconds
};

// The battlefield of one stage: a deterministic world of circles. It advances only on the game
// clock it is given (a physics step, the spawn tick and the launch tick are timers on it), so a
// stage replays exactly from the same random sequence and inputs, and runs headless as fast as
// the processor allows. Everything it counts goes to FightInfo.
class BattleWorld : public QObject, public FightField {
  Q_OBJECT
 public:
  // Opening the field: the spawn points are drawn (FightInfo's `enemy_born_pos`), the player's
  // figure takes its full HP. Call after `set_level_info`.
  BattleWorld(GameClock& clock, FightInfo& fight);
  ~BattleWorld() override;
  BattleWorld(const BattleWorld&) = delete;
  BattleWorld& operator=(const BattleWorld&) = delete;

  // One physics step: move, arrive, shrink, find the overlaps that began, hit, remove.
  void step();
  // One spawn tick and one launch tick, as their timers run them.
  void spawn_tick();
  void launch_tick();

  // A ball prepared from its launch record with the talents and the affinity, standing at the
  // player, heading for the first defence point; put on the field. The references handed back
  // here and by `add_enemy` hold until the next body joins or a step ends.
  BattleBall& launch(const BulletRecord& record);
  BattleBall prepare_ball(const BulletRecord& record) const;
  // A new enemy at a spawn point, its figures drawn for the stage; put on the field.
  BattleEnemy& add_enemy();
  // Its figures for a stage, from the random source: spawn point, element and additions.
  static BattleEnemy set_enemy_info_by_level(int64_t level, const std::vector<QPointF>& born_pos,
                                             Random& random);
  // An enemy with its figures set, put on the field as it is (tests and benchmarks).
  BattleEnemy& add_enemy(BattleEnemy enemy);

  // A ball's circuit: at its target (the square of kArrive around it, the ball's place
  // truncated) it heads for the next point, or the player between circuits, or leaves (false,
  // `removed` set) after its last. `points` are the stage's defence points.
  static bool steer(BattleBall& ball, const std::vector<QPointF>& points);
  static void reset_move_to_point(BattleBall& ball, const std::vector<QPointF>& points);

  // Hit handling of an enemy. False when it was dying already.
  bool get_hurt(BattleEnemy& enemy, int64_t damage, int64_t qinxi_level, const QString& element);
  // The enemy has reached the player.
  void out_hurt(BattleEnemy& enemy);
  void hit_every_enemy(int64_t damage, int64_t qinxi_level, const QString& element) override;

  const std::vector<BattleBall>& balls() const { return balls_; }
  std::vector<BattleBall>& balls() { return balls_; }
  const std::vector<BattleEnemy>& enemies() const { return enemies_; }
  std::vector<BattleEnemy>& enemies() { return enemies_; }
  const std::vector<FloatText>& float_texts() const { return texts_; }
  int64_t player_max_hp() const { return player_max_hp_; }
  bool fighting() const { return fighting_; }
  bool frozen() const { return frozen_; }
  // Whether any timer runs: the frame clock may sleep otherwise.
  bool needs_time() const;
  int64_t steps() const { return steps_; }

  // Periods of the world's timers.
  static constexpr GameClock::Duration kStep{16667};  // physics, 60 a second
  static constexpr GameClock::Duration kSpawnPeriod{500000};
  static constexpr GameClock::Duration kLaunchPeriod{100000};
  static constexpr double kShrinkSeconds = 0.8;
  // Radii before scaling.
  static constexpr double kBallRadius = 600;
  static constexpr double kEnemyRadius = 100;
  static constexpr double kPlayerRadius = 60;
  // A ball has arrived within this many pixels on each axis.
  static constexpr double kArrive = 10;
  static inline const QPointF kEnemyTextOffset{-71, -350};
  static inline const QPointF kPlayerTextOffset{-71, -300};

 signals:
  // An enemy entered the field: the screen plays its element's sound (index in element order).
  void enemy_entered(int element);

 private:
  void start_fighting();
  void freeze();
  void unfreeze();
  void on_player_hp_changed(qint64 amount, const QString& element);
  void move_ball(BattleBall& ball, double dt);
  void move_enemy(BattleEnemy& enemy, double dt);
  void ball_hits(BattleBall& ball, BattleEnemy& enemy);
  BattleEnemy* enemy_by_id(uint32_t id);
  void add_text(QPointF from, QPointF offset, QString text, int element);

  GameClock& clock_;
  FightInfo& fight_;
  OrderedMap<int64_t> affinity_;
  ClockTimer physics_;
  ClockTimer spawn_;
  ClockTimer launch_;
  std::vector<BattleBall> balls_;
  std::vector<BattleEnemy> enemies_;
  std::vector<FloatText> texts_;
  OverlapGrid grid_;
  std::vector<OverlapGrid::Circle> circles_;
  std::vector<uint32_t> now_touching_;
  std::vector<std::pair<uint32_t, uint32_t>> ball_events_;  // ball index, enemy id
  std::vector<uint32_t> player_events_;                      // enemy ids
  std::vector<uint32_t> player_touching_;
  uint32_t next_id_ = 1;
  int64_t player_max_hp_ = 0;
  int64_t steps_ = 0;
  bool fighting_ = false;
  bool frozen_ = false;
};

}  // namespace lingfu
