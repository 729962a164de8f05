/*
 * Holds the player's stones, tools, talismans and ad coins, and turns them into one saved
 * document. A change is made in memory first and then written with `save_bag_info`, while opened
 * stones keep their contents in files of their own and appear in the document by name only. The
 * list of opened stones is public, so `open_order_` and `open_by_name_` are lookup aids that are
 * checked against it and rebuilt when they disagree. Loading lays the stored values over the
 * starting ones, and `check_bag_time` renews the ad allowances once their deadline has passed.
 */
#include "core/state/bag_info.h"

#include <QJsonValue>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/data/fuzhuan_data.h"
#include "core/data/made_jielingfu.h"
#include "core/data/zhiju_data.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace lingfu {

namespace {

constexpr int64_t kLevels = 9;
// Counts of stones, talismans, tools and coins; the bound of every amount in a document.
constexpr int64_t kMaxCount = json_fields::kMaxExact;

using json_fields::capped_add;
using json_fields::merge_wholes;
using json_fields::wholes_to_json;

// Only levels already in `into` are read, so the constructor has to seed them. A level without a
// stored array keeps its pens; one with an array has its whole list replaced, without the entries
// that `whole` turns down.
void merge_pens(PenMap& into, const QJsonValue& stored) {
  if (!stored.isObject()) return;
  const QJsonObject o = stored.toObject();
  for (auto& [key, pens] : into) {
    const QJsonValue v = o.value(key);
    if (!v.isArray()) continue;
    std::vector<int64_t> read;
    for (const QJsonValue& p : v.toArray())
      if (const auto d = json_fields::whole(p, 0, kMaxCount)) read.push_back(*d);
    pens = std::move(read);
  }
}

}  // namespace

QString BagInfo::level_key(int64_t level) { return QStringLiteral("l%1").arg(level); }

// The zeros matter: exchanges and purchases look a level up with `find` and refuse it when the key
// is absent.
CountMap BagInfo::empty_level_counts() {
  CountMap m;
  for (int64_t l = 1; l <= kLevels; ++l) m[level_key(l)] = 0;
  return m;
}

// The stock of a new bag, which stays as it is when there is no document to load.
CountMap BagInfo::default_lingshi_not_open() {
  CountMap m = empty_level_counts();
  m["l1"] = 100;
  m["l2"] = 100;
  m["l5"] = 1;
  return m;
}

// One count for paper and one per element. `spend_ink` and `spend_paper` do nothing for a key that
// is missing, so the full set is laid out here.
CountMap BagInfo::empty_zhiju() {
  CountMap m;
  m["paper"] = 0;
  for (const Element& e : elements()) m[e.key] = 0;
  return m;
}

BagInfo::BagInfo(const SaveContext& ctx, Global& global, SignalBus& bus)
    : lingshi_not_open(default_lingshi_not_open()),
      has_jielingfu(empty_level_counts()),
      zhiju_l1(empty_zhiju()),
      zhiju_l2(empty_zhiju()),
      zhiju_l3(empty_zhiju()),
      zhiju_l4(empty_zhiju()),
      zhiju_l5(empty_zhiju()),
      zhiju_l6(empty_zhiju()),
      zhiju_l7(empty_zhiju()),
      zhiju_l8(empty_zhiju()),
      zhiju_l9(empty_zhiju()),
      next_load_lingshi_time(ctx.clock.local_now()),
      ctx_(ctx),
      global_(global),
      bus_(bus) {
  // Empty lists, not absent ones: `merge_pens` and `spend_pen` work only on levels that have a
  // key.
  for (int64_t l = 1; l <= kLevels; ++l) zhiju_pen[level_key(l)] = {};
}

// Shares the switch of the other overload, which only takes an address and changes nothing, so
// casting the const away does no harm here.
const CountMap* BagInfo::zhiju_for_level(int64_t level) const {
  return const_cast<BagInfo*>(this)->zhiju_for_level(level);
}

