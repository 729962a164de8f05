#include "simulator.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/clock/game_clock.h"
#include "core/crafting/batch_making.h"
#include "core/crafting/draw_canvas.h"
#include "core/crafting/forming.h"
#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"
#include "core/tools/elements.h"
#include "core/data/fuzhuan_data.h"
#include "core/data/made_jielingfu.h"
#include "core/flow/xiulian_tick.h"
#include "core/game.h"
#include "core/start_of_play.h"
#include "core/view/lingshi_bag_view.h"
#include "core/view/shop_lingshi_view.h"
#include "platform/build_config.h"
#include "platform/headless_sdk.h"
#include "platform/random.h"
#include "sim_platform.h"

namespace lingfu::sim {

namespace {

using namespace std::chrono_literals;

constexpr double kStartUnix = 1767225600.0;  // 2026-01-01 08:00 in the game's zone
constexpr int kSecondsPerHour = 3600;
constexpr int kHoursPerDay = 24;
// The stage is abandoned after this long (a stage nobody can win would otherwise never end).
constexpr auto kMaxStage = 30min;
// Sealed second-level stones kept back for techniques when buying unsealing talismans.
constexpr int64_t kReserveForBooks = 20;
// Sealed first-level stones kept back for the crafting tools.
constexpr int64_t kReserveForTools = 30;
// Unsealing talismans bought per hour at most: bounded work for each action.
constexpr int kTalismansPerHour = 5;
// Exchanges made for one purchase at most.
constexpr int kExchangesPerAction = 20;
// The talisman the craft strategy draws: 金 strokes and 土 strokes in its recipe's shares, then
// copies of it made in batches.
const char* const kRecipe = "金气符";
constexpr int kJinPoints = 600, kTuPoints = 300;
constexpr int64_t kCopiesPerDay = 20;
constexpr int kToolRounds = 3;

int64_t sealed_count(const BagInfo& bag) {
  int64_t n = 0;
  for (int l = 1; l <= 9; ++l) n += bag.lingshi_not_open.value(BagInfo::level_key(l));
  return n;
}

class Run {
 public:
  explicit Run(const Options& o)
      : options_(o),
        clock_(kStartUnix),
        random_(o.seed),
        game_(Platform{clock_, random_, time_, store_, ad_, data_dir(o), build_config::save_passphrase()}),
        tick_(game_.player),
        main_tick_(game_),
        second_(game_.game_clock, 1s, [this] { on_second(); }) {}

  Result play() {
    answer_time();  // the first answer loads the game and opens saving
    Result r;
    r.days.push_back(sample(0, 0));
    r.hours.push_back(r.days.back());
    second_.start();
    for (int day = 1; day <= options_.days; ++day) {
      for (int h = 0; h < kHoursPerDay; ++h) {
        act(h);
        for (int s = 0; s < kSecondsPerHour; ++s) advance(1s);
        const int hour = (day - 1) * kHoursPerDay + h + 1;
        r.hours.push_back(sample(day - (h + 1 < kHoursPerDay ? 1 : 0), hour));
      }
      // One turn of the event loop a day: the saves gathered meanwhile (a later save of a
      // document replaces the earlier) reach the sealed store in one commit. The disk's
      // flushes, not the rules, would otherwise take most of the run.
      QCoreApplication::processEvents();
      game_.io.flush();
      r.days.push_back(day_sample(day, r.hours));
    }
    r.simulated_seconds = static_cast<int64_t>(clock_.now_unix() - kStartUnix);
    return r;
  }

 private:
  static QString data_dir(const Options& o) { return o.dir; }

  void advance(GameClock::Duration d) {
    clock_.advance(std::chrono::duration<double>(d).count());
    game_.game_clock.advance(d);
  }

  void on_second() {
    tick_.tick();
    main_tick_.tick();
    if (time_.pending > 0) answer_time();
  }

  void answer_time() {
    time_.pending = 0;
    const auto ms = static_cast<int64_t>(clock_.now_unix() * 1000.0);
    const QJsonObject data{{"t", QString::number(ms)}};
    handle_time_answer(game_, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact),
                       TimeScreen::Main);
  }

