/*
 * Holds the player's cultivation state, writes it as one JSON document and reads it back, and
 * applies the tick, auto-fill and the realm advance. Techniques and stones appear in that document
 * by save name only: loading rebuilds techniques from their own records and finds stones in the
 * bag's opened list, so the bag has to be loaded first. The current technique is the same object
 * as the one in its realm slot, and the energy totals are summed over the slots. Ticks, auto-fill
 * and advances end in a save, while charging energy only raises a signal.
 */
#include "core/state/player_info.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/model/array_tool.h"
#include "core/tools/json_fields.h"
#include "core/tools/save_name.h"

namespace lingfu {

namespace {

// A save name from a document, or an empty text when it is null, missing or not one of ours.
QString read_save_name(const QJsonValue& v) {
  // A rejected name comes back as empty text, so callers need only `isEmpty` to skip null, foreign
  // and malformed entries alike.
  if (!v.isString()) return {};
  const QString name = v.toString();
  return is_game_save_name(name) ? name : QString();
}

// An empty slot and a technique without a save name are both written as null, which
// `read_save_name` turns back into empty text.
QJsonValue name_or_null(const GongfaPtr& g) {
  if (!g || g->gongfa_save_name.isEmpty()) return QJsonValue::Null;
  return g->gongfa_save_name;
}

using json_fields::read_whole;
constexpr int64_t kMaxWhole = json_fields::kMaxExact;
constexpr int64_t kMaxExtraSlots = 1000;

}  // namespace

PlayerInfo::PlayerInfo(const SaveContext& ctx, const Global& global, BagInfo& bag)
    : ctx_(ctx), global_(global), bag_(bag) {}

// Starts at 1 because 凡人 has no technique. That puts 练气 at position 0 and 圣人 at position 12; the
// last entry stays empty, since no technique above level 12 can be selected.
XiulianGongfaMap PlayerInfo::empty_xiulian_gongfa() {
  XiulianGongfaMap m;
  for (qsizetype i = 1; i < all_xiulian_level.size(); ++i) m[all_xiulian_level[i]] = nullptr;
  return m;
}

QString PlayerInfo::realm_name(int64_t index) {
  if (index < 0 || index >= all_xiulian_level.size()) return {};
  return all_xiulian_level[static_cast<qsizetype>(index)];
}

QString PlayerInfo::shown_state() const { return player_pl_state != 0 ? kRestingText : player_curr_state; }

int64_t PlayerInfo::lingshi_slot_num() const { return lingshi_slots(*this); }

// The keys must match those in `load_player_info` letter for letter, "playe_" included. Each realm
// is written even when its slot is empty.
QJsonObject PlayerInfo::to_json() const {
  QJsonObject realms;
  for (const auto& [realm, gongfa] : all_xiulian_gongfa) realms.insert(realm, name_or_null(gongfa));
  QJsonArray stones;
  for (const LingshiPtr& s : used_open_lingshi)
    if (s) stones.append(s->lingshi_save_name);
  QJsonObject o;
  o.insert("player_curr_level", static_cast<qint64>(player_curr_level));
  o.insert("player_curr_gongfa", name_or_null(player_curr_gongfa));
  o.insert("player_curr_state", player_curr_state);
  o.insert("player_pl_state", static_cast<qint64>(player_pl_state));
  o.insert("playe_max_pl_num", static_cast<qint64>(playe_max_pl_num));
  o.insert("playe_curr_pl_num", static_cast<qint64>(playe_curr_pl_num));
  o.insert("player_has_lingshi_xishou_num", static_cast<qint64>(player_has_lingshi_xishou_num));
  o.insert("all_xiulian_gongfa", realms);
  o.insert("used_open_lingshi", stones);
  o.insert("player_used_lingqi", static_cast<qint64>(player_used_lingqi));
  o.insert("auto_use_lingshi", auto_use_lingshi);
  return o;
}

void PlayerInfo::save_player_info() {
  // `save_event` would drop the document anyway; leaving here spares building it on each tick.
  if (!ctx_.io.saving_open()) return;
  ctx_.io.save_event(to_json(), QString::fromLatin1(kSavePath));
}

// With no document the defaults stay and no signal is raised. The order matters: the current
// technique comes before the realm slots, which reuse its object.
void PlayerInfo::load_player_info() {
  const auto loaded = ctx_.io.load_event(QString::fromLatin1(kSavePath));
  if (!loaded) return;
  const QJsonObject& doc = *loaded;

  read_whole(doc, "player_curr_level", player_curr_level, 0, kMaxRealm);
  const QString curr_name = read_save_name(doc.value("player_curr_gongfa"));
  if (!curr_name.isEmpty()) {
    // Must be set before `reset_all_gongfa_in_xiulian` runs. With a second object for the same
    // name in the slot, energy absorbed by the current technique would be missing from
    // `get_max_lingqi`.
    auto g = std::make_shared<Gongfa>(ctx_);
    g->load_gongfa_info(curr_name);
    // A technique whose file is gone cannot be cultivated; the realm keeps its index.
    if (g->gongfa_level != 0) player_curr_gongfa = g;
  }

  json_fields::read_text(doc, "player_curr_state", player_curr_state);
  read_whole(doc, "player_pl_state", player_pl_state, 0, 1);
  // Read before the points, because it is the upper bound of their clamp.
  read_whole(doc, "playe_max_pl_num", playe_max_pl_num, 1, kMaxWhole);
  // Points outside 0..maximum would never meet the bounds that switch the fatigue state.
  int64_t points = playe_curr_pl_num;
  read_whole(doc, "playe_curr_pl_num", points, std::numeric_limits<int64_t>::min(), kMaxWhole);
  // With a maximum of 100, a stored 150 becomes 100 and a stored -5 becomes 0.
  playe_curr_pl_num = std::clamp<int64_t>(points, 0, playe_max_pl_num);
  read_whole(doc, "player_has_lingshi_xishou_num", player_has_lingshi_xishou_num, 0, kMaxExtraSlots);

  OrderedMap<QString> names;
  const QJsonObject realms = doc.value("all_xiulian_gongfa").toObject();
  // Walks the realms known here rather than the document's keys, so an unknown realm is ignored
  // and a missing one gets an empty name.
  for (const auto& [realm, gongfa] : all_xiulian_gongfa) names[realm] = read_save_name(realms.value(realm));

  QStringList stone_names;
  for (const QJsonValue& v : doc.value("used_open_lingshi").toArray()) {
    const QString n = read_save_name(v);
    if (!n.isEmpty()) stone_names.append(n);
  }
  used_open_lingshi = Array_tool::set_player_on_game_load(bag_.lingshi_has_open, stone_names);

  int64_t used = player_used_lingqi;
  read_whole(doc, "player_used_lingqi", used, std::numeric_limits<int64_t>::min(), kMaxWhole);
  // Only the lower end is cut: used energy may rightly exceed what the techniques have absorbed.
  player_used_lingqi = std::max<int64_t>(used, 0);
  json_fields::read_bool(doc, "auto_use_lingshi", auto_use_lingshi);

  reset_all_gongfa_in_xiulian(names);
  // Raised last, so listeners see the techniques and stones already in place.
  emit player_info_changed();
}

// Clears each slot before filling it, so a slot whose name is empty, repeated or fails to load
// ends up null. If 练气 and 筑基 both name the same technique, only 练气 gets it.
void PlayerInfo::reset_all_gongfa_in_xiulian(const OrderedMap<QString>& names) {
  QStringList seen;
  for (auto& [realm, slot] : all_xiulian_gongfa) {
    slot = nullptr;
    const QString name = names.value(realm);
    // One technique fills one realm; a name seen before is not loaded a second time.
    if (name.isEmpty() || seen.contains(name)) continue;
    seen.append(name);
    if (player_curr_gongfa && name == player_curr_gongfa->gongfa_save_name) {
      slot = player_curr_gongfa;
      continue;
    }
    auto g = std::make_shared<Gongfa>(ctx_);
    g->load_gongfa_info(name);
    if (g->gongfa_level != 0) slot = g;
  }
}

void PlayerInfo::xiulian_func() {
  // The gathering is passed as a function, so stones are drawn on only if and when the step asks
  // for it.
  player_step(*this, [this] { return gather_tick_lingqi(used_open_lingshi); });
  save_player_info();
}

// With 1200 absorbed and 1500 used, `available_lingqi` is -300 and the screens that need 1000 stay
// closed.
void PlayerInfo::charge_lingqi(int64_t amount) {
  player_used_lingqi += amount;
  emit player_info_changed();
}

LingshiList PlayerInfo::auto_fill_candidates() const {
  return Array_tool::get_lingshi_f_t_u(bag_.lingshi_has_open, used_open_lingshi);
}

bool PlayerInfo::auto_fill_from_top() const { return global_.use_lingshi_info != 0; }

// Appends to the slots and leaves the stones already there untouched. Nothing is saved when no
// slot is free or no candidate is taken.
void PlayerInfo::set_load_lingshi() {
  const int64_t missing = auto_fill_missing(*this);
  if (missing <= 0) return;
  const LingshiList candidates = auto_fill_candidates();
  const AutoFillTake take = auto_fill_take(missing, candidates.size(), auto_fill_from_top());
  if (take.count == 0) return;
  // With `first` 3 and `count` 2, candidates 3 and 4 are appended. The iterators point into the
  // local list, so growing `used_open_lingshi` does not invalidate them.
  const auto from = candidates.begin() + static_cast<std::ptrdiff_t>(take.first);
  used_open_lingshi.insert(used_open_lingshi.end(), from, from + static_cast<std::ptrdiff_t>(take.count));
  save_player_info();
}

// The current technique sits in its slot and is therefore counted here, not added separately. The
// capped addition keeps huge saved values from overflowing.
int64_t PlayerInfo::get_max_lingqi() const {
  int64_t total = 0;
  for (const auto& [realm, gongfa] : all_xiulian_gongfa)
    if (gongfa) total = json_fields::capped_add(total, gongfa->gongfa_curr_total_num);
  return total;
}

int64_t PlayerInfo::xiulian_capacity() const {
  int64_t total = 0;
  for (const auto& [realm, gongfa] : all_xiulian_gongfa)
    if (gongfa) total = json_fields::capped_add(total, gongfa->gongfa_main_total_num);
  return total;
}

// At realm 3 only a level 4 technique passes, and only once the current one is full. At realm 12
// the next level would be 13, which the first check refuses. An empty record has level 0 and fails
// there too.
bool PlayerInfo::can_select_gongfa(const Gongfa& gongfa) const {
  if (gongfa.gongfa_level < 1 || gongfa.gongfa_level > kMaxRealm) return false;
  if (gongfa.gongfa_level != player_curr_level + 1) return false;
  return !player_curr_gongfa ||
         player_curr_gongfa->gongfa_curr_total_num >= player_curr_gongfa->gongfa_main_total_num;
}

// Every refusal comes before the first change, so a false result leaves player, bag and technique
// as they were.
bool PlayerInfo::select_xiulian_gongfa(const GongfaPtr& gongfa) {
  if (!gongfa || !can_select_gongfa(*gongfa)) return false;
  // `can_select_gongfa` has limited the level to 1..12, so the index is 0..11 and lies within the
  // 13 entries.
  GongfaPtr& slot = all_xiulian_gongfa.at(static_cast<std::size_t>(gongfa->gongfa_level - 1));
  if (slot) return false;
  slot = gongfa;
  // A record fresh from generation has not computed its capacity yet; loading would have.
  if (gongfa->gongfa_main_total_num == 0)
    gongfa->gongfa_main_total_num = json_fields::capped_add(gongfa->base_total_num, gongfa->added_total_num);
  // The site is set before the technique is saved, so its own record already says where it now
  // belongs.
  gongfa->gongfa_site = QStringLiteral("xiulian");
  gongfa->save_gongfa_info();
  bag_.take_gongfa(gongfa->gongfa_save_name);
  player_curr_gongfa = gongfa;
  // Brings the realm index level with the chosen technique, since selection demanded exactly one
  // above it.
  player_curr_level += 1;
  save_player_info();
  emit player_xiulian_gongfa_changed();
  return true;
}

}  // namespace lingfu