// The level is clamped first and the clamped one is reported, so a caller should read `level` from
// the result rather than rely on what it passed.
ZhijuStock BagInfo::zhiju_stock(int64_t level) const {
  ZhijuStock s;
  s.level = zhiju_data::clamp_level(level);
  s.pens = zhiju_pen.value(level_key(s.level));
  if (const CountMap* stock = zhiju_for_level(s.level)) {
    s.paper = stock->value(QStringLiteral("paper"));
    for (const Element& e : elements()) s.liquids[e.index] = stock->value(e.key);
  }
  return s;
}

CountMap* BagInfo::zhiju_for_level(int64_t level) {
  switch (level) {
    case 1:
      return &zhiju_l1;
    case 2:
      return &zhiju_l2;
    case 3:
      return &zhiju_l3;
    case 4:
      return &zhiju_l4;
    case 5:
      return &zhiju_l5;
    case 6:
      return &zhiju_l6;
    case 7:
      return &zhiju_l7;
    case 8:
      return &zhiju_l8;
    case 9:
      return &zhiju_l9;
    default:
      return nullptr;
  }
}

// The numbers only have to rise along the list. The counter runs on through a rebuild, and gaps
// left by removed stones do not matter. A stone without a save name can be found by pointer only.
void BagInfo::index_open_lingshi(const Lingshi* stone) const {
  open_order_.insert(stone, next_open_order_++);
  if (!stone->lingshi_save_name.isEmpty()) open_by_name_.insert(stone->lingshi_save_name, stone);
}

void BagInfo::reindex_open_lingshi() const {
  open_order_.clear();
  open_by_name_.clear();
  for (const LingshiPtr& s : lingshi_has_open)
    if (s) index_open_lingshi(s.get());
}

// Binary search by order number. With stones numbered 0, 1 and 2, removing the middle one leaves 0
// and 2; looking for 2 tries position 1, then 0, and ends at 1. Nothing has to be renumbered after
// a removal. The result is -1 for a stone that is not held.
qsizetype BagInfo::open_lingshi_at(const Lingshi* stone) const {
  if (!stone) return -1;
  for (int pass = 0; pass < 2; ++pass) {
    if (const auto it = open_order_.constFind(stone); it != open_order_.constEnd()) {
      const quint64 order = *it;
      qsizetype lo = 0, hi = static_cast<qsizetype>(lingshi_has_open.size());
      while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        const auto o = open_order_.constFind(lingshi_has_open[static_cast<size_t>(mid)].get());
        if (o == open_order_.constEnd()) break;  // a stone added from outside
        if (*o < order)
          lo = mid + 1;
        else
          hi = mid;
      }
      // The pointer at the found position decides, since the index may describe an older list.
      if (lo < static_cast<qsizetype>(lingshi_has_open.size()) &&
          lingshi_has_open[static_cast<size_t>(lo)].get() == stone)
        return lo;
    }
    // A miss may only mean that the list was changed from outside, so the index is rebuilt once; a
    // second miss is final.
    if (pass == 0) reindex_open_lingshi();
  }
  return -1;
}

LingshiPtr BagInfo::find_open_lingshi(const QString& save_name) const {
  for (int pass = 0; pass < 2; ++pass) {
    // The pointer is only compared until it is found in the list: a stone taken out from
    // outside may be gone.
    const qsizetype at = open_lingshi_at(open_by_name_.value(save_name));
    // The name is compared again because the index keeps the one the stone had when it was
    // indexed. A stone named later is found after the rebuild.
    if (at >= 0 && lingshi_has_open[static_cast<size_t>(at)]->lingshi_save_name == save_name)
      return lingshi_has_open[static_cast<size_t>(at)];
    if (pass == 0) reindex_open_lingshi();
  }
  return nullptr;
}

// A null stone is ignored. The new stone takes its number after those already in the list, because
// it goes to the end and the search relies on rising numbers.
void BagInfo::add_open_lingshi(LingshiPtr stone) {
  if (!stone) return;
  // Stones pushed from outside are indexed first, so that the order stays the list's.
  if (static_cast<size_t>(open_order_.size()) != lingshi_has_open.size()) reindex_open_lingshi();
  index_open_lingshi(stone.get());
  lingshi_has_open.push_back(std::move(stone));
}

