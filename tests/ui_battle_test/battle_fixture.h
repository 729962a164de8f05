#pragma once
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "core/battle/battle_world.h"
#include "core/model/gongfa.h"
#include "core/state/fight_info.h"
#include "core/state/player_info.h"
#include "ui/battle/ask_box.h"
#include "ui/battle/battle_screen.h"
#include "ui/battle/fuzhuan_entry.h"
#include "ui/battle/result_panel.h"
#include "ui/battle/select_window.h"
#include "ui/battle/stage_screen.h"
#include "ui/battle/talent_panel.h"
#include "ui/clocked_animation.h"
#include "ui/goods/fuzhuan_main_info.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {

// A player on the main screen with the sandboxes behind the ads, the clock confirmed, a full
// technique for the energy and made talismans for the fight. The random source is the test's:
// unscripted draws take the low end, so every enemy of a stage comes the same way.
struct BattleFixture : SandboxFixture {
  static inline const QString kJin = QStringLiteral("金气符");

  void open_player(int64_t lingqi = 1000000) {
    open_main();
    answer_time();
    ASSERT_TRUE(game().global.has_load_game);
    give_lingqi(lingqi);
  }
  void give_lingqi(int64_t lingqi) {
    auto g = std::make_shared<Gongfa>(game().saves());
    g->gongfa_level = 1;
    g->gongfa_attr = QStringLiteral("金");
    g->gongfa_tupo_time_used = g->gongfa_tupo_time;
    g->gongfa_main_total_num = lingqi;
    g->gongfa_curr_total_num = lingqi;
    game().player.all_xiulian_gongfa.at(0) = g;
  }
  // A made talisman of the given grade (1 极品 ... 4 下品) holding `count`.
  MadeFuzhuanPtr made(const QString& name, int64_t grade, int64_t count) {
    MadeFuzhuan m = game().fuzhuan_store.make_maked_fuzhuan(name, grade, {});
    m.fuzhuan_has_num = count;
    return game().fuzhuan_store.save_new_maked_fuzhuan(m);
  }

  // Game time passes; what it let happen is delivered, and a frame shows it (the field is
  // drawn on the stage's frames).
  void advance(int ms) {
    game().game_clock.advance(std::chrono::milliseconds(ms));
    window->stage()->step_frame(ms / 1000.0);
    settle();
  }
  // An animation of `ms` runs to its end.
  void animate(int ms) { advance(ms + 2 * ClockedAnimation::kStepMs); }

  StageScreen* stage_screen() const { return window->stage()->findChild<StageScreen*>(); }
  BattleScreen* battle() const { return qobject_cast<BattleScreen*>(window->shell().base()); }
  MainScreen* main_screen() const { return qobject_cast<MainScreen*>(window->shell().base()); }

  StageScreen* open_stages() {
    click(main_screen()->xiantu_button());
    return stage_screen();
  }
  // From the stage screen's button to the battle of that stage.
  BattleScreen* start_stage(int n) {
    StageScreen* s = stage_screen();
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    click(s->stage_button(n));
    animate(StageScreen::kAskMs);
    EXPECT_EQ(s->ask_box()->title_label()->text(), StageScreen::confirm_title(n));
    click(s->ask_box()->ok_button());
    main = nullptr;  // the battle replaces it
    return battle();
  }
  // A press on the stage at game pixel `at`, through the window.
  void press_at(QPointF at) {
    const QPointF scene = window->stage()->graphicsProxyWidget()->mapToScene(at);
    QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, window->mapFromScene(scene));
    settle();
  }
  // Places the points through the placing layer and closes it.
  void place(BattleScreen* b, std::initializer_list<QPointF> points) {
    click(b->place_button());
    ASSERT_TRUE(b->placing_layer()->isVisible());
    for (QPointF p : points) press_at(p);
    click(b->placing_layer()->close_button());
  }
  // Opens the selection window, chooses the entries titled so, and closes it.
  void choose(BattleScreen* b, const QStringList& titles) {
    click(b->choose_button());
    SelectWindow* w = b->select_window();
    ASSERT_NE(w, nullptr);
    for (FuzhuanEntry* e : w->entries()) {
      if (!titles.contains(e->entry().title())) continue;
      click(e->picture_button());
      close_detail_windows();
      click(e->action_button());
    }
    click(w->close_button());
  }
  // The detail windows the pictures opened over everything.
  void close_detail_windows() {
    for (FuzhuanMainInfo* w : window->stage()->findChildren<FuzhuanMainInfo*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) click(w->close_button());
  }
  // Uses the bar's entry: shows its use button first.
  void use(BattleScreen* b, FuzhuanEntry* e) {
    if (!e->action_button()->isVisible()) click(e->picture_button());
    click(e->action_button());
    (void)b;
  }
  // Fights on, using the bar's first entry whenever the launch queue runs dry, until the result
  // panel shows or `limit` of game time has passed.
  int fight_on(BattleScreen* b, std::chrono::seconds limit = std::chrono::seconds(600)) {
    int uses = 0;
    const auto until = game().game_clock.now() + limit;
    while (b->view() == BattleScreen::View::None && game().game_clock.now() < until) {
      if (game().fight.all_bullet.empty() && !b->bar().empty()) {
        use(b, b->bar().front());
        ++uses;
      }
      advance(100);
    }
    return uses;
  }

  FightInfo& fight() { return game().fight; }
};

}  // namespace lingfu::testing
