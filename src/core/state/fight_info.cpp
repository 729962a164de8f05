/*
 * Keeps a player's lasting battle progress and runs the state of one stage at a time.
 * set_level_info prepares a stage, and get_enemy_node then moves enemies from last_enemy_num
 * (still to come) to has_enemy_num (on the field) until less_enemy_num has taken the last one off
 * and pauses the fight. Experience gathers in geted_exp during the stage and reaches the player
 * only through complete_stage, which pays once per stage. Energy is shared with PlayerInfo, and
 * talisman counts are read from the bag and the store. Changes reach listeners as signals, and
 * lasting values are saved through IoTool.
 */
#include "core/state/fight_info.h"

#include <algorithm>
#include <cmath>

#include "core/data/fuzhuan_data.h"
#include "core/state/bag_info.h"
#include "core/state/io_tool.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/json_fields.h"
#include "platform/random.h"

namespace lingfu {

namespace {

using json_fields::capped_add;
using json_fields::kMaxExact;
using json_fields::read_whole;

// Stages beyond any map; keeps every enemy figure far inside int64.
constexpr int64_t kMaxStage = 100000;
// An element resisted: affinity above this.
constexpr int64_t kResistAbove = 5;
// The damage on_ad_load_over deals to each enemy on the field when it restores the player.
constexpr int64_t kReviveDamage = 999999999;

// One talent: its name, its price in points, and a member pointer to its counter, so that buying
// and loading need no branch per talent.
struct Talent {
  const char* name;
  int64_t cost;
  int64_t FightInfo::*level;
};

// The names are also the front part of the save keys: loading turns "speed" into "speed_level",
// which must match the key to_json writes. Renaming an entry here alone would leave its saved
// level unread.
constexpr Talent kTalents[] = {
    {"speed", 1, &FightInfo::speed_level},   {"hurt", 1, &FightInfo::hurt_level},
    {"size", 1, &FightInfo::size_level},     {"point", 3, &FightInfo::point_level},
    {"replay", 5, &FightInfo::replay_level}, {"chuantou", 8, &FightInfo::chuantou_level},
};

const Talent* talent_named(const QString& name) {
  for (const Talent& t : kTalents)
    if (name == QLatin1String(t.name)) return &t;
  return nullptr;
}

}  // namespace

FightInfo::FightInfo(IoTool& io, BagInfo& bag, FuzhuanStore& fuzhuan_store, PlayerInfo& player,
                     const SignalBus& bus, Random& random)
    : io_(io), bag_(bag), fuzhuan_store_(fuzhuan_store), player_(player), bus_(bus), random_(random) {
  set_curr_level_need_exp();
  set_player_hp();
}

QJsonObject FightInfo::to_json() const {
  QJsonObject o;
  // The casts are needed where int64_t is long: QJsonValue takes qint64, which is long long, and a
  // plain long would be ambiguous between its constructors.
  o.insert("player_level", static_cast<qint64>(player_level));
  o.insert("has_used_point", static_cast<qint64>(has_used_point));
  o.insert("speed_level", static_cast<qint64>(speed_level));
  o.insert("hurt_level", static_cast<qint64>(hurt_level));
  o.insert("size_level", static_cast<qint64>(size_level));
  o.insert("point_level", static_cast<qint64>(point_level));
  o.insert("replay_level", static_cast<qint64>(replay_level));
  o.insert("chuantou_level", static_cast<qint64>(chuantou_level));
  o.insert("has_exp", static_cast<qint64>(has_exp));
  o.insert("max_exp", static_cast<qint64>(max_exp));
  o.insert("xianlu_level", static_cast<qint64>(xianlu_level));
  o.insert("player_kill_enemy_num", static_cast<qint64>(player_kill_enemy_num));
  o.insert("enemy_hurt_player_num", static_cast<qint64>(enemy_hurt_player_num));
  return o;
}

void FightInfo::save_fight_info() {
  // While saving is closed nothing is written and the values stay in memory, to go out with the
  // next save made after it opens.
  if (!io_.saving_open()) return;
  io_.save_event(to_json(), QString::fromLatin1(kSavePath));
}

void FightInfo::load_fight_info() {
  if (const auto loaded = io_.load_event(QString::fromLatin1(kSavePath))) {
    const QJsonObject& doc = *loaded;
    read_whole(doc, "player_level", player_level, 1, kMaxLevel);
    read_whole(doc, "has_used_point", has_used_point, 0, kMaxExact);
    // Each level of a talent cost at least one point, and points are levels.
    for (const Talent& t : kTalents)
      read_whole(doc, (QByteArray(t.name) + "_level").constData(), this->*t.level, 0, kMaxLevel);
    read_whole(doc, "has_exp", has_exp, 0, kMaxExact);
    read_whole(doc, "max_exp", max_exp, 0, kMaxExact);
    read_whole(doc, "xianlu_level", xianlu_level, 1, kMaxStage);
    read_whole(doc, "player_kill_enemy_num", player_kill_enemy_num, 0, kMaxExact);
    read_whole(doc, "enemy_hurt_player_num", enemy_hurt_player_num, 0, kMaxExact);
  }
  // A requirement of 0 would count as met at once, so it is worked out again from the loaded
  // level. HP is not saved and also follows from that level, so both steps come after the reading.
  if (max_exp == 0) set_curr_level_need_exp();
  set_player_hp();
}

// The power term is truncated before it is used. Level 1 needs 1 * (1 + 6 + 1) * 75 * 2 = 1200;
// level 2, where 2^1.1 is cut to 2, needs 2 * (2 + 6 + 2) * 75 * 3 = 4500.
int64_t FightInfo::need_exp_of(int64_t level) {
  const int64_t l = std::clamp<int64_t>(level, 1, kMaxLevel);
  const auto power = static_cast<int64_t>(std::pow(static_cast<double>(l), 1.1));
  return l * (l + 6 + power) * 75 * (l + 1);
}

int64_t FightInfo::full_hp_of(int64_t level) {
  const int64_t l = std::clamp<int64_t>(level, 1, kMaxLevel);
  // (13 * ⌊L/10⌋ + L) * 2.5, truncated, in whole numbers.
  const int64_t base = (13 * (l / 10) + l) * 5 / 2;
  // Level 1 has base 5 / 2 = 2 and so 3 * 15 - 25 = 20 HP; level 10 has base 23 * 5 / 2 = 57 and
  // so 67 * 15 - 25 = 980.
  return (base + l) * 15 - 25;
}

int64_t FightInfo::set_curr_level_need_exp() {
  max_exp = need_exp_of(player_level);
  return max_exp;
}

int64_t FightInfo::set_player_hp() {
  player_hp = full_hp_of(player_level);
  return *player_hp;
}

std::optional<int64_t> FightInfo::talent_cost(const QString& talent) {
  const Talent* t = talent_named(talent);
  if (!t) return std::nullopt;
  return t->cost;
}

// Having exactly the price is enough: at player level 3 with no points used, "point" at 3 can be
// bought, while "replay" at 5 cannot. An unknown name gives false.
bool FightInfo::can_add_point(const QString& talent) const {
  const Talent* t = talent_named(talent);
  return t && free_points() >= t->cost;
}

bool FightInfo::add_point(const QString& talent) {
  const Talent* t = talent_named(talent);
  if (!t || !can_add_point(talent)) return false;
  // The price is booked as used points and the player level stays as it is, since free_points is
  // the difference of the two.
  has_used_point += t->cost;
  ++(this->*t->level);
  save_fight_info();
  return true;
}

// Rebuilds the talismans at hand from the bag and the store, and tells whether at least one can be
// used. A made talisman's list is entered even when its records are all used up, but only a record
// with a count above 0 makes the answer true.
bool FightInfo::check_has_fight_fuzhuan() {
  has_all_fight_fuzhuan = {};
  bool found = false;
  for (const QString& name : Fuzhuan_data::all_fight_fuzhuan()) {
    const int64_t count = bag_.fight_fuzhuan_info.value(name, 0);
    if (count != 0) {
      has_all_fight_fuzhuan.base[name] = count;
      found = true;
    }
    if (const MadeFuzhuanList* made = fuzhuan_store_.get_all_maked_fuzhuan_by_name(name)) {
      has_all_fight_fuzhuan.created[name] = made;
      for (const MadeFuzhuanPtr& r : *made)
        if (r && r->fuzhuan_has_num > 0) found = true;
    }
  }
  return found;
}

OrderedMap<int64_t> FightInfo::yuansu_info() const { return bus_.get_player_yuansu_info(player_); }

// Starts a stage afresh, and has to run before the fight. Stage 1 brings 5 * 1 + 35 = 40 enemies.
// The energy pool, the point limit and the resisted elements are taken once here, so a talent
// bought during the stage changes the limit only at the next setup.
void FightInfo::set_level_info(int64_t level) {
  const int64_t n = std::clamp<int64_t>(level, 1, kMaxStage);
  level_num = n;
  total_enemy_num = last_enemy_num = 5 * n + 35;
  has_enemy_num = 0;
  wait_time = 5;
  player_can_set_point = 8 + point_level;

  player_all_lingqi = player_.get_max_lingqi();
  emit player_lingqi_change();

  enemy_born_pos.clear();
  player_set_point.clear();
  all_bullet.clear();

  yuansu_dikang.clear();
  for (const auto& [element, affinity] : yuansu_info())
    if (affinity > kResistAbove) yuansu_dikang.append(element);

  geted_exp = 0;
  set_player_hp();
  player_kill_enemy_num_curr = 0;
  enemy_hurt_player_num_curr = 0;
  has_selected_fuzhuan = {};
  // Opens the stage for crediting again, so replaying a stage that was already won can pay
  // experience once more.
  credited_ = false;
}

void FightInfo::reset_level_info() { set_level_info(level_num.value_or(1)); }

void FightInfo::add_player_point(QPointF pos) {
  // Points beyond the limit are dropped without a signal. Before a stage is set up the limit reads
  // as 0, so none is accepted.
  if (static_cast<int64_t>(player_set_point.size()) >= player_can_set_point.value_or(0)) return;
  player_set_point.push_back(pos);
  emit player_set_point_changed();
}

void FightInfo::start_fight() { emit start_fighting(); }

bool FightInfo::get_enemy_node() {
  // The countdown is signalled before it is lowered, so listeners see 5, 4.5 and so on down to 0.
  // Those eleven ticks bring no enemy; the twelfth is the first that can.
  if (wait_time >= 0) {
    emit wait_time_changed();
    wait_time -= 0.5;
    return false;
  }
  if (last_enemy_num != 0 && random_.range(0, 2) == 0) {
    --last_enemy_num;
    ++has_enemy_num;
    emit enemy_num_changed();
    return true;
  }
  return false;
}

void FightInfo::less_enemy_num() {
  has_enemy_num = std::max<int64_t>(has_enemy_num - 1, 0);
  emit enemy_num_changed();
  // Both counts must be 0: an empty field with enemies still to come is only a gap between
  // arrivals.
  if (has_enemy_num == 0 && last_enemy_num == 0) pause();
}

// Counts the kill for the stage and for the lifetime total; set_level_info clears only the stage's
// count.
void FightInfo::add_kill_enemy_num() {
  player_kill_enemy_num_curr = capped_add(player_kill_enemy_num_curr, 1);
  player_kill_enemy_num = capped_add(player_kill_enemy_num, 1);
}

void FightInfo::add_hurt_player_num() {
  enemy_hurt_player_num_curr = capped_add(enemy_hurt_player_num_curr, 1);
  enemy_hurt_player_num = capped_add(enemy_hurt_player_num, 1);
}

void FightInfo::use_lingqi(int64_t amount) {
  player_.player_used_lingqi = capped_add(player_.player_used_lingqi, amount);
  // Saved with the talisman it pays for: a battle runs no cultivation tick that would save it,
  // and a game closed mid-fight must not give the energy back while the talisman stays spent.
  player_.save_player_info();
  emit player_lingqi_change();
}

// The pool is the one taken at stage setup, while the used energy is the player's own running
// figure, so energy spent in one stage still counts in the next.
int64_t FightInfo::available_lingqi() const {
  return player_all_lingqi.value_or(0) - player_.player_used_lingqi;
}

void FightInfo::less_player_hp(int64_t /*qinxi_level*/, const QString& element, int64_t damage) {
  // A resisted element takes 1 off the hit, so a hit of 1 does nothing. The signal carries the hit
  // after resistance, even when it is larger than the HP that was left.
  const int64_t d = std::max<int64_t>(damage - (yuansu_dikang.contains(element) ? 1 : 0), 0);
  player_hp = std::max<int64_t>(player_hp.value_or(0) - d, 0);
  emit player_hp_changed(-d, element);
}

void FightInfo::add_exp(int64_t amount) {
  // Held for the stage only: a stage set up again before complete_stage starts from 0, and what
  // was gathered is gone.
  geted_exp = capped_add(geted_exp, amount);
  emit getted_exp_changed();
}

bool FightInfo::add_player_exp() {
  // Without a positive requirement the loop below would hand out levels for nothing.
  if (max_exp <= 0) set_curr_level_need_exp();
  has_exp = capped_add(has_exp, geted_exp);
  bool gained = false;
  // One stage can give several levels, and the rest carries over: 2000 experience at level 1 pays
  // 1200 and leaves 800 towards the 4500 of level 2. At kMaxLevel the experience just goes on
  // adding up.
  while (has_exp >= max_exp && player_level < kMaxLevel) {
    has_exp -= max_exp;
    ++player_level;
    set_curr_level_need_exp();
    gained = true;
  }
  return gained;
}

bool FightInfo::stage_won() const {
  return level_num && last_enemy_num == 0 && has_enemy_num == 0 && player_hp.value_or(0) > 0;
}

std::optional<bool> FightInfo::complete_stage() {
  if (credited_ || !stage_won()) return std::nullopt;
  // Set before the crediting, because add_player_exp leaves geted_exp as it is and a second pass
  // would add the same amount again.
  credited_ = true;
  const bool gained = add_player_exp();
  // Only a win on the frontier stage opens the next one; an earlier stage gives experience alone.
  if (*level_num == xianlu_level && xianlu_level < kMaxStage) ++xianlu_level;
  save_fight_info();
  return gained;
}

void FightInfo::pause() {
  save_fight_info();
  emit pause_game();
}

void FightInfo::on_ad_load_over() {
  if (!level_num) return;
  if (field_) field_->hit_every_enemy(kReviveDamage, 0, QStringLiteral("灭"));
  // HP is restored before the choice below, since stage_won needs it above 0 if the sweep ended
  // the stage. With no enemy left the fight stays stopped instead of resuming.
  set_player_hp();
  emit player_hp_changed(*player_hp, QStringLiteral("生"));
  if (has_enemy_num == 0 && last_enemy_num == 0)
    pause();
  else
    resume();
}

}  // namespace lingfu