QJsonObject BagInfo::to_json() const {
  QJsonObject doc;
  doc.insert("lingshi_not_open", wholes_to_json(lingshi_not_open));
  QJsonArray opened;
  // Only names go in, so a stone needs its own save before the bag is written; entries must not be
  // null.
  for (const LingshiPtr& s : lingshi_has_open) opened.append(s->lingshi_save_name);
  doc.insert("lingshi_has_open", opened);
  doc.insert("has_gongfa_info", QJsonArray::fromStringList(has_gongfa_info));
  doc.insert("has_used_lingshi", has_used_lingshi);
  doc.insert("has_jielingfu", wholes_to_json(has_jielingfu));
  doc.insert("has_fuzhuan_info", QJsonArray::fromStringList(has_fuzhuan_info));
  doc.insert("ad_icon", static_cast<double>(ad_icon));
  doc.insert("open_new_fuzhuan_need_ad_num", static_cast<double>(open_new_fuzhuan_need_ad_num));
  for (int64_t l = 1; l <= kLevels; ++l)
    doc.insert(QStringLiteral("zhiju_l%1").arg(l), wholes_to_json(*zhiju_for_level(l)));
  QJsonObject pens;
  for (const auto& [key, list] : zhiju_pen) {
    QJsonArray a;
    for (int64_t d : list) a.append(static_cast<double>(d));
    pens.insert(key, a);
  }
  doc.insert("zhiju_pen", pens);
  doc.insert("created_fuzhuan", created_fuzhuan);
  doc.insert("fight_fuzhuan_info", wholes_to_json(fight_fuzhuan_info));
  doc.insert("ad_icon_to_lingshi_level", static_cast<double>(ad_icon_to_lingshi_level));
  doc.insert("watch_ad_give_lingshi", static_cast<double>(watch_ad_give_lingshi));
  doc.insert("next_load_lingshi_time", deadline_to_json(next_load_lingshi_time));
  doc.insert("can_get_ad_coin_by_dongtai", can_get_ad_coin_by_dongtai);
  doc.insert("can_watch_ad_times", static_cast<double>(can_watch_ad_times));
  return doc;
}

// While saving is closed the change stays in memory and callers are not told.
void BagInfo::save_bag_info() {
  if (!ctx_.io.saving_open()) return;
  ctx_.io.save_event(to_json(), kSavePath);
}

// Without a document the bag keeps what it has. Fields are read one by one into the current
// values.
void BagInfo::load_bag_info() {
  const auto loaded = ctx_.io.load_event(kSavePath);
  if (!loaded) return;
  const QJsonObject& doc = *loaded;

  merge_wholes(lingshi_not_open, doc.value("lingshi_not_open"), 0, kMaxCount);

  // Stones unsealed before a late load stay; a name listed twice would make two stones of one file.
  QSet<QString> seen;
  for (const LingshiPtr& s : lingshi_has_open) seen.insert(s->lingshi_save_name);
  const QJsonArray opened = doc.value("lingshi_has_open").toArray();
  {
    // Their files are read together first; each stone below still loads in the list's order.
    QStringList paths;
    paths.reserve(opened.size());
    for (const QJsonValue& v : opened)
      if (v.isString() && is_game_save_name(v.toString()))
        paths.append(OwnSaveFile::path_in(Lingshi::kSaveDir, v.toString()));
    ctx_.io.prefetch(paths);
  }
  for (const QJsonValue& v : opened) {
    if (!v.isString()) continue;
    const QString name = v.toString();
    if (!is_game_save_name(name) || seen.contains(name)) continue;
    // Level 0 marks the stone as not loaded; a good record replaces it with 1 to 9.
    auto stone = std::make_shared<Lingshi>(ctx_, 0);
    stone->load_lingshi_info(name);
    if (stone->lingshi_level == 0) {
      // Works because the stone took its name before trying the file. The name is left out of the
      // list, so it is gone from the next saved document too.
      stone->remove_lingshi_data();
      continue;
    }
    seen.insert(name);
    add_open_lingshi(std::move(stone));
  }
  // Names skipped above as already held were prefetched as well, so what is left over is released
  // here.
  ctx_.io.drop_prefetched();

  using namespace json_fields;
  read_texts(doc, "has_fuzhuan_info", has_fuzhuan_info);
  read_texts(doc, "has_gongfa_info", has_gongfa_info, true);
  read_array(doc, "has_used_lingshi", has_used_lingshi);
  read_whole(doc, "ad_icon", ad_icon, 0, kMaxCount);
  read_array(doc, "created_fuzhuan", created_fuzhuan);
  read_whole_map(doc, "fight_fuzhuan_info", fight_fuzhuan_info, 0, kMaxCount);
  // The levels the daily draw and the ad reward can reach, and the prices an unlock can ask.
  read_whole(doc, "ad_icon_to_lingshi_level", ad_icon_to_lingshi_level, 1, 7);
  read_whole(doc, "watch_ad_give_lingshi", watch_ad_give_lingshi, 1, 5);
  read_whole(doc, "open_new_fuzhuan_need_ad_num", open_new_fuzhuan_need_ad_num, 1, 3);

  merge_wholes(has_jielingfu, doc.value("has_jielingfu"), 0, kMaxCount);
  merge_pens(zhiju_pen, doc.value("zhiju_pen"));
  for (int64_t l = 1; l <= kLevels; ++l)
    merge_wholes(*zhiju_for_level(l), doc.value(QStringLiteral("zhiju_l%1").arg(l)), 0, kMaxCount);

  read_bool(doc, "can_get_ad_coin_by_dongtai", can_get_ad_coin_by_dongtai);
  // A deadline that cannot be read leaves the current one in place.
  if (const auto d = deadline_from_json(doc.value("next_load_lingshi_time"))) next_load_lingshi_time = *d;
  read_whole(doc, "can_watch_ad_times", can_watch_ad_times, 0, kDailyAdTimes);
}

