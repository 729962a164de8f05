/*
 * Runs the technique shop's shelf and keeps the tool shop's level. The shelf is a list of save
 * names, and a sold place keeps its entry with a mark added. `get_shop_gongfa_detail` is the way
 * in: it stocks an empty shelf for the first time, renews one whose deadline has passed, or loads
 * the books as they stand. The `pay_` methods check the clock and the limits, take the coins, and
 * only then call the method that makes the change. Changes to the shelf or a level end in
 * `save_shop_info`, and the screens receive a detail built from the same state.
 */
#include "core/state/shop_info.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <memory>

#include "core/data/zhiju_data.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "core/tools/json_fields.h"

namespace lingfu {

// Only references are kept, so all four objects must outlive the shop.
ShopInfo::ShopInfo(const SaveContext& ctx, Global& global, SignalBus& bus, BagInfo& bag)
    : ctx_(ctx), global_(global), bus_(bus), bag_(bag) {}

void ShopInfo::save_shop_info() {
  QJsonObject doc;
  doc.insert("curr_icon_duihuan_lingshi", static_cast<double>(curr_icon_duihuan_lingshi));
  doc.insert("curr_gongfa_level", static_cast<double>(curr_gongfa_level));
  doc.insert("curr_has_book_size", static_cast<double>(curr_has_book_size));
  doc.insert("books_in_shop", QJsonArray::fromStringList(books_in_shop));
  // No deadline is written as null, a state `set_shop_gongfa_has_info` treats as due once the
  // clock is confirmed.
  doc.insert("next_load_gongfa_time",
             next_load_gongfa_time ? QJsonValue(deadline_to_json(*next_load_gongfa_time)) : QJsonValue());
  doc.insert("zhiju_shop_level", static_cast<double>(zhiju_shop_level));
  ctx_.io.save_event(doc, kSavePath);
}

// Without a document the fields keep their values; an empty shelf then leads to the first
// stocking.
void ShopInfo::load_shop_info() {
  const auto doc = ctx_.io.load_event(kSavePath);
  if (!doc) return;
  using namespace json_fields;
  read_whole(*doc, "curr_icon_duihuan_lingshi", curr_icon_duihuan_lingshi, 0, kMaxExact);
  read_whole(*doc, "curr_gongfa_level", curr_gongfa_level, 1, Gongfa::kMaxLevel);
  read_whole(*doc, "curr_has_book_size", curr_has_book_size, 1, kMaxBookSize);
  // The shelf is what the document lists: no list reads as an empty shelf. It never holds
  // more places than can be opened.
  books_in_shop.clear();
  read_texts(*doc, "books_in_shop", books_in_shop);
  if (books_in_shop.size() > kMaxBookSize) books_in_shop.resize(kMaxBookSize);
  next_load_gongfa_time = deadline_from_json(doc->value("next_load_gongfa_time"));
  // Read without limits because the clamp below brings any value into range.
  read_whole(*doc, "zhiju_shop_level", zhiju_shop_level);
  // The tool shop shows one of nine levels; a file holding another starts at the nearest.
  zhiju_shop_level = zhiju_data::clamp_level(zhiju_shop_level);
}

// Level 1 gives "练气期": the realm name at index 1 plus the suffix.
QString ShopInfo::level_name(int64_t level) { return PlayerInfo::realm_name(level) + QStringLiteral("期"); }

// Copies the level and deadline as they are now and leaves the techniques to the caller, so both
// must be up to date before the call.
ShopGongfaDetail ShopInfo::detail(QString level_name_text) const {
  ShopGongfaDetail d;
  d.curr_gongfa_level = curr_gongfa_level;
  d.curr_gongfa_level_name = std::move(level_name_text);
  d.next_load_gongfa_time = next_load_gongfa_time;
  return d;
}

// Gives one record per shelf place, in shelf order, so an index in `gongfa_all` is also the index
// in `books_in_shop`.
ShopGongfaDetail ShopInfo::loaded_detail() const {
  ShopGongfaDetail d = detail(level_name(curr_gongfa_level));
  for (const QString& name : books_in_shop) {
    auto g = std::make_shared<Gongfa>(ctx_);
    // A bought entry is no save name, so it stays an empty record.
    g->load_gongfa_info(name);
    d.gongfa_all.push_back(std::move(g));
  }
  return d;
}

// Appends `curr_has_book_size` new books without clearing or saving. Callers empty the shelf
// first, or it would outgrow its open places, and save afterwards.
std::vector<GongfaPtr> ShopInfo::fill_shelf() {
  std::vector<GongfaPtr> made;
  for (int64_t i = 0; i < curr_has_book_size; ++i) {
    auto g = std::make_shared<Gongfa>(ctx_);
    g->create_gongfa_by_level(curr_gongfa_level);
    books_in_shop.append(g->gongfa_save_name);
    made.push_back(std::move(g));
  }
  return made;
}

std::optional<ShopGongfaDetail> ShopInfo::get_shop_gongfa_detail() {
  // A sold-out shelf is not empty, because marked entries stay in it. Buying everything therefore
  // doesn't lead to the first stocking, which resets the level and the number of places to 1.
  if (books_in_shop.isEmpty()) return set_shop_gongfa_base_info();
  return set_shop_gongfa_has_info();
}

std::optional<ShopGongfaDetail> ShopInfo::set_shop_gongfa_base_info() {
  // Nothing is changed without a confirmed clock, so the shelf stays empty and the next call tries
  // again.
  if (!global_.check_time) {
    bus_.set_alert_info_func(kTimeLimitedText);
    return std::nullopt;
  }
  curr_gongfa_level = 1;
  curr_has_book_size = 1;
  next_load_gongfa_time = Time_tool::get_gongfa_shop_next_load_time(global_.check_time, ctx_.clock);
  books_in_shop.clear();
  ShopGongfaDetail d = detail(kFirstLevelName);
  d.gongfa_all = fill_shelf();
  save_shop_info();
  return d;
}

ShopGongfaDetail ShopInfo::set_shop_gongfa_has_info() {
  // A shelf without a deadline would never renew; it gets one at its first renewal.
  const bool due = next_load_gongfa_time
                       ? Time_tool::check_time_is_overed(global_.check_time, ctx_.clock, *next_load_gongfa_time)
                       : global_.check_time;
  // With neither a deadline nor a confirmed clock `due` is false, and the shelf is shown as it is.
  return due ? reload_shop_gongfa_has_info() : load_shop_gongfa_has_info();
}

// Every open place gets a new book, sold ones included: three places with one sold become three
// books for sale. The old names are needed to remove the files, so the list is cleared only after
// that loop.
ShopGongfaDetail ShopInfo::reload_shop_gongfa_has_info() {
  Gongfa remover(ctx_);
  // Bought entries carry the mark and name no file: the bought technique keeps its own.
  for (const QString& name : books_in_shop) remover.remove_gongfa_file(name);
  books_in_shop.clear();
  // Without a confirmed clock there is no new deadline; the old one stands.
  if (auto next = Time_tool::get_gongfa_shop_next_load_time(global_.check_time, ctx_.clock))
    next_load_gongfa_time = next;
  // Taken after the deadline is set, since the detail holds a copy of it.
  ShopGongfaDetail d = detail(level_name(curr_gongfa_level));
  d.gongfa_all = fill_shelf();
  save_shop_info();
  return d;
}

ShopGongfaDetail ShopInfo::load_shop_gongfa_has_info() { return loaded_detail(); }

// Neither payment nor limits are checked here; `pay_reset_level` does both first. An `op` other
// than "add" or "less" keeps the level and just renews the shelf.
ShopGongfaDetail ShopInfo::reset_shop_gongfa_level_info(const QString& op) {
  if (op == QLatin1String("add")) {
    curr_gongfa_level += 1;
  } else if (op == QLatin1String("less")) {
    curr_gongfa_level -= 1;
  }
  return reload_shop_gongfa_has_info();
}

// Raises the count and adds one book together, so the list and the number of places stay equal.
// The other books and the deadline are untouched. The limit on places is checked by
// `pay_add_book_place`.
ShopGongfaDetail ShopInfo::add_curr_has_book_size() {
  curr_has_book_size += 1;
  Gongfa g(ctx_);
  g.create_gongfa_by_level(curr_gongfa_level);
  books_in_shop.append(g.gongfa_save_name);
  save_shop_info();
  return loaded_detail();
}

void ShopInfo::buy_book_from_shop_to_bag(const QString& save_name) {
  const qsizetype i = books_in_shop.indexOf(save_name);
  // The marked text no longer equals the save name, so `buy_gongfa` won't find the book for sale
  // again, and a renewal won't remove the file of a technique the player now owns.
  if (i >= 0) books_in_shop[i] += kBoughtMark;
  save_shop_info();
}

void ShopInfo::add_shop_zhiju_level_info(const QString& op) {
  if (op == QLatin1String("add")) {
    zhiju_shop_level += 1;
  } else if (op == QLatin1String("less")) {
    zhiju_shop_level -= 1;
  }
  // A step past either end falls back to that end, so the level stays put there.
  zhiju_shop_level = zhiju_data::clamp_level(zhiju_shop_level);
  save_shop_info();
}

// The price is one stone plus one per slot above two, in stones one level above the technique, up
// to level 9. A level 5 technique with 3 slots costs 2 stones of level 6.
std::optional<GongfaPrice> ShopInfo::gongfa_price(int64_t level, int64_t slot_num) {
  if (level < 1 || level > Gongfa::kMaxLevel) return std::nullopt;
  const int64_t stars = slot_num - 2;
  GongfaPrice p;
  p.lingshi_level = level <= 8 ? level + 1 : 9;
  p.count = 1 + stars;
  // From level 9 on the stone level can't rise further, so the count grows tenfold per level
  // instead: with 3 slots, level 8 costs 2, level 9 costs 20 and level 10 costs 200 stones of
  // level 9.
  for (int64_t l = 9; l <= level; ++l) p.count *= 10;
  p.lingshi_name = numeral(static_cast<int>(p.lingshi_level)) + QStringLiteral("级灵石");
  return p;
}

// Payment is the last step that can refuse, so stones are spent only on a sale that goes through.
bool ShopInfo::buy_gongfa(Gongfa& gongfa) {
  // Only a technique that is still for sale on the shelf can be paid for.
  if (gongfa.gongfa_save_name.isEmpty() || !books_in_shop.contains(gongfa.gongfa_save_name)) return false;
  const auto price = gongfa_price(gongfa.gongfa_level, gongfa.gongfa_xishou_weizhi_num);
  if (!price) return false;
  // Unsaved, the shelf on disk would still offer the book: a later save of the bag keeps it
  // there while the next renewal deletes its file.
  if (!global_.check_time) {
    bus_.set_alert_info_func(kTimeLimitedText);
    return false;
  }
  if (!bag_.buy_something_use_lingshi(price->lingshi_level, price->count)) {
    bus_.set_alert_info_func(kNoLingshiText);
    return false;
  }
  // The mark goes on the shelf entry alone. The technique keeps its plain save name, under which
  // it is saved and added to the bag below.
  buy_book_from_shop_to_bag(gongfa.gongfa_save_name);
  gongfa.gongfa_site = QStringLiteral("bag");
  gongfa.save_gongfa_info();
  bag_.add_gongfa(gongfa.gongfa_save_name);
  bus_.set_alert_info_func(kBoughtText + gongfa.gongfa_name);
  return true;
}

std::optional<ShopGongfaDetail> ShopInfo::pay_reset_level(const QString& op) {
  // Unsaved, a new shelf would delete the old files and leave nothing in their place.
  if (!global_.check_time) {
    bus_.set_alert_info_func(kTimeLimitedText);
    return std::nullopt;
  }
  // Checked before the coin is taken, so a step beyond the limits costs nothing. It returns
  // without an alert. A plain refresh matches neither text and passes.
  if ((op == QLatin1String("less") && !can_level_down()) || (op == QLatin1String("add") && !can_level_up()))
    return std::nullopt;
  if (!bag_.buy_something_use_ad_coin(kLevelChangeCost)) {
    bus_.set_alert_info_func(kNoAdCoinText);
    return std::nullopt;
  }
  ShopGongfaDetail d = reset_shop_gongfa_level_info(op);
  bus_.set_alert_info_func(kDoneText);
  return d;
}

std::optional<ShopGongfaDetail> ShopInfo::pay_add_book_place() {
  if (!global_.check_time) {
    bus_.set_alert_info_func(kTimeLimitedText);
    return std::nullopt;
  }
  if (!can_add_book_place()) return std::nullopt;
  // The cost is asked for before the number of places grows, as in `add_book_place_text`, so the
  // charge matches the offer.
  if (!bag_.buy_something_use_ad_coin(add_book_place_cost())) {
    bus_.set_alert_info_func(kNoAdCoinText);
    return std::nullopt;
  }
  ShopGongfaDetail d = add_curr_has_book_size();
  bus_.set_alert_info_func(kDoneText);
  return d;
}

// Names the place to be opened next: with 2 places open it offers number 3.
QString ShopInfo::add_book_place_text() const {
  return QStringLiteral("第%1个功法位置\n需%2枚广告币")
      .arg(numeral(static_cast<int>(curr_has_book_size + 1)))
      .arg(add_book_place_cost());
}

QString ShopInfo::next_load_text(const std::optional<Deadline>& deadline) {
  QString text = QStringLiteral("下次自动刷新时间 : ");
  if (!deadline) return text + QStringLiteral("待定");
  text += QStringLiteral("%1年%2月%3日").arg(deadline->year).arg(deadline->month).arg(deadline->day);
  // A time is shown only for noon and midnight; for any other hour the text ends with the date.
  if (deadline->hour == 12) {
    text += QStringLiteral(" 12:00:00");
  } else if (deadline->hour == 0) {
    text += QStringLiteral(" 00:00:00");
  }
  return text;
}

// Reads the bag's coin count at the moment of the call, so the text has to be fetched again after
// a payment.
QString ShopInfo::ad_icon_text() const {
  return QStringLiteral("当前拥有广告币：%1\n功法降档，升档，刷新各需一枚广告币").arg(bag_.ad_icon);
}

}  // namespace lingfu