  // What the player does at the start of each hour.
  void act(int hour_of_day) {
    const Strategy s = options_.strategy;
    if (s == Strategy::Idle) {
      if (game_.player.player_curr_level == 0) {
        buy_techniques(true);
        choose_techniques();
      }
      return;
    }
    buy_techniques(false);
    choose_techniques();
    if (!game_.player.auto_use_lingshi) tick_._on_auto_add_lingshi_pressed();
    if ((s == Strategy::Craft || s == Strategy::Fight) && hour_of_day == 0) craft();
    if (s == Strategy::Craft || s == Strategy::Fight) unseal();
    if (s == Strategy::Fight && hour_of_day == 12) fight();
  }

  // The shop's shelf: the technique for the next realm with the most stone slots that the
  // stones pay for (only the first one offered when `first_only`).
  void buy_techniques(bool first_only) {
    const int64_t want = game_.player.player_curr_level + 1;
    if (want > PlayerInfo::kMaxRealm || holds_level(want)) return;
    auto detail = game_.shop.get_shop_gongfa_detail();
    if (!detail) return;
    // The shelf's level follows the realm while the ad coins last.
    while (!first_only && game_.shop.curr_gongfa_level < want && game_.shop.can_level_up()) {
      auto raised = game_.shop.pay_reset_level(QStringLiteral("add"));
      if (!raised) break;
      detail = std::move(raised);
    }
    std::vector<GongfaPtr> offered;
    for (const GongfaPtr& g : detail->gongfa_all)
      if (g && g->gongfa_level == want) offered.push_back(g);
    if (first_only && offered.size() > 1) offered.resize(1);
    std::stable_sort(offered.begin(), offered.end(), [](const GongfaPtr& a, const GongfaPtr& b) {
      return a->gongfa_xishou_weizhi_num > b->gongfa_xishou_weizhi_num;
    });
    const int64_t before = sealed_value(game_.bag);
    for (const GongfaPtr& g : offered) {
      if (!first_only) exchange_for(g->gongfa_level, g->gongfa_xishou_weizhi_num);
      if (game_.shop.buy_gongfa(*g)) break;
    }
    spent_ += before - sealed_value(game_.bag);
  }

  // Combines stones of the level below into the price's level (the exchange: ten for one)
  // until the price is covered or nothing is left to combine.
  void exchange_for(int64_t level, int64_t slot_num) {
    const auto price = ShopInfo::gongfa_price(level, slot_num);
    if (!price || price->lingshi_level < 2) return;
    const QString key = BagInfo::level_key(price->lingshi_level);
    const QString below = BagInfo::level_key(price->lingshi_level - 1);
    for (int i = 0; i < kExchangesPerAction; ++i) {
      if (game_.bag.lingshi_not_open.value(key) >= price->count || game_.bag.lingshi_not_open.value(below) < 10)
        return;
      game_.bag.change_lingshi_to(price->lingshi_level - 1, price->lingshi_level);
    }
  }

  bool holds_level(int64_t level) {
    for (const GongfaPtr& g : bag_techniques())
      if (g->gongfa_level == level) return true;
    return false;
  }

  std::vector<GongfaPtr> bag_techniques() {
    std::vector<GongfaPtr> out;
    for (const QString& name : game_.bag.has_gongfa_info) {
      auto g = std::make_shared<Gongfa>(game_.saves());
      g->load_gongfa_info(name);
      if (g->gongfa_level != 0) out.push_back(g);
    }
    return out;
  }

  // The path of cultivation: the bag's technique for the next realm, once the current is full.
  void choose_techniques() {
    for (const GongfaPtr& g : bag_techniques())
      if (game_.player.can_select_gongfa(*g) && game_.player.select_xiulian_gongfa(g)) return;
  }