// Going down, one stone becomes ten: 5 of level 3 and 0 of level 2 become 4 and 10. Going up, ten
// become one, and 9 or fewer change nothing. An unknown level at either end is refused before
// anything is taken.
void BagInfo::change_lingshi_to(int64_t from_level, int64_t to_level) {
  int64_t* from = lingshi_not_open.find(level_key(from_level));
  int64_t* to = lingshi_not_open.find(level_key(to_level));
  if (!from || !to) return;
  if (from_level > to_level) {
    if (*from > 0) {
      *from -= 1;
      *to = capped_add(*to, 10);
      save_bag_info();
    }
  } else if (*from > 9) {
    // With equal levels both name one stock, which loses nine.
    *from -= 10;
    *to = capped_add(*to, 1);
    save_bag_info();
  }
}

// A stock equal to the price is enough. On false nothing was taken or saved, so callers can simply
// stop.
bool BagInfo::buy_something_use_lingshi(int64_t level, int64_t count) {
  int64_t* stock = lingshi_not_open.find(level_key(level));
  if (!stock || *stock < count) return false;
  *stock -= count;
  save_bag_info();
  return true;
}

bool BagInfo::buy_something_use_ad_coin(int64_t count) {
  if (ad_icon < count) return false;
  ad_icon -= count;
  save_bag_info();
  return true;
}

// `cost_level` sets both the stones paid and the level of the goods received.
bool BagInfo::buy_zhiju(const ZhijuRecord& offer) {
  CountMap* stock = zhiju_for_level(offer.cost_level);
  const Element* ye = offer.is_ye() ? element_by_name(offer.ye_name) : nullptr;
  // Only what the tool table offers is sold: a known kind, level and ink.
  if (!stock || !(offer.is_pen() || offer.is_paper() || ye)) return false;
  // Paying comes after the checks, so no stones are spent on an offer that cannot be delivered.
  // This call saves the payment; the save at the end adds the goods.
  if (!buy_something_use_lingshi(offer.cost_level, offer.cost_num)) return false;
  if (offer.is_pen()) {
    zhiju_pen[level_key(offer.cost_level)].push_back(zhiju_data::kPenDurability);
  } else if (offer.is_paper()) {
    (*stock)["paper"] = capped_add((*stock)["paper"], zhiju_data::kPaperSheets);
  } else {
    (*stock)[ye->key] = capped_add((*stock)[ye->key], zhiju_data::kYeUnits);
  }
  save_bag_info();
  return true;
}

