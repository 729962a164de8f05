#pragma once
#include <gtest/gtest.h>

#include "core/crafting/batch_making.h"
#include "core/data/fuzhuan_data.h"
#include "core/game.h"
#include "support/cultivation.h"

namespace lingfu {

// A confirmed game with a placed technique of known capacity, and made records built from
// strokes of given labels and point counts.
class GoodsFixture : public CultivationFixture {
 protected:
  GoodsFixture() : CultivationFixture(true) { tg.confirm_clock(); }

  BagInfo& bag() { return game().bag; }
  FuzhuanStore& store() { return game().fuzhuan_store; }

  // A placed technique whose capacity is `capacity`, with nothing used.
  void capacity(int64_t capacity) {
    if (!placed_) {
      placed_ = placed_gongfa(1, kHuang);
      fill(*placed_);
    }
    placed_->gongfa_main_total_num = capacity;
    placed_->gongfa_curr_total_num = capacity;
    player().player_used_lingqi = 0;
  }
  GongfaPtr placed_;

  static FuzhuanLine line(const QString& name, int points) {
    FuzhuanLine l;
    l.line_name = name;
    l.line_width = 4;
    l.line_color = Qt::black;
    for (int i = 0; i < points; ++i) l.line_points.emplace_back(i, 0);
    return l;
  }
  // A record stored under `name`, of grade number `level_num`, holding `has`.
  MadeFuzhuanPtr made(const QString& name, int64_t level_num, std::vector<FuzhuanLine> lines,
                      int64_t has = 1) {
    MadeFuzhuan r = store().make_maked_fuzhuan(name, level_num, std::move(lines));
    r.fuzhuan_has_num = has;
    return store().save_new_maked_fuzhuan(r);
  }
  // The 金气符 of the examples: 300 points of the level-1 金 liquid, 150 of the 土 one.
  MadeFuzhuanPtr jinqi(int64_t level_num = 1, int64_t has = 1) {
    return made(QStringLiteral("金气符"), level_num,
                {line(QStringLiteral("金灵液：一级"), 200), line(QStringLiteral("土灵液：一级"), 150),
                 line(QStringLiteral("金灵液：一级7"), 100)},
                has);
  }
  void stock(int level, std::vector<int64_t> pens, int64_t sheets, int64_t jin, int64_t tu) {
    bag().zhiju_pen[BagInfo::level_key(level)] = std::move(pens);
    CountMap& s = *bag().zhiju_for_level(level);
    s["paper"] = sheets;
    s["jin"] = jin;
    s["tu"] = tu;
  }
};

}  // namespace lingfu
