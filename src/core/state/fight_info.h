#pragma once
#include <QJsonObject>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/data/fuzhuan_store.h"
#include "core/tools/ordered_map.h"

namespace lingfu {

class BagInfo;
class IoTool;
class PlayerInfo;
class Random;
class SignalBus;

// What one use of a fight talisman queues per ball: the row's figures, before the talents.
struct BulletRecord {
  QString attr_name;  // element display name
  int64_t speed = 0;
  int64_t hurt = 0;
  int64_t size = 0;

  bool operator==(const BulletRecord&) const = default;
};

// The field of the running stage, as the progression sees it: the revive sweep hits every enemy
// on it. The battlefield attaches itself while it exists.
class FightField {
 public:
  virtual ~FightField() = default;
  // Every enemy on the field takes this hit; the dying ignore it.
  virtual void hit_every_enemy(int64_t damage, int64_t qinxi_level, const QString& element) = 0;
};

// Fight talismans at hand: stock ones by name with their count, made ones by name with the
// store's own list of records (later counts show in it). Both in the recipe table's order.
struct FightFuzhuanAtHand {
  OrderedMap<int64_t> base;
  OrderedMap<const MadeFuzhuanList*> created;
};

// The talismans chosen for the stage.
struct FightFuzhuanChoice {
  QStringList base;
  MadeFuzhuanList created;
};

// The path of immortals: the lasting progress (path level, experience, talents, the stage
// frontier, lifetime counts) and the live state of the stage being fought.
class FightInfo : public QObject {
  Q_OBJECT
 public:
  // `bus` and `player` give the element affinity; `fuzhuan_store` the made talismans.
  FightInfo(IoTool& io, BagInfo& bag, FuzhuanStore& fuzhuan_store, PlayerInfo& player,
            const SignalBus& bus, Random& random);

  // --- Lasting, saved in this order.
  int64_t player_level = 1;
  int64_t has_used_point = 0;
  int64_t speed_level = 0;
  int64_t hurt_level = 0;
  int64_t size_level = 0;
  int64_t point_level = 0;
  int64_t replay_level = 0;
  int64_t chuantou_level = 0;
  int64_t has_exp = 0;
  int64_t max_exp = 0;
  int64_t xianlu_level = 1;
  int64_t player_kill_enemy_num = 0;
  int64_t enemy_hurt_player_num = 0;

  // --- The running stage, not saved.
  std::optional<int64_t> level_num;
  int64_t total_enemy_num = 35;
  int64_t last_enemy_num = 35;
  int64_t has_enemy_num = 0;
  double wait_time = 5;
  std::optional<int64_t> player_can_set_point;
  std::vector<QPointF> player_set_point;
  std::vector<QPointF> enemy_born_pos;
  std::deque<BulletRecord> all_bullet;
  std::optional<int64_t> player_all_lingqi;
  std::optional<int64_t> player_hp;
  int64_t geted_exp = 0;
  int64_t player_kill_enemy_num_curr = 0;
  int64_t enemy_hurt_player_num_curr = 0;
  QStringList yuansu_dikang;
  FightFuzhuanAtHand has_all_fight_fuzhuan;
  FightFuzhuanChoice has_selected_fuzhuan;

  void save_fight_info();
  void load_fight_info();
  QJsonObject to_json() const;

  int64_t set_curr_level_need_exp();
  // The requirement and full HP of any level.
  static int64_t need_exp_of(int64_t level);
  static int64_t full_hp_of(int64_t level);
  // "speed", "hurt", "size", "point", "replay" or "chuantou"; false when the points fall short.
  bool add_point(const QString& talent);
  int64_t free_points() const { return player_level - has_used_point; }
  // Whether the talent's add button is enabled.
  bool can_add_point(const QString& talent) const;
  // What a talent needs: more free points than this, and costs one more. Nothing for an
  // unknown talent.
  static std::optional<int64_t> talent_cost(const QString& talent);
  int64_t set_player_hp();
  bool check_has_fight_fuzhuan();
  void set_level_info(int64_t level);
  void reset_level_info();
  void add_player_point(QPointF pos);
  void start_fight();
  // One spawn tick: true when an enemy is to enter the field (the field gives it its figures).
  bool get_enemy_node();
  void less_enemy_num();
  void add_kill_enemy_num();
  void add_hurt_player_num();
  void use_lingqi(int64_t amount);
  // The stage's pool less the player's used energy.
  int64_t available_lingqi() const;
  void less_player_hp(int64_t qinxi_level, const QString& element, int64_t damage);
  void add_exp(int64_t amount);
  bool add_player_exp();
  // The stage is over and won: credits the gained experience, moves the frontier and saves.
  // Once per stage: whether a level was gained; nothing (and nothing done) when the stage was
  // credited already or is not won.
  std::optional<bool> complete_stage();
  bool stage_won() const;
  bool stage_credited() const { return credited_; }
  void on_ad_load_over();
  // The fight stops (stage over, HP gone, or the player's pause): the lasting counts are saved,
  // so the kills and hits of a lost stage are not lost with it; then `pause_game`.
  void pause();
  void resume() { emit restart_game(); }

  // The element affinity of the player (element display name to level).
  OrderedMap<int64_t> yuansu_info() const;
  void attach_field(FightField* field) { field_ = field; }
  void detach_field(FightField* field) {
    if (field_ == field) field_ = nullptr;
  }
  Random& random() const { return random_; }
  BagInfo& bag() const { return bag_; }
  FuzhuanStore& fuzhuan_store() const { return fuzhuan_store_; }
  PlayerInfo& player() const { return player_; }

  static constexpr const char* kSavePath = "auto_load_gs/fight";
  // Far beyond play; keeps the requirement within what a save holds exactly.
  static constexpr int64_t kMaxLevel = 10000;
  static inline const QPointF kPlayerPos{750, 1600};

 signals:
  void player_lingqi_change();
  void player_set_point_changed();
  void enemy_num_changed();
  void wait_time_changed();
  void start_fighting();
  void show_info(const QString& text);
  void player_hp_changed(qint64 amount, const QString& element);
  void getted_exp_changed();
  void pause_game();
  void restart_game();

 private:
  IoTool& io_;
  BagInfo& bag_;
  FuzhuanStore& fuzhuan_store_;
  PlayerInfo& player_;
  const SignalBus& bus_;
  Random& random_;
  FightField* field_ = nullptr;
  bool credited_ = false;
};

}  // namespace lingfu
