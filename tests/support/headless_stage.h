#pragma once
// Stage 1 played headless, as the replay test and the battle benchmark play it: a level-1 金
// technique full of energy, 200 stock 金气符, three defence points, one talisman used whenever
// the launch queue runs dry, the field's clock handed 50 ms at a time.
#include <QObject>
#include <QPointF>
#include <chrono>
#include <memory>
#include <optional>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/game.h"
#include "platform/random.h"
#include "support/fakes.h"

namespace lingfu::testing {

class HeadlessStage {
 public:
  HeadlessStage(uint64_t seed, int64_t player_level)
      : random(seed),
        game(Platform{tg.clock, random, tg.time, tg.store, tg.ad, tg.dir + "/seeded", kTestPassphrase}) {
    auto g = std::make_shared<Gongfa>(game.saves());
    g->gongfa_level = 1;
    g->gongfa_attr = QStringLiteral("金");
    g->gongfa_curr_total_num = 1000000;
    game.player.all_xiulian_gongfa.at(0) = g;
    game.bag.fight_fuzhuan_info[kTalisman] = 200;
    FightInfo& f = game.fight;
    f.player_level = player_level;
    f.set_level_info(1);  // the field opens after it: it draws the spawn points
    world.emplace(clock, f);
    for (QPointF p : {QPointF(750, 1250), QPointF(1100, 1600), QPointF(750, 1950)}) f.add_player_point(p);
    f.has_selected_fuzhuan.base = {kTalisman};
    f.start_fight();
    QObject::connect(&f, &FightInfo::pause_game, [this] { over = true; });
  }

  // Plays until the stage is over or 30 game minutes have passed; the talismans used.
  int64_t play() {
    FightInfo& f = game.fight;
    FightFuzhuanEntry entry = *FightFuzhuanEntry::base(kTalisman, 200);
    int64_t uses = 0;
    while (!over && clock.now() < std::chrono::minutes(30)) {
      if (f.all_bullet.empty() && use_fight_fuzhuan(f, entry) == FightUse::Used) ++uses;
      clock.advance(std::chrono::milliseconds(50));
    }
    return uses;
  }

  inline static const QString kTalisman = QStringLiteral("金气符");
  TestGame tg;
  EngineRandom random;
  Game game;
  GameClock clock;
  std::optional<BattleWorld> world;
  bool over = false;
};

}  // namespace lingfu::testing
