/*
 * Turns a sealed stone's level into an opened stone with a random tier, content and supply, then
 * spends that content tick by tick. `gather_tick_lingqi` asks the stones in use for a draw, and a
 * stone saves itself after a draw that leaves something. The draw that empties it takes it out of
 * the lists and removes its file. The save name ties the object to its file, so it is settled
 * before anything is written.
 */
#include "core/model/lingshi.h"

#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/tools/elements.h"
#include "core/tools/save_name.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace lingfu {

namespace {

struct Tier {
  int64_t below;      // the draw r of 0..100 must be under this
  int64_t base;       // content percentage before ⌊r/5⌋
  int64_t per_mille;  // supply per mille of the content
};
constexpr std::array<Tier, 4> kTiers{{{50, 80, 8}, {75, 90, 9}, {90, 100, 10}, {101, 110, 11}}};

}  // namespace

Lingshi::Lingshi(const SaveContext& ctx, int64_t level) : file_(ctx, kSaveDir) {
  lingshi_level = level;
  set_lingshi_pic();
}

QString Lingshi::pic_for_level(int64_t level) {
  if (level < kMinLevel || level > kMaxLevel) return {};
  return QStringLiteral(":/images/lingshi/lingshi_l%1.svg").arg(level);
}

QString Lingshi::tier_name(int64_t tier) {
  if (tier < 1 || tier > 4) return {};
  return grade_word(static_cast<int>(tier - 1));
}

void Lingshi::set_lingshi_pic() { lingshi_pic = pic_for_level(lingshi_level); }

// Level 3 with a draw of 60: the target is 10000, 60 is not under 50 but under 75, so the tier is
// 2. The percentage is 90 + 12 = 102, the content 10200 and the supply 10200 * 9 / 1000 = 91.
void Lingshi::open_lingshi() {
  lingshi_is_open = true;
  const double target = 10.0 * std::pow(10.0, static_cast<double>(lingshi_level));
  const int64_t r = file_.context().random.range(0, 100);
  std::size_t t = 0;
  while (t + 1 < kTiers.size() && r >= kTiers[t].below) ++t;
  lingshi_tier = static_cast<int64_t>(t) + 1;
  const int64_t p = kTiers[t].base + (r * 2) / 10;
  lingshi_total_lingqi = static_cast<int64_t>(target * static_cast<double>(p) / 100.0);
  lingshi_curr_lingqi = lingshi_total_lingqi;
  lingshi_give_lingqi = lingshi_total_lingqi * kTiers[t].per_mille / 1000;
  // Small stones round down to nothing (102 * 9 / 1000 is 0 at level 1); a supply of 0 would give
  // nothing while content remained, and the stone would never run dry.
  if (lingshi_give_lingqi == 0) lingshi_give_lingqi = 1;
  save_lingshi_info();
}

QJsonObject Lingshi::to_json() const {
  QJsonObject o;
  o.insert("lingshi_level", static_cast<double>(lingshi_level));
  o.insert("lingshi_is_open", lingshi_is_open);
  o.insert("lingshi_pic", lingshi_pic);
  o.insert("lingshi_tier", static_cast<double>(lingshi_tier));
  o.insert("lingshi_total_lingqi", static_cast<double>(lingshi_total_lingqi));
  o.insert("lingshi_curr_lingqi", static_cast<double>(lingshi_curr_lingqi));
  o.insert("lingshi_give_lingqi", static_cast<double>(lingshi_give_lingqi));
  o.insert("lingshi_save_name", lingshi_save_name.isEmpty() ? QJsonValue() : QJsonValue(lingshi_save_name));
  return o;
}

// The name is claimed on the first save, even while saving is closed, because the bag lists its
// stones by name. Stones opened in one batch can share a millisecond, so the random part helps to
// tell them apart.
void Lingshi::save_lingshi_info() {
  if (lingshi_save_name.isEmpty()) {
    const SaveContext& ctx = file_.context();
    const auto ms = static_cast<int64_t>(ctx.clock.now_unix() * 1000.0);
    file_.claim_name(lingshi_save_name, ms + lingshi_level + ctx.random.range(99, 10000));
  }
  if (!file_.saving_open()) return;
  file_.save(lingshi_save_name, to_json());
}

void Lingshi::load_lingshi_info(const QString& save_name) {
  if (!is_game_save_name(save_name)) return;
  // Set before the file is read, so that a stone whose file yields nothing can still be removed by
  // name.
  lingshi_save_name = save_name;
  const auto doc = file_.load(save_name);
  if (!doc) return;
  using namespace json_fields;
  // Level 0 is a record that loaded nothing; the inventory drops it. The game writes contents
  // below 1.4 * 10^10.
  read_whole(*doc, "lingshi_level", lingshi_level, 0, kMaxLevel);
  read_bool(*doc, "lingshi_is_open", lingshi_is_open);
  read_text(*doc, "lingshi_pic", lingshi_pic);
  read_whole(*doc, "lingshi_tier", lingshi_tier, 0, 4);
  read_whole(*doc, "lingshi_total_lingqi", lingshi_total_lingqi, 0, kMaxExact);
  read_whole(*doc, "lingshi_curr_lingqi", lingshi_curr_lingqi, 0, kMaxExact);
  read_whole(*doc, "lingshi_give_lingqi", lingshi_give_lingqi, 0, kMaxExact);
}

void Lingshi::remove_lingshi_data() { file_.remove(lingshi_save_name); }

// The lists are left first, then the file goes, and the signal comes last, when the stone's state
// is final.
int64_t Lingshi::on_lingshi_give_lingqi(LingshiList* in_use) {
  // The lists may hold the last references to this stone; keep it alive until the signal is out.
  LingshiPtr keep;
  const LingshiDraw draw = lingshi_draw(lingshi_curr_lingqi, lingshi_give_lingqi);
  if (!draw.dry) {
    save_lingshi_info();
  } else {
    auto drop_from = [this, &keep](LingshiList& list) {
      auto it =
          std::find_if(list.begin(), list.end(), [this](const LingshiPtr& p) { return p.get() == this; });
      if (it == list.end()) return false;
      if (!keep) keep = *it;
      list.erase(it);
      return true;
    };
    if (in_use) drop_from(*in_use);
    // The keeper hands back the reference it held, which may be the last one.
    if (LingshiKeeper* keeper = file_.context().lingshi_keeper) {
      LingshiPtr dropped = keeper->lingshi_ran_dry(*this);
      if (!keep) keep = std::move(dropped);
    }
    remove_lingshi_data();
  }
  emit info_changed();
  return draw.given;
}

// Needs non-null entries in the list, since each one is called directly.
int64_t gather_tick_lingqi(LingshiList& in_use) {
  // A stone that runs dry takes itself out of the list, so walk a copy.
  const LingshiList stones = in_use;
  return tick_lingqi([&](auto&& give) {
    for (const LingshiPtr& s : stones) give(s->on_lingshi_give_lingqi(&in_use));
  });
}

}  // namespace lingfu
