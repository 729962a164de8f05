/*
 * Plays scripted sessions over a game and collects the documents they leave. make_world runs
 * play_session in a directory, lets that game go, then reads the saved files back through a store
 * of its own into World. The other functions work on a Game the caller owns: start_play loads it
 * and has to come first, play_a_little and fight_a_little press and tick what was loaded, and
 * build_documents turns the result into JSON again. Most view and query results are dropped, since
 * running the code that computes them is the purpose.
 */
#include "world.h"

#include <QDirIterator>
#include <QJsonDocument>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/data/made_jielingfu.h"
#include "core/data/zhiju_data.h"
#include "core/tools/time_tool.h"
#include "core/flow/xiulian_tick.h"
#include "core/view/gongfa_card_view.h"
#include "core/view/lingshi_bag_view.h"
#include "core/view/shop_lingshi_view.h"
#include "core/view/xiulian_lingshi_view.h"
#include "core/view/xiulian_zhilu_view.h"
#include "core/view/zhiju_view.h"
#include "platform/sealed_store.h"

namespace lingfu::fuzz {

// A linear search, so the first match wins. An unknown path gives an empty array, which a caller
// cannot tell from an empty payload.
QByteArray World::payload(const QString& path) const {
  for (const auto& [p, bytes] : docs)
    if (p == path) return bytes;
  return {};
}

void start_play(Game& game, const Clock& clock) {
  // Stamped before the load, in whole seconds: the fixed clock's 1767225600.0 becomes 1767225600.
  game.global.set_last_save_time(static_cast<int64_t>(clock.now_unix()));
  game.global.load_game_info();
}

void play_a_little(Game& game, int ticks) {
  XiulianTick tick(game.player);
  tick._on_auto_add_lingshi_pressed();
  for (int i = 0; i < ticks; ++i) tick.tick();
  // A loaded document may leave no technique in cultivation, and the second view dereferences the
  // pointer.
  if (game.player.player_curr_gongfa) {
    (void)gongfa_card_view(game.player.player_curr_gongfa.get(), GongfaCardMode::Xiulian, game.player);
    (void)xiulian_info_view(game.player, *game.player.player_curr_gongfa);
  }
  (void)xiulian_zhilu_view(game);
  for (const LingshiPtr& s : game.player.used_open_lingshi) (void)xiulian_lingshi_view(*s);

  game.bag.check_bag_time();
  // One exchange in either direction between levels 1 and 2, so both branches are met.
  game.bag.change_lingshi_to(2, 1);
  game.bag.change_lingshi_to(1, 2);
  game.bag.duihuan_lixian_jiangli();
  game.bag.add_ad_icon();
  game.bag.ad_ico_duihuan_lingshi(1);
  (void)game.bag.open_new_fuzhuan();
  (void)game.bag.get_has_fuzhuan_info();
  (void)system_page_view(game.bag);
  // The bag's pages at one level a round, as a player leafs through them.
  const int64_t level = 1 + game.bag.ad_icon % 9;
  (void)exchange_rows(game.bag, level);
  // The level comes from the ad icons: 10 of them give 1 + 10 % 9 = 2, and the level 2 tools are
  // listed.
  for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(game.bag.zhiju_stock(static_cast<int>(level))))
    (void)zhiju_holding_text(r, game.bag);
  auto made = made_jielingfu_of(game);
  (void)jieling_window_view(level, game.bag.lingshi_not_open.value(BagInfo::level_key(level)),
                            game.bag.has_jielingfu.value(BagInfo::level_key(level)),
                            made->made_count(numeral(static_cast<int>(level)) + QStringLiteral("级解灵符")));
  (void)zhiju_card_view(zhiju_data::get_fubi_info_by_level(static_cast<int>(game.shop.zhiju_shop_level)),
                        ZhijuCardMode::Shop, game.bag);

  if (const auto shelf = game.shop.get_shop_gongfa_detail())
    for (const GongfaPtr& g : shelf->gongfa_all)
      (void)gongfa_card_view(g.get(), GongfaCardMode::Shop, game.player);
  (void)game.shop.add_book_place_text();
  (void)game.shop.ad_icon_text();

  // One name is enough: the break ends the loop after the first, so it never steps on after calls
  // that may change the store.
  for (const auto& [name, list] : game.fuzhuan_store.get_all_maked_fuzhuan()) {
    (void)game.fuzhuan_store.get_fuzhuan_total_has_num_by_name(name);
    (void)game.fuzhuan_store.use_one_fuzhuan_by_name(name);
    // The list is looked at after one was used, and front() needs an element.
    if (!list.empty()) game.fuzhuan_store.change_fuzhuan_num(list.front(), 1);
    break;
  }
  (void)game.player.get_max_lingqi();
}

void fight_a_little(Game& game, Battle battle) {
  // A few seconds of the furthest stage, headless, with the loaded talents.
  FightInfo& f = game.fight;
  for (const char* t : {"speed", "hurt", "size", "point", "replay", "chuantou"})
    (void)f.can_add_point(QString::fromLatin1(t));
  f.set_level_info(f.xianlu_level);
  // The battle has a clock of its own, so its seconds do not pass on the game's clock. It is
  // declared before the field and therefore outlives it.
  GameClock clock;
  BattleWorld field(clock, f);
  for (QPointF p : {QPointF(750, 1250), QPointF(1100, 1600), QPointF(750, 1950)}) f.add_player_point(p);
  const QString jq = QStringLiteral("金气符");
  if (auto entry = FightFuzhuanEntry::base(jq, 1)) {
    // 2^40 of energy, whatever the document held, so that a lack of it does not decide the use
    // below. The shift is done in int64_t because an int would overflow.
    f.player_all_lingqi = int64_t{1} << 40;
    game.bag.fight_fuzhuan_info[jq] = 1;
    (void)use_fight_fuzhuan(f, *entry);
  }
  // A short one has its enemies at once, without the stage's five seconds of an empty field.
  if (battle == Battle::Short) f.wait_time = 0;
  f.start_fight();
  clock.advance(std::chrono::seconds(battle == Battle::Short ? 2 : 8));
  (void)f.add_player_exp();
  // Health is put to zero by hand, so the ad's callback meets a lost battle however the seconds
  // above went.
  f.player_hp = 0;
  f.on_ad_load_over();
}