  // Once a day: the first time, the tools are bought and the talisman drawn, infused and formed
  // as on the crafting screen; afterwards copies of the best one made are batch-made.
  void craft() {
    if (!game_.player.can_open_zhifu()) return;
    MadeFuzhuanPtr best;
    if (const MadeFuzhuanList* made = game_.fuzhuan_store.get_all_maked_fuzhuan_by_name(QString::fromUtf8(kRecipe)))
      for (const MadeFuzhuanPtr& r : *made)
        if (!best || r->fuzhuan_level_num < best->fuzhuan_level_num) best = r;
    const int64_t before = sealed_value(game_.bag);
    if (best) {
      if (const auto plan = BatchPlan::of(best)) {
        // Tools for the day's copies, as far as the stones go: one of each offer the plan uses
        // while the stock falls short of it (a few purchases at most).
        for (int round = 0; round < kToolRounds; ++round) {
          if (batch_copies_possible(*plan, game_.bag, game_.player, kCopiesPerDay) >= kCopiesPerDay) break;
          buy_tools({zhiju_data::get_fubi_info_by_level(plan->pen_level).data_name,
                     zhiju_data::get_fuzhi_info_by_level(plan->paper_level).data_name},
                    plan->paper_level);
          QStringList inks;
          for (const BatchPlan::Liquid& l : plan->liquids) inks.append(l.name);
          buy_tools(inks, plan->liquids.empty() ? 1 : plan->liquids.front().level);
        }
        make_batch(*plan, kCopiesPerDay, game_.fuzhuan_store, game_.bag, game_.player);
      }
    } else {
      draw_and_form();
    }
    spent_ += before - sealed_value(game_.bag);
  }

  bool buy_tools(const QStringList& names, int level) {
    bool all = true;
    for (const ZhijuRecord& offer : zhiju_data::get_zhiju_data_by_level(level))
      if (names.contains(offer.data_name)) all = game_.bag.buy_zhiju(offer) && all;
    return all;
  }

  void draw_and_form() {
    const QString jin = QStringLiteral("金");
    const QString tu = QStringLiteral("土");
    const QString pen = zhiju_data::get_fubi_info_by_level(1).data_name;
    const QString paper = zhiju_data::get_fuzhi_info_by_level(1).data_name;
    const QString jin_ye = zhiju_data::ye_name_of(jin, 1);
    const QString tu_ye = zhiju_data::ye_name_of(tu, 1);
    if (!buy_tools({pen, paper, jin_ye, tu_ye}, 1)) return;
    auto in_bag = [&](const QString& name) {
      for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(game_.bag.zhiju_stock(1)))
        if (r.data_name == name) return r;
      return ZhijuRecord{};
    };
    DrawCanvas canvas(game_.game_clock, game_.global, game_.bag, game_.bus, game_.player, game_.random());
    game_.global.set_select_pen_name(pen, in_bag(pen));
    game_.global.set_select_ink_name(jin_ye, color_tool::get_attr_color(jin), in_bag(jin_ye));
    game_.global.set_select_paper_name(paper, in_bag(paper));
    stroke(canvas, kJinPoints, 100);
    game_.global.set_select_ink_name(tu_ye, color_tool::get_attr_color(tu), in_bag(tu_ye));
    stroke(canvas, kTuPoints, 300);
    if (!canvas.press_zhuling()) canvas.real_start_zhuling();
    while (canvas.start_zhuling) advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
    const FuzhuanRecord* recipe = Fuzhuan_data::get_fuzhuan_data_by_real_name(QString::fromUtf8(kRecipe));
    if (!recipe) return;
    const double success = Forming::success_value(Forming::get_fuzhuan_and_draw_info(*recipe, canvas.all_draw_info));
    Forming::build(game_.io, game_.fuzhuan_store, game_.global, canvas, QString::fromUtf8(kRecipe), success);
  }

  static void stroke(DrawCanvas& canvas, int points, double y) {
    canvas.pointer_press({10, y});
    for (int i = 1; i < points; ++i) canvas.pointer_move({10.0 + i, y});
    canvas.pointer_release();
  }

