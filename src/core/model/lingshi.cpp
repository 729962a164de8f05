#include "core/model/lingshi.h"

#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/game.h"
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

int64_t whole(const QJsonValue& v, int64_t fallback) {
  return v.isDouble() ? static_cast<int64_t>(v.toDouble()) : fallback;
}

}  // namespace

Lingshi::Lingshi(Game& game, int64_t level) : game_(game) {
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

void Lingshi::open_lingshi() {
  lingshi_is_open = true;
  const double target = 10.0 * std::pow(10.0, static_cast<double>(lingshi_level));
  const int64_t r = game_.random().range(0, 100);
  std::size_t t = 0;
  while (t + 1 < kTiers.size() && r >= kTiers[t].below) ++t;
  lingshi_tier = static_cast<int64_t>(t) + 1;
  const int64_t p = kTiers[t].base + (r * 2) / 10;
  lingshi_total_lingqi = static_cast<int64_t>(target * static_cast<double>(p) / 100.0);
  lingshi_curr_lingqi = lingshi_total_lingqi;
  lingshi_give_lingqi = lingshi_total_lingqi * kTiers[t].per_mille / 1000;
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

void Lingshi::save_lingshi_info() {
  if (lingshi_save_name.isEmpty()) {
    const auto ms = static_cast<int64_t>(game_.clock().now_unix() * 1000.0);
    const int64_t candidate = ms + lingshi_level + game_.random().range(99, 10000);
    lingshi_save_name = game_.bag.save_names.claim(game_.io, kSaveDir, candidate);
  }
  if (!game_.io.saving_open()) return;
  game_.io.save_event(to_json(), QString::fromLatin1(kSaveDir) + QLatin1Char('/') + lingshi_save_name);
}

void Lingshi::load_lingshi_info(const QString& save_name) {
  if (!is_game_save_name(save_name)) return;
  lingshi_save_name = save_name;
  const auto doc = game_.io.load_event(QString::fromLatin1(kSaveDir) + QLatin1Char('/') + save_name);
  if (!doc) return;
  lingshi_level = whole(doc->value("lingshi_level"), lingshi_level);
  const QJsonValue open = doc->value("lingshi_is_open");
  if (open.isBool()) lingshi_is_open = open.toBool();
  const QJsonValue pic = doc->value("lingshi_pic");
  if (pic.isString()) lingshi_pic = pic.toString();
  lingshi_tier = whole(doc->value("lingshi_tier"), lingshi_tier);
  lingshi_total_lingqi = whole(doc->value("lingshi_total_lingqi"), lingshi_total_lingqi);
  lingshi_curr_lingqi = whole(doc->value("lingshi_curr_lingqi"), lingshi_curr_lingqi);
  lingshi_give_lingqi = whole(doc->value("lingshi_give_lingqi"), lingshi_give_lingqi);
}

void Lingshi::remove_lingshi_data() {
  if (!is_game_save_name(lingshi_save_name)) return;
  game_.io.remove_event(QString::fromLatin1(kSaveDir) + QLatin1Char('/') + lingshi_save_name);
}

int64_t Lingshi::on_lingshi_give_lingqi(LingshiList* in_use) {
  int64_t given = 0;
  // The lists may hold the last references to this stone; keep it alive until the signal is out.
  LingshiPtr keep;
  if (lingshi_curr_lingqi > lingshi_give_lingqi) {
    given = lingshi_give_lingqi;
    lingshi_curr_lingqi -= given;
    save_lingshi_info();
  } else {
    given = std::max<int64_t>(lingshi_curr_lingqi, 0);
    lingshi_curr_lingqi = 0;
    auto drop_from = [this, &keep](LingshiList& list) {
      auto it =
          std::find_if(list.begin(), list.end(), [this](const LingshiPtr& p) { return p.get() == this; });
      if (it == list.end()) return false;
      if (!keep) keep = *it;
      list.erase(it);
      return true;
    };
    keep = game_.bag.remove_open_lingshi(this);
    if (in_use) drop_from(*in_use);
    remove_lingshi_data();
  }
  emit info_changed();
  return given;
}

int64_t gather_tick_lingqi(LingshiList& in_use) {
  int64_t energy = kAmbientLingqi;
  // A stone that runs dry takes itself out of the list, so walk a copy.
  const LingshiList stones = in_use;
  for (const LingshiPtr& s : stones) energy += s->on_lingshi_give_lingqi(&in_use);
  return energy;
}

}  // namespace lingfu