// Pens have no identity but their durability, so the first one with that value is used and moved
// to the back. With pens 5 and 8, spending 7 points on the 5 leaves 8 and 0 and returns 0. The
// worn pen stays in the list until `drop_worn_pens`. No value comes back when no pen matches.
std::optional<int64_t> BagInfo::spend_pen(int level, int64_t durability, int64_t points) {
  std::vector<int64_t>* pens = zhiju_pen.find(level_key(level));
  if (!pens) return std::nullopt;
  const auto it = std::find(pens->begin(), pens->end(), durability);
  if (it == pens->end()) return std::nullopt;
  pens->erase(it);
  const int64_t left = std::max<int64_t>(durability - std::max<int64_t>(points, 0), 0);
  pens->push_back(left);
  save_bag_info();
  return left;
}

// Stops at zero instead of failing: 5 units from a stock of 3 leave 0. Negative units count as
// none, so a caller that needs the full amount checks the stock beforehand.
void BagInfo::spend_ink(int level, const QString& element_key, int64_t units) {
  CountMap* stock = zhiju_for_level(level);
  int64_t* left = stock ? stock->find(element_key) : nullptr;
  if (!left) return;
  *left = std::max<int64_t>(*left - std::max<int64_t>(units, 0), 0);
  save_bag_info();
}

void BagInfo::spend_paper(int level) {
  CountMap* stock = zhiju_for_level(level);
  int64_t* left = stock ? stock->find(QStringLiteral("paper")) : nullptr;
  if (!left) return;
  *left = std::max<int64_t>(*left - 1, 0);
  save_bag_info();
}

void BagInfo::drop_worn_pens(int level) {
  if (std::vector<int64_t>* pens = zhiju_pen.find(level_key(level))) std::erase(*pens, 0);
  save_bag_info();
}

int64_t BagInfo::pen_durability_total(int level) const {
  const std::vector<int64_t>* pens = zhiju_pen.find(level_key(level));
  int64_t total = 0;
  if (pens)
    for (int64_t d : *pens) total = capped_add(total, d);
  return total;
}

// Spends paper, pens and inks in memory and saves once. Like the single steps it takes what is
// there without reporting a shortfall.
void BagInfo::spend_tools(const ToolSpend& spend) {
  if (CountMap* stock = zhiju_for_level(spend.paper_level))
    if (int64_t* left = stock->find(QStringLiteral("paper")))
      *left = std::max<int64_t>(*left - std::max<int64_t>(spend.sheets, 0), 0);
  if (std::vector<int64_t>* pens = zhiju_pen.find(level_key(spend.pen_level))) {
    int64_t need = std::max<int64_t>(spend.pen_durability, 0);
    // Pens wear down in list order: a need of 6 on pens 4 and 10 empties the first, takes 2 from
    // the second and leaves just the 8.
    for (int64_t& d : *pens) {
      if (need == 0) break;
      const int64_t take = std::min(d, need);
      d -= take;
      need -= take;
    }
    std::erase(*pens, 0);
  }
  for (const ToolSpend::Ink& ink : spend.inks) {
    CountMap* stock = zhiju_for_level(ink.level);
    if (int64_t* left = stock ? stock->find(ink.element_key) : nullptr)
      *left = std::max<int64_t>(*left - std::max<int64_t>(ink.units, 0), 0);
  }
  save_bag_info();
}

// The flag allows one coin until `check_bag_time` sets it again.
bool BagInfo::take_dongtai_ad_coin() {
  if (!can_get_ad_coin_by_dongtai) return false;
  can_get_ad_coin_by_dongtai = false;
  ad_icon = capped_add(ad_icon, 1);
  save_bag_info();
  return true;
}

// The chosen level is not part of the saved document, so there is no save here.
void BagInfo::change_zhiju_level(int delta) {
  zhiju_level = zhiju_data::clamp_level(static_cast<int64_t>(zhiju_level) + delta);
}