  // Buys a few unsealing talismans with sealed stones and unseals what they open.
  void unseal() {
    auto made = made_jielingfu_of(game_);
    for (const Fuzhuan& f : Fuzhuan_data::get_all_fuzhuan()) {
      const QString key = BagInfo::level_key(f.fuzhuan_price_level);
      const int64_t reserve = f.fuzhuan_price_level == 2 ? kReserveForBooks : f.fuzhuan_price_level == 1 ? kReserveForTools : 0;
      const int64_t before = sealed_value(game_.bag);
      for (int i = 0; i < kTalismansPerHour; ++i) {
        const int64_t* stock = game_.bag.lingshi_not_open.find(key);
        if (!stock || *stock - f.fuzhuan_price_num < reserve + 10) break;
        if (!buy_jielingfu(game_, f)) break;
      }
      spent_ += before - sealed_value(game_.bag);
      const int64_t* owned = game_.bag.has_jielingfu.find(key);
      if (!owned || *owned == 0) continue;
      const int64_t value_before = sealed_value(game_.bag);
      const int64_t count_before = sealed_count(game_.bag);
      const auto opened_before = static_cast<int64_t>(game_.bag.lingshi_has_open.size());
      // Stones kept back for techniques stay sealed; a talisman unseals ten.
      const int64_t spare = game_.bag.lingshi_not_open.value(key) - reserve;
      const int64_t use = std::min(*owned, spare / 10);
      if (use <= 0) continue;
      unseal_lingshi(game_, f.fuzhuan_price_level, use, *made);
      unsealed_value_ += value_before - sealed_value(game_.bag);
      unsealed_ += count_before - sealed_count(game_.bag);
      newly_opened_ += static_cast<int64_t>(game_.bag.lingshi_has_open.size()) - opened_before;
    }
  }

  // The next stage, with three points and the first talisman at hand used whenever the launch
  // queue runs dry; the game's clock runs on beneath it (the cultivation keeps its seconds).
  void fight() {
    if (!game_.player.can_open_xiantu()) return;
    FightInfo& f = game_.fight;
    f.set_level_info(f.xianlu_level);
    BattleWorld world(game_.game_clock, f);
    for (QPointF p : {QPointF(750, 1250), QPointF(1100, 1600), QPointF(750, 1950)}) f.add_player_point(p);
    std::optional<FightFuzhuanEntry> entry;
    for (const FightFuzhuanEntry& e : selection_entries(f))
      if (e.has_num > 0) {
        entry = e;
        break;
      }
    if (entry && !is_selected(f, *entry)) toggle_selected(f, *entry);
    bool over = false;
    const auto conn = QObject::connect(&f, &FightInfo::pause_game, [&] { over = true; });
    f.start_fight();
    const auto start = game_.game_clock.now();
    while (!over && game_.game_clock.now() - start < kMaxStage) {
      if (entry && f.all_bullet.empty()) use_fight_fuzhuan(f, *entry);
      advance(50ms);
    }
    QObject::disconnect(conn);
    if (!over) f.pause();
    if (f.stage_won()) {
      f.complete_stage();
      ++won_;
    } else {
      ++lost_;
    }
  }

  Sample sample(int day, int hour) {
    Sample s;
    s.day = day;
    s.hour = hour;
    const PlayerInfo& p = game_.player;
    s.realm = p.player_curr_level;
    s.energy = p.available_lingqi();
    s.energy_max = p.get_max_lingqi();
    for (int l = 1; l <= 9; ++l) s.sealed[l - 1] = game_.bag.lingshi_not_open.value(BagInfo::level_key(l));
    s.opened = static_cast<int64_t>(game_.bag.lingshi_has_open.size());
    int64_t placed = 0;
    for (const auto& [realm, g] : p.all_xiulian_gongfa)
      if (g) ++placed;
    s.techniques = placed + game_.bag.has_gongfa_info.size();
    for (const FuzhuanRecord& rec : Fuzhuan_data::all_fuzhuan())
      s.made += game_.fuzhuan_store.get_fuzhuan_total_has_num_by_name(rec.fuzhuan_name);
    s.path_level = game_.fight.player_level;
    s.stage = game_.fight.xianlu_level;
    s.spent = std::exchange(spent_, 0);
    s.unsealed = std::exchange(unsealed_, 0);
    s.unsealed_value = std::exchange(unsealed_value_, 0);
    s.newly_opened = std::exchange(newly_opened_, 0);
    s.stages_won = std::exchange(won_, 0);
    s.stages_lost = std::exchange(lost_, 0);
    return s;
  }

