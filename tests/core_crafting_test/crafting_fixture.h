#pragma once
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/crafting/draw_canvas.h"
#include "core/crafting/forming.h"
#include "core/data/zhiju_data.h"
#include "core/game.h"
#include "core/tools/color_tool.h"
#include "support/cultivation.h"

namespace lingfu {

// A game with tools in stock and a canvas listening to the selection, as the crafting screen
// builds it.
class CraftingFixture : public CultivationFixture {
 protected:
  CraftingFixture() : CultivationFixture(true) {
    tg.confirm_clock();
    canvas = make_canvas();
  }

  // A canvas over this game's services, as the canvas pane makes one.
  std::unique_ptr<DrawCanvas> make_canvas() {
    Game& g = game();
    return std::make_unique<DrawCanvas>(g.game_clock, g.global, g.bag, g.bus, g.player, g.random());
  }
  Forming::Result build(const QString& fuzhuan_name, double s) {
    return Forming::build(game().io, game().fuzhuan_store, global(), *canvas, fuzhuan_name, s);
  }

  BagInfo& bag() { return game().bag; }
  Global& global() { return game().global; }

  // A pen of that durability, sheets and units of 金 and 土 at the level.
  void stock(int level, int64_t pen = 1000, int64_t sheets = 50, int64_t units = 1000) {
    bag().zhiju_pen[BagInfo::level_key(level)] = {pen};
    CountMap& s = *bag().zhiju_for_level(level);
    s["paper"] = sheets;
    for (const char* k : {"jin", "tu", "shui", "mu", "huo"}) s[k] = units;
  }
  ZhijuRecord record(int level, const QString& name) {
    for (const ZhijuRecord& r : zhiju_data::get_zhiju_data_in_bag_by_level(bag().zhiju_stock(level)))
      if (r.data_name == name) return r;
    ADD_FAILURE() << "no tool " << name.toStdString();
    return {};
  }
  void choose_pen(int level) {
    const ZhijuRecord r = record(level, numeral(level) + QStringLiteral("级符笔"));
    global().set_select_pen_name(r.data_name, r);
  }
  void choose_paper(int level) {
    const ZhijuRecord r = record(level, numeral(level) + QStringLiteral("级符纸"));
    global().set_select_paper_name(r.data_name, r);
  }
  void choose_ink(int level, const QString& element) {
    const ZhijuRecord r = record(level, zhiju_data::ye_name_of(element, level));
    global().set_select_ink_name(r.data_name, color_tool::get_attr_color(element), r);
  }
  void choose_all(int level, const QString& element = QStringLiteral("金")) {
    choose_pen(level);
    choose_ink(level, element);
    choose_paper(level);
  }
  // One stroke of n counted points inside the paper, released.
  void stroke(int n, double y = 100) {
    canvas->pointer_press({10, y});
    for (int i = 1; i < n; ++i) canvas->pointer_move({10.0 + i, y});
    canvas->pointer_release();
  }
  // Starts infusion and hands the clock its time until the run is over.
  void infuse_all() {
    if (!canvas->press_zhuling()) canvas->real_start_zhuling();
    while (canvas->start_zhuling) game().game_clock.advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
  }
  // A placed technique holding exactly `energy`.
  void energy(int64_t total) {
    GongfaPtr g = placed_gongfa(1, kHuang);
    g->gongfa_curr_total_num = total;
  }

  std::unique_ptr<DrawCanvas> canvas;
};

}  // namespace lingfu