// Each talisman opens up to ten sealed stones of the level, and a last, smaller group costs a
// whole one: 23 stones with 3 talismans open as 10, 10 and 3. Bought talismans go first, then made
// ones, and the loop ends when neither is left. Returns how many stones were opened, 0 for an
// unknown level.
int64_t BagInfo::jieling_lingshi(int64_t level, int64_t use_fu_num, MadeJielingfu& made) {
  int64_t* sealed = lingshi_not_open.find(level_key(level));
  int64_t* bought = has_jielingfu.find(level_key(level));
  if (!sealed || !bought) return 0;
  const QString name = numeral(static_cast<int>(level)) + QStringLiteral("级解灵符");
  int64_t opened = 0;
  // The stock is tested before a talisman is taken, so none is used up with nothing left to open.
  for (int64_t i = 0; i < use_fu_num && (*sealed) > 0; ++i) {
    if (*bought > 0)
      *bought -= 1;
    else if (!made.use_one_made(name))
      break;
    const int64_t n = std::min<int64_t>(*sealed, 10);
    *sealed -= n;
    for (int64_t k = 0; k < n; ++k) {
      auto stone = std::make_shared<Lingshi>(ctx_, level);
      // Opening saves the stone and so gives it its name, which the index and the bag's document
      // both need; hence it comes before the stone is added.
      stone->open_lingshi();
      add_open_lingshi(std::move(stone));
    }
    opened += n;
  }
  save_bag_info();
  if (opened > 0) emit lingshi_has_open_changed();
  return opened;
}

LingshiPtr BagInfo::remove_open_lingshi(const Lingshi* stone) {
  const qsizetype at = open_lingshi_at(stone);
  if (at < 0) return nullptr;
  // Holds the stone through the erase: the list may own the last reference, and `stone` is still
  // read below.
  LingshiPtr taken = lingshi_has_open[static_cast<size_t>(at)];
  lingshi_has_open.erase(lingshi_has_open.begin() + at);
  open_order_.remove(stone);
  // The name entry goes only if it points to this stone, so another stone indexed under that name
  // stays reachable.
  if (open_by_name_.value(stone->lingshi_save_name) == stone) open_by_name_.remove(stone->lingshi_save_name);
  // The document is built from what is held, never read again first; the turn's commit writes
  // it once however many stones ran dry.
  save_bag_info();
  emit lingshi_has_open_changed();
  return taken;
}

bool BagInfo::buy_jielingfu(const Fuzhuan& jielingfu) {
  // Paid and received in one document, saved once.
  int64_t* stock = lingshi_not_open.find(level_key(jielingfu.fuzhuan_price_level));
  int64_t* owned = has_jielingfu.find(level_key(jielingfu.fuzhuan_price_level));
  if (!stock || !owned || *stock < jielingfu.fuzhuan_price_num) return false;
  *stock -= jielingfu.fuzhuan_price_num;
  *owned = capped_add(*owned, 1);
  save_bag_info();
  return true;
}

// Returns the key of the new talisman, or one of two fixed messages with nothing spent.
QString BagInfo::open_new_fuzhuan() {
  if (ad_icon < open_new_fuzhuan_need_ad_num) return kNotEnoughAdCoin;
  const QStringList& all = Fuzhuan_data::all_fuzhuan_fnn();
  // Holding fewer keys than there are leaves at least one candidate, which the draw below needs
  // for its upper bound.
  if (has_fuzhuan_info.size() >= all.size()) return kAllFuzhuanOpen;
  QStringList candidates;
  for (const QString& key : all)
    if (!has_fuzhuan_info.contains(key)) candidates.append(key);
  const QString picked = candidates.at(static_cast<qsizetype>(ctx_.random.range(0, candidates.size() - 1)));
  ad_icon -= open_new_fuzhuan_need_ad_num;
  has_fuzhuan_info.append(picked);
  // The price of the next unlock is drawn now and saved with this one, so it is known before the
  // player pays.
  open_new_fuzhuan_need_ad_num = ctx_.random.range(1, 3);
  save_bag_info();
  return picked;
}

// Keys without a record are skipped, so the result can be shorter than the list and positions need
// not match.
std::vector<const FuzhuanRecord*> BagInfo::get_has_fuzhuan_info() const {
  std::vector<const FuzhuanRecord*> out;
  for (const QString& key : has_fuzhuan_info)
    if (const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_name(key)) out.push_back(r);
  return out;
}