  // The day's line: the state at its end, the tallies of its hours together.
  static Sample day_sample(int day, const std::vector<Sample>& hours) {
    Sample s = hours.back();
    s.day = day;
    s.spent = s.unsealed = s.unsealed_value = s.newly_opened = s.stages_won = s.stages_lost = 0;
    for (std::size_t i = hours.size() - kHoursPerDay; i < hours.size(); ++i) {
      s.spent += hours[i].spent;
      s.unsealed += hours[i].unsealed;
      s.unsealed_value += hours[i].unsealed_value;
      s.newly_opened += hours[i].newly_opened;
      s.stages_won += hours[i].stages_won;
      s.stages_lost += hours[i].stages_lost;
    }
    return s;
  }

  const Options& options_;
  SimClock clock_;
  EngineRandom random_;
  SimTimeClient time_;
  HeadlessStoreSdk store_;
  HeadlessAdSdk ad_;
  Game game_;
  XiulianTick tick_;
  MainTick main_tick_;
  ClockTimer second_;
  int64_t spent_ = 0, unsealed_ = 0, unsealed_value_ = 0, newly_opened_ = 0, won_ = 0, lost_ = 0;
};

}  // namespace

int64_t sealed_value(const BagInfo& bag) {
  int64_t n = 0, unit = 1;
  for (int l = 1; l <= 9; ++l, unit *= 10) n += bag.lingshi_not_open.value(BagInfo::level_key(l)) * unit;
  return n;
}

int64_t sealed_value(const Sample& s) {
  int64_t n = 0, unit = 1;
  for (int l = 0; l < 9; ++l, unit *= 10) n += s.sealed[l] * unit;
  return n;
}

std::optional<Strategy> strategy_from_name(const QString& name) {
  for (Strategy s : {Strategy::Idle, Strategy::Shop, Strategy::Craft, Strategy::Fight})
    if (strategy_name(s) == name) return s;
  return std::nullopt;
}

QString strategy_name(Strategy s) {
  switch (s) {
    case Strategy::Idle: return QStringLiteral("idle");
    case Strategy::Shop: return QStringLiteral("shop");
    case Strategy::Craft: return QStringLiteral("craft");
    case Strategy::Fight: return QStringLiteral("fight");
  }
  return {};
}

Result run(const Options& options) {
  std::unique_ptr<QTemporaryDir> tmp;
  Options o = options;
  if (o.dir.isEmpty()) {
    tmp = std::make_unique<QTemporaryDir>();
    o.dir = tmp->path();
  }
  Result r;
  {
    Run game(o);
    r = game.play();
  }
  return r;
}

QString format_table(const Result& r) {
  QString out = QStringLiteral("day  realm  energy        sealed l1..l9                              opened  "
                               "techniques  made  path  stage  spent  unsealed  won  lost\n");
  for (const Sample& s : r.days) {
    QString sealed;
    for (int64_t n : s.sealed) sealed += QStringLiteral("%1 ").arg(n, 4);
    out += QStringLiteral("%1  %2  %3  %4 %5  %6  %7  %8  %9  %10  %11  %12  %13\n")
               .arg(s.day, 3)
               .arg(PlayerInfo::realm_name(s.realm), 4)
               .arg(s.energy, 12)
               .arg(sealed)
               .arg(s.opened, 6)
               .arg(s.techniques, 10)
               .arg(s.made, 4)
               .arg(s.path_level, 4)
               .arg(s.stage, 5)
               .arg(s.spent, 5)
               .arg(s.unsealed, 8)
               .arg(s.stages_won, 3)
               .arg(s.stages_lost, 4);
  }
  return out;
}

}  // namespace lingfu::sim