void build_documents(Game& game) {
  (void)game.bag.to_json();
  (void)game.player.to_json();
  (void)game.fuzhuan_store.to_json();
  (void)game.fight.to_json();
  // A realm's entry can be null, and is passed over.
  for (const auto& [realm, g] : game.player.all_xiulian_gongfa)
    if (g) (void)g->to_json();
  for (const LingshiPtr& s : game.bag.lingshi_has_open) (void)s->to_json();
}

namespace {

// Lays the points on a straight line, point i at (10i, 5i): four points give (0,0), (10,5),
// (20,10) and (30,15).
FuzhuanLine stroke(const char* ink, int points) {
  FuzhuanLine l;
  l.line_name = QString::fromUtf8(ink);
  l.line_width = 12;
  l.line_color = QColor(200, 180, 40);
  for (int i = 0; i < points; ++i) l.line_points.emplace_back(10.0 * i, 5.0 * i);
  return l;
}

// The steps build on one another: the load comes first, a technique is bought before it is
// selected, and the player is saved last so that the document includes the ticks.
void play_session(Game& game, Surroundings& s) {
  start_play(game, s.clock);
  // The shop's first shelf; the first technique bought and placed.
  const auto shelf = game.shop.get_shop_gongfa_detail();
  if (shelf && !shelf->gongfa_all.empty()) {
    const GongfaPtr& g = shelf->gongfa_all.front();
    if (game.shop.buy_gongfa(*g)) game.player.select_xiulian_gongfa(g);
  }
  game.shop.add_shop_zhiju_level_info(QStringLiteral("add"));
  // Stones unsealed and put to use.
  game.bag.has_jielingfu["l1"] = 1;
  game.bag.has_jielingfu["l2"] = 1;
  NoMadeJielingfu none;
  game.bag.jieling_lingshi(1, 1, none);
  game.bag.jieling_lingshi(2, 1, none);
  // Two stones of each level are kept, the rest spent: every path of the stones is still
  // met, and an input does not load and write eighteen more of the same.
  for (const int64_t level : {1, 2}) {
    // Counts stones of this level alone, because the level test short-circuits the increment. The
    // first two raise it to 2 and stay; the third makes it 3 and goes.
    int kept = 0;
    // A copy is walked because the loop removes from the bag's own list. It also keeps the stone
    // alive between leaving the bag and dropping its data.
    const LingshiList opened = game.bag.lingshi_has_open;
    for (const LingshiPtr& stone : opened)
      if (stone->lingshi_level == level && ++kept > 2) {
        game.bag.remove_open_lingshi(stone.get());
        stone->remove_lingshi_data();
      }
  }
  // Tools and a made talisman.
  game.bag.buy_zhiju(zhiju_data::get_fubi_info_by_level(1));
  game.bag.buy_zhiju(zhiju_data::get_fuzhi_info_by_level(1));
  game.bag.buy_zhiju(zhiju_data::get_fuye_info_by_level(1).front());
  game.fuzhuan_store.save_new_maked_fuzhuan(
      game.fuzhuan_store.make_maked_fuzhuan(QStringLiteral("金气符"), 2, {stroke("金灵液：一级", 4)}));
  game.global.lixianshichang = 500;
  game.global.save_global_info();
  game.bag.add_ad_icon();
  game.player.auto_use_lingshi = true;
  game.fight.add_point(QStringLiteral("speed"));
  XiulianTick tick(game.player);
  for (int i = 0; i < 3; ++i) tick.tick();
  game.player.save_player_info();
}

}  // namespace

World make_world(const QString& dir) {
  World w;
  {
    // Declared before the game, which uses its clock, random source and services until it is
    // destroyed. The block ends before the files are read, so no game is still working in the
    // directory by then.
    Surroundings s;
    Game game(s.platform(dir));
    play_session(game, s);
    if (game.player.player_curr_gongfa)
      w.gongfa_path = QStringLiteral("gongfa/") + game.player.player_curr_gongfa->gongfa_save_name;
    if (!game.player.used_open_lingshi.empty())
      w.lingshi_path = QStringLiteral("lingshi/") + game.player.used_open_lingshi.front()->lingshi_save_name;
  }
  SealedStore store(kPassphrase, dir);
  QDirIterator it(dir, {QStringLiteral("*.sav")}, QDir::Files, QDirIterator::Subdirectories);
  QStringList paths;
  while (it.hasNext()) {
    const QString rel = QDir(dir).relativeFilePath(it.next());
    // Cuts the four characters of ".sav": "gongfa/x.sav" becomes "gongfa/x", the form gongfa_path
    // and lingshi_path have.
    paths << rel.left(rel.size() - 4);
  }
  // Directory iteration has no fixed order; sorting gives the documents the same order on each
  // run.
  paths.sort();
  for (const QString& p : paths) {
    const SealedStore::ReadResult r = store.read(p);
    // A file the store cannot read is left out without an error, so docs may be shorter than the
    // list of files.
    if (r.status == SealedStore::Status::Ok) w.docs.emplace_back(p, r.payload);
  }
  return w;
}

}  // namespace lingfu::fuzz