// The credit is read and the stones saved before it is taken, because the amount has to be known
// while it still stands.
void BagInfo::duihuan_lixian_jiangli() {
  lingshi_not_open["l1"] =
      capped_add(lingshi_not_open["l1"], global_.offline_credit(kOfflineSecondsPerStone));
  save_bag_info();
  global_.take_offline_credit(kOfflineSecondsPerStone);
}

// Does nothing before the deadline. When no next deadline can be worked out the old one stays, but
// the allowances are still renewed.
void BagInfo::check_bag_time() {
  if (!Time_tool::check_time_is_overed(global_.check_time, ctx_.clock, next_load_lingshi_time)) return;
  if (const auto next = Time_tool::get_lingshi_bag_next_load_time(global_.check_time, ctx_.clock))
    next_load_lingshi_time = *next;
  can_get_ad_coin_by_dongtai = true;
  can_watch_ad_times = kDailyAdTimes;
  // Comes last because it saves the bag, which also writes the deadline and allowances set above.
  reset_ad_can_to_lingshi_level();
}

void BagInfo::add_ad_icon() {
  ad_icon = capped_add(ad_icon, 1);
  if (int64_t* stock = lingshi_not_open.find(level_key(watch_ad_give_lingshi)))
    *stock = capped_add(*stock, 1);
  // The text names the level just given, so it is built before the next one is drawn.
  bus_.set_alert_info_func(QStringLiteral("广告播放成功\n获得广告币×1\n获得") +
                           numeral(static_cast<int>(watch_ad_give_lingshi)) + QStringLiteral("级灵石 × 1"));
  const int64_t i = ctx_.random.range(1, 4);
  // The next level always differs from this one: a draw equal to it moves up by one. Level 5 is
  // therefore reached only from 4 with a draw of 4, and from 5 any draw leads back to 1 to 4.
  watch_ad_give_lingshi = (i == watch_ad_give_lingshi) ? watch_ad_give_lingshi + 1 : i;
  if (can_watch_ad_times > 0) can_watch_ad_times -= 1;
  save_bag_info();
  emit ad_num_changed();
}

// Swaps n coins for n stones of the day's level. With too few coins nothing changes, but the
// signal is still sent.
void BagInfo::ad_ico_duihuan_lingshi(int64_t n) {
  if (ad_icon >= n) {
    ad_icon -= n;
    if (int64_t* stock = lingshi_not_open.find(level_key(ad_icon_to_lingshi_level)))
      *stock = capped_add(*stock, n);
    save_bag_info();
  }
  emit ad_num_changed();
}

// The first bound above the draw wins. Out of 1000 draws 99 give level 1, 400 each levels 2 and 3,
// 50 level 4, 40 level 5, 7 level 6 and the last 4 level 7. A draw of 950 is not under 950, so it
// gives level 5. The bounds must stay in rising order.
void BagInfo::reset_ad_can_to_lingshi_level() {
  const int64_t i = ctx_.random.range(1, 1000);
  static constexpr std::array<std::pair<int64_t, int64_t>, 6> kBelow{
      {{100, 1}, {500, 2}, {900, 3}, {950, 4}, {990, 5}, {997, 6}}};
  ad_icon_to_lingshi_level = 7;
  for (const auto& [bound, level] : kBelow) {
    if (i < bound) {
      ad_icon_to_lingshi_level = level;
      break;
    }
  }
  save_bag_info();
}

void BagInfo::add_gongfa(const QString& save_name) {
  has_gongfa_info.append(save_name);
  save_bag_info();
}

void BagInfo::take_gongfa(const QString& save_name) {
  has_gongfa_info.removeAll(save_name);
  save_bag_info();
}

// Called in the middle of the stone's last draw: the bag is saved and `lingshi_has_open_changed`
// sent before the stone removes its file and sends its own signal.
LingshiPtr BagInfo::lingshi_ran_dry(const Lingshi& stone) { return remove_open_lingshi(&stone); }

}  // namespace lingfu
