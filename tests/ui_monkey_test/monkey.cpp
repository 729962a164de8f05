#include "monkey.h"

#include <QPropertyAnimation>
#include <QAbstractButton>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <utility>
#include <functional>
#include <map>
#include <iostream>
#include <sstream>

#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_store.h"
#include "core/data/made_jielingfu.h"
#include "core/game.h"
#include "core/model/gongfa.h"
#include "core/tools/elements.h"
#include "core/view/lingshi_bag_view.h"
#include "platform/random.h"
#include "platform/sealed_store.h"
#include "support/click.h"
#include "support/fakes.h"
#include "support/scripted_sdk.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/select_control.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/main/work_panel.h"
#include "ui/shell.h"
#include "ui/shop/shop_tabs.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "virtual_time.h"

namespace lingfu::monkey {

const char* start_name(Start s) {
  switch (s) {
    case Start::NewPlayer: return "new";
    case Start::Rich: return "rich";
    case Start::Drawing: return "drawing";
  }
  return "?";
}

std::optional<Start> start_from(const std::string& name) {
  if (name == "new") return Start::NewPlayer;
  if (name == "rich") return Start::Rich;
  if (name == "drawing") return Start::Drawing;
  return std::nullopt;
}

std::string Action::text() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%c %.6f %.6f %.6f", static_cast<char>(kind), u, v, w);
  return buf;
}

std::optional<Action> Action::parse(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  char k = 0;
  Action a;
  if (!(in >> k >> a.u >> a.v >> a.w)) return std::nullopt;
  if (std::string("pdsltkwr").find(k) == std::string::npos) return std::nullopt;
  a.kind = static_cast<Kind>(k);
  return a;
}

Action Action::draw(std::mt19937_64& rng, Start start) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Mostly presses; time often enough that the cultivation ticks and timers have their say.
  // At the paper, strokes as often as presses, else the close button and the arrows lead the
  // player away before a talisman is ever infused.
  static constexpr std::pair<Kind, int> kWeights[] = {{Press, 56}, {Drag, 10}, {Stroke, 8}, {Slide, 5},
                                                      {Time, 16},  {Key, 3},   {Wheel, 2}, {Restart, 1}};
  static constexpr std::pair<Kind, int> kAtThePaper[] = {{Press, 22}, {Drag, 5}, {Stroke, 50}, {Slide, 4},
                                                         {Time, 16},  {Key, 1},  {Wheel, 1}, {Restart, 1}};
  const auto& weights = start == Start::Drawing ? kAtThePaper : kWeights;
  int total = 0;
  for (auto [k, weight] : weights) total += weight;
  int pick = static_cast<int>(unit(rng) * total);
  Action a;
  for (auto [k, weight] : weights) {
    if (pick < weight) {
      a.kind = k;
      break;
    }
    pick -= weight;
  }
  a.u = unit(rng);
  a.v = unit(rng);
  a.w = unit(rng);
  return a;
}

namespace {

using testing::describe;

// Stones of a level in stones of level 1: an exchange is ten for one between neighbours.
int64_t stone_value(int64_t level) {
  int64_t v = 1;
  for (int64_t l = 1; l < level; ++l) v *= 10;
  return v;
}

// What the invariants compare before and after an action.
struct Ledger {
  int64_t sealed_value = 0;  // unopened stones, in level-1 stones
  int64_t sealed_count = 0;
  int64_t opened_value = 0;  // opened stones (bag and in use), in level-1 stones
  int64_t opened_count = 0;
  int64_t bought_jieling = 0;
  int64_t made_total = 0;
  int64_t made_jieling = 0;
  int64_t tools = 0;  // papers, inks and pens of every level
  int64_t ad_coins = 0;
  int64_t ad_shows = 0;  // videos shown and moments shared
  int64_t offline_seconds = 0;
  int64_t techniques = 0;
  int64_t energy = 0;  // available: what the techniques hold less what was used
};

}  // namespace

struct Player::Impl {
  Impl(Start start, uint64_t seed) : random(seed), checker(testing::kTestPassphrase, dir.path()) {
    clock.set_local({2026, 3, 14, 8, 30, 0});
    start_unix = clock.now_unix();
    game = std::make_unique<Game>(Platform{clock, random, time, store, ad, dir.path(), testing::kTestPassphrase});
    style::load_game_font();
    // Saving opens as after a passing time check; the main screen asks again and is answered.
    game->global.set_last_save_time(static_cast<int64_t>(clock.now_unix()));
    if (start != Start::NewPlayer) make_rich();
    game->io.flush();
    open_window();
    if (start == Start::Drawing) take_up_the_brush();
    before = ledger();
  }

  void open_window() {
    window = std::make_unique<GameWindow>(*game);
    window->shell().show_main_screen();
    window->show();
    settle();
  }

  // The player quits and starts again over the same directory: everything held comes back.
  std::string restart() {
    const Ledger was = held();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    game->io.flush();
    game.reset();
    game = std::make_unique<Game>(Platform{clock, random, time, store, ad, dir.path(), testing::kTestPassphrase});
    open_window();
    const Ledger now = held();
    std::ostringstream lost;
    const auto same = [&](const char* what, int64_t a, int64_t b) {
      if (a != b && lost.tellp() == 0) lost << "restart: " << what << " " << a << " -> " << b;
    };
    same("unopened stones (worth)", was.sealed_value, now.sealed_value);
    same("opened stones", was.opened_count, now.opened_count);
    same("unsealing talismans", was.bought_jieling, now.bought_jieling);
    same("made talismans", was.made_total, now.made_total);
    same("tools", was.tools, now.tools);
    same("ad coins", was.ad_coins, now.ad_coins);
    same("techniques in the bag", was.techniques, now.techniques);
    restart_fault = lost.str();
    return "restart";
  }
  // The ledger with the made talismans read, as a screen that shows them reads them.
  Ledger held() {
    game->fuzhuan_store.get_all_maked_fuzhuan();
    return ledger();
  }

  // The crafting screen opened by its button, a level-1 pen, 金 ink and paper chosen on the
  // tool pane, the paper in view.
  void take_up_the_brush() {
    auto* main = qobject_cast<MainScreen*>(window->shell().base());
    testing::click(main->zhifu_button());
    settle();
    hub.finish_animations();
    auto* zhifu = stage()->findChild<ZhifuScreen*>();
    if (!zhifu) return;
    for (const QString& name : {QStringLiteral("一级符笔"), QStringLiteral("金灵液：一级"), QStringLiteral("一级符纸")}) {
      draw_zhiju_panel* panel = zhifu->tools()->panel();
      for (shop_zhiju_packed* c : panel->cards()) {
        if (c->record().data_name != name) continue;
        panel->scroll_area()->ensureWidgetVisible(c, 0, 40);
        QCoreApplication::processEvents();
        testing::click(c->use_button());
        settle();
        break;
      }
    }
    testing::click(zhifu->right_arrow());
    settle();
    hub.finish_animations();
    settle();
  }

  ~Impl() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    game.reset();
  }

  // Every recipe, stones of every level, unsealing talismans bought and made, tools of the
  // first three levels, energy to spare, a few opened stones and techniques in the bag.
  void make_rich() {
    Game& g = *game;
    auto first = std::make_shared<Gongfa>(g.saves());
    first->create_gongfa_by_level(1);
    first->gongfa_site = QStringLiteral("bag");
    first->save_gongfa_info();
    g.bag.add_gongfa(first->gongfa_save_name);
    g.player.select_xiulian_gongfa(first);
    first->gongfa_tupo_time_used = first->gongfa_tupo_time;
    first->gongfa_main_total_num = first->gongfa_curr_total_num = 60000;
    first->save_gongfa_info();
    for (int64_t level : {2, 2, 3}) {
      auto more = std::make_shared<Gongfa>(g.saves());
      more->create_gongfa_by_level(level);
      more->gongfa_site = QStringLiteral("bag");
      more->save_gongfa_info();
      g.bag.add_gongfa(more->gongfa_save_name);
    }
    for (int64_t level = 1; level <= 9; ++level) {
      g.bag.lingshi_not_open[BagInfo::level_key(level)] = 300;
      g.bag.has_jielingfu[BagInfo::level_key(level)] = 2;
    }
    g.bag.has_fuzhuan_info = Fuzhuan_data::all_fuzhuan_fnn();
    // Stock fight talismans, so a stage can be started and fought.
    g.bag.fight_fuzhuan_info[QStringLiteral("金气符")] = 30;
    g.bag.fight_fuzhuan_info[QStringLiteral("木气符")] = 10;
    g.bag.ad_icon = 12;
    for (int level = 1; level <= 3; ++level) {
      CountMap* stock = g.bag.zhiju_for_level(level);
      for (auto& [key, count] : *stock) count = key == QStringLiteral("paper") ? 4 : 400;
      g.bag.zhiju_pen[BagInfo::level_key(level)] = {1000, 200};
    }
    // Made talismans: two of the first recipe, one unsealing talisman of level 1.
    FuzhuanStore& made = g.fuzhuan_store;
    const std::vector<FuzhuanRecord>& recipes = Fuzhuan_data::all_fuzhuan();
    FuzhuanLine line{QStringLiteral("l"), 6, QColor(200, 40, 40), {{100, 100}, {400, 300}, {700, 200}}};
    for (const FuzhuanRecord& r : recipes) {
      const bool jieling = r.fuzhuan_name == QStringLiteral("一级解灵符");
      if (&r != &recipes.front() && !jieling) continue;
      MadeFuzhuanPtr rec = made.save_new_maked_fuzhuan(made.make_maked_fuzhuan(r.fuzhuan_name, 2, {line}));
      if (rec && !jieling) made.change_fuzhuan_num(rec, 1);
    }
    g.bag.save_bag_info();
    g.player.save_player_info();
    std::unique_ptr<MadeJielingfu> made_jl = made_jielingfu_of(g);
    g.bag.jieling_lingshi(1, 1, *made_jl);
  }

  QGraphicsView* view() const { return window.get(); }
  Stage* stage() const { return window->stage(); }

  // What an action leaves to the event loop happens, the reports of the providers arrive and
  // the time service answers what was asked.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      testing::deliver();
      QCoreApplication::processEvents();
      answer_time();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  void answer_time() {
    if (time.requests > answered) {
      answered = time.requests;
      time.answer_ms(static_cast<int64_t>(clock.now_unix() * 1000));
    }
  }

  // Game pixels of a widget to the viewport.
  QPoint to_view(const QWidget* w, QPointF local) const {
    const QPointF on_stage = QPointF(w->mapTo(stage(), QPoint(0, 0))) + local;
    return view()->mapFromScene(window->stage()->graphicsProxyWidget()->mapToScene(on_stage));
  }
  // The part of a widget that its ancestors do not clip, in its own pixels.
  QRect visible_part(const QWidget* w) const {
    QRect r = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* p = w; p && p != stage(); p = p->parentWidget()) {
      const QWidget* parent = p->parentWidget();
      if (!parent) break;
      offset += p->pos();
      r &= parent->rect().translated(-offset);
    }
    r &= stage()->rect().translated(-w->mapTo(stage(), QPoint(0, 0)));
    return r;
  }
  bool on_top_at(const QWidget* w, const QPoint& at) const {
    if (!view()->viewport()->rect().contains(at)) return false;
    QWidget* hit = testing::widget_under(view(), at);
    return hit && (hit == w || w->isAncestorOf(hit));
  }
  // The controls of a kind the player could press now: shown, enabled, on top at their middle.
  template <typename W>
  std::vector<W*> reachable() const {
    std::vector<W*> out;
    for (W* w : stage()->findChildren<W*>()) {
      if (!w->isVisible() || !w->isEnabled()) continue;
      const QRect part = visible_part(w);
      if (part.isEmpty()) continue;
      if (on_top_at(w, to_view(w, QPointF(part.center())))) out.push_back(w);
    }
    return out;
  }
  // A point inside the middle part of a widget's visible rectangle.
  QPoint point_in(const QWidget* w, double a, double b) const {
    const QRect part = visible_part(w);
    const QPointF local(part.left() + part.width() * (0.2 + 0.6 * a), part.top() + part.height() * (0.2 + 0.6 * b));
    return to_view(w, local);
  }

  void mouse(QEvent::Type type, const QPoint& at) {
    QWidget* vp = view()->viewport();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
  void finger(const QPoint& from, const std::vector<QPoint>& path) {
    mouse(QEvent::MouseButtonPress, from);
    for (const QPoint& p : path) mouse(QEvent::MouseMove, p);
    mouse(QEvent::MouseButtonRelease, path.empty() ? from : path.back());
  }
  static std::string where(const QPoint& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

  // Said before the events go out, so a crash's report names what was pressed.
  void announce(const std::string& what) const {
    if (announcing) std::cout << "     doing: " << what << std::endl;
  }

  std::string press(const Action& a) {
    std::vector<QAbstractButton*> buttons = reachable<QAbstractButton>();
    if (buttons.empty()) return "press: nothing to press";
    // One kind of button first (its words), then one of that kind: thirteen 使用 buttons on
    // the tool pane do not drown the rest.
    std::map<std::string, std::vector<QAbstractButton*>> kinds;
    for (QAbstractButton* b : buttons) kinds[describe(b)].push_back(b);
    const double at_kind = a.u * static_cast<double>(kinds.size());
    auto kind = kinds.begin();
    std::advance(kind, static_cast<std::ptrdiff_t>(at_kind));
    const std::vector<QAbstractButton*>& same = kind->second;
    QAbstractButton* b = same[static_cast<size_t>((at_kind - std::floor(at_kind)) * static_cast<double>(same.size()))];
    const QPoint at = point_in(b, a.v, a.w);
    const std::string what = describe(b);
    if (!on_top_at(b, at)) return "press " + what + ": covered at " + where(at);
    announce("press " + what + " at " + where(at));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return "press " + what + " at " + where(at);
  }

  std::string drag(const Action& a) {
    std::vector<QAbstractScrollArea*> lists = reachable<QAbstractScrollArea>();
    if (lists.empty()) return stroke(a);
    QAbstractScrollArea* list = lists[static_cast<size_t>(a.u * lists.size())];
    const QPoint from = point_in(list, a.v, 0.5);
    // Light touches, short and long drags, up or down; one in five sideways.
    static constexpr int kDistances[] = {3, -3, 12, -12, 60, -60, 180, -180, 420, -420};
    const int i = static_cast<int>(a.w * 50);
    const int distance = kDistances[i % 10];
    const bool sideways = i / 10 == 4;
    std::vector<QPoint> path;
    for (int step = 1; step <= 5; ++step) {
      const int d = distance * step / 5;
      path.push_back(from + (sideways ? QPoint(d, 0) : QPoint(0, d)));
    }
    announce("drag " + describe(list));
    finger(from, path);
    return "drag " + describe(list) + " from " + where(from) + (sideways ? " sideways " : " by ") +
           std::to_string(distance);
  }

  std::string stroke(const Action& a) {
    PaperView* paper = nullptr;
    for (PaperView* p : reachable<PaperView>()) paper = p;
    if (!paper) return press(a);
    std::mt19937_64 shape(static_cast<uint64_t>(a.u * 1e9));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int points = 2 + static_cast<int>(a.v * 40);
    QPoint from = point_in(paper, unit(shape), unit(shape));
    std::vector<QPoint> path;
    for (int i = 0; i < points; ++i) path.push_back(point_in(paper, unit(shape), unit(shape)));
    finger(from, path);
    return "stroke of " + std::to_string(points) + " points from " + where(from);
  }

  std::string slide(const Action& a) {
    std::vector<QAbstractSlider*> sliders;
    for (QAbstractSlider* s : reachable<QAbstractSlider>())
      if (!qobject_cast<QScrollBar*>(s)) sliders.push_back(s);
    if (sliders.empty()) return stroke(a);
    QAbstractSlider* s = sliders[static_cast<size_t>(a.u * sliders.size())];
    const QRect part = visible_part(s);
    const auto at = [&](double x) {
      return to_view(s, QPointF(part.left() + part.width() * x, part.center().y()));
    };
    const QPoint from = at(0.05 + 0.9 * a.v);
    const QPoint to = at(0.05 + 0.9 * a.w);
    finger(from, {at(0.05 + 0.9 * (a.v + a.w) / 2), to});
    return "slide " + describe(s) + " from " + where(from) + " to " + where(to);
  }

  std::string key(const Action& a) {
    static constexpr Qt::Key kKeys[] = {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space};
    const Qt::Key k = kKeys[static_cast<int>(a.u * 4)];
    QTest::keyClick(view()->viewport(), k);
    static const char* kNames[] = {"Escape", "Tab", "Return", "Space"};
    return std::string("key ") + kNames[static_cast<int>(a.u * 4)];
  }

  std::string wheel(const Action& a) {
    QWidget* vp = view()->viewport();
    const QPoint at(static_cast<int>(a.u * vp->width()), static_cast<int>(a.v * vp->height()));
    const int notch = a.w < 0.5 ? 120 : -120;
    QWheelEvent e(QPointF(at), vp->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, notch), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
    return "wheel " + std::to_string(notch) + " at " + where(at);
  }

  std::string pass_time(const Action& a) {
    // Mostly fractions of a second to a few seconds; now and then a minute or two.
    int64_t ms;
    if (a.u < 0.6) ms = 50 + static_cast<int64_t>(a.v * 950);
    else if (a.u < 0.92) ms = 1000 + static_cast<int64_t>(a.v * 5000);
    else ms = 10000 + static_cast<int64_t>(a.v * 110000);
    time_passes(ms);
    return "time " + std::to_string(ms) + " ms";
  }
  void time_passes(int64_t ms) {
    const double start = start_unix;
    // The game's rules go by its own clock, what is left of Qt's timers (a list settling, the
    // sandbox's countdown) by the hub: both move on together, a slice at a time.
    constexpr int64_t kSliceMs = 250;
    for (int64_t left = ms; left > 0;) {
      const int64_t slice = std::min(left, kSliceMs);
      left -= slice;
      hub.advance(
          slice, [&](int64_t now) { clock.set(start + static_cast<double>(now) / 1000.0); },
          [&] {
            testing::deliver();
            answer_time();
          });
      clock.set(start + static_cast<double>(hub.now_ms()) / 1000.0);
      game->game_clock.advance(std::chrono::milliseconds(slice));
      // The window's frames follow the same time (the stage takes them only by hand here).
      frame_ms += slice;
      stage()->advance_frames(int(frame_ms / Stage::kFrameMs));
      frame_ms %= Stage::kFrameMs;
      testing::deliver();
      answer_time();
    }
  }

  std::string act(const Action& a) {
    // The next videos play as the action asks: watched to the end, skipped or failing to load.
    store.ad_codes.clear();
    ad.ad_codes.clear();
    const int video = static_cast<int>(a.w * 3);
    if (video == 0) {
      store.ad_codes = {StoreSdk::kAdReady, StoreSdk::kAdWatched, StoreSdk::kAdClosed};
      ad.ad_codes = {AdSdk::kAdWatched, AdSdk::kAdClosed};
    } else if (video == 1) {
      store.ad_codes = {StoreSdk::kAdReady, StoreSdk::kAdClosed};
      ad.ad_codes = {AdSdk::kAdClosed};
    } else {
      store.ad_codes = {StoreSdk::kAdLoadFailed};
      ad.ad_codes = {AdSdk::kAdLoadFailed};
    }
    before = ledger();
    // Time and a restart (the clock is checked again) may change what a press may not.
    timed = a.kind == Action::Time || a.kind == Action::Restart;
    std::string done;
    switch (a.kind) {
      case Action::Press: done = press(a); break;
      case Action::Drag: done = drag(a); break;
      case Action::Stroke: done = stroke(a); break;
      case Action::Slide: done = slide(a); break;
      case Action::Key: done = key(a); break;
      case Action::Wheel: done = wheel(a); break;
      case Action::Time: done = pass_time(a); break;
      case Action::Restart: done = restart(); break;
    }
    settle();
    // A player looks before the next press: what slides or fades has come most of its way; the
    // timers wait for the game time that a Time action hands out.
    hub.advance_animations(400);
    settle();
    return done;
  }

  Ledger ledger() const {
    Ledger l;
    const Game& g = *game;
    for (auto& [key, count] : g.bag.lingshi_not_open) {
      const int64_t level = key.mid(1).toLongLong();
      l.sealed_count += count;
      l.sealed_value += count * stone_value(level);
    }
    const auto opened = [&](const LingshiList& list) {
      for (const LingshiPtr& s : list) {
        if (!s) continue;
        l.opened_count += 1;
        l.opened_value += stone_value(s->lingshi_level);
      }
    };
    opened(g.bag.lingshi_has_open);
    for (const LingshiPtr& s : g.player.used_open_lingshi) {
      // A stone in use may also still be in the bag's list.
      if (s && std::find(g.bag.lingshi_has_open.begin(), g.bag.lingshi_has_open.end(), s) == g.bag.lingshi_has_open.end()) {
        l.opened_count += 1;
        l.opened_value += stone_value(s->lingshi_level);
      }
    }
    for (auto& [key, count] : g.bag.has_jielingfu) l.bought_jieling += count;
    if (game->fuzhuan_store.loaded()) {
      for (auto& [name, list] : game->fuzhuan_store.get_all_maked_fuzhuan()) {
        for (const MadeFuzhuanPtr& r : list) {
          if (!r) continue;
          l.made_total += r->fuzhuan_has_num;
          if (name.contains(QStringLiteral("解灵符"))) l.made_jieling += r->fuzhuan_has_num;
        }
      }
    }
    for (int level = 1; level <= 9; ++level)
      if (const CountMap* stock = g.bag.zhiju_for_level(level))
        for (auto& [key, count] : *stock) l.tools += count;
    for (auto& [key, pens] : g.bag.zhiju_pen) l.tools += static_cast<int64_t>(pens.size());
    l.ad_coins = g.bag.ad_icon;
    l.ad_shows = store.shows + ad.shows + store.moments;
    l.offline_seconds = g.global.offline_seconds();
    l.techniques = g.bag.has_gongfa_info.size();
    l.energy = g.player.available_lingqi();
    return l;
  }

  std::optional<std::string> check() {
    std::ostringstream bad;
    const Game& g = *game;
    const auto negative = [&](const char* what, const QString& key, int64_t v) {
      if (v < 0 && bad.tellp() == 0) bad << "negative count: " << what << " " << key.toStdString() << " = " << v;
    };
    for (auto& [key, count] : g.bag.lingshi_not_open) negative("unopened stones", key, count);
    for (auto& [key, count] : g.bag.has_jielingfu) negative("unsealing talismans", key, count);
    for (int level = 1; level <= 9; ++level)
      if (const CountMap* stock = g.bag.zhiju_for_level(level))
        for (auto& [key, count] : *stock) negative("tools", BagInfo::level_key(level) + "/" + key, count);
    for (auto& [key, pens] : g.bag.zhiju_pen)
      for (int64_t p : pens) negative("pen durability", key, p);
    negative("ad coins", {}, g.bag.ad_icon);
    negative("ad views left", {}, g.bag.can_watch_ad_times);
    negative("used energy", {}, g.player.player_used_lingqi);
    negative("fatigue", {}, g.player.playe_curr_pl_num);
    if (g.player.playe_curr_pl_num > g.player.playe_max_pl_num && bad.tellp() == 0)
      bad << "fatigue " << g.player.playe_curr_pl_num << " above its most " << g.player.playe_max_pl_num;
    for (const auto& list : {&g.bag.lingshi_has_open, &g.player.used_open_lingshi})
      for (const LingshiPtr& s : *list)
        if (s && (s->lingshi_curr_lingqi < 0 || s->lingshi_curr_lingqi > s->lingshi_total_lingqi) && bad.tellp() == 0)
          bad << "opened stone " << s->lingshi_save_name.toStdString() << " holds " << s->lingshi_curr_lingqi << " of "
              << s->lingshi_total_lingqi;
    for (const auto& [realm, gf] : g.player.all_xiulian_gongfa)
      if (gf && gf->gongfa_curr_total_num < 0 && bad.tellp() == 0)
        bad << "technique " << gf->gongfa_save_name.toStdString() << " holds " << gf->gongfa_curr_total_num;
    if (game->fuzhuan_store.loaded())
      for (auto& [name, list] : game->fuzhuan_store.get_all_maked_fuzhuan())
        for (const MadeFuzhuanPtr& r : list)
          if (r) negative("made talismans", r->save_name, r->fuzhuan_has_num);
    if (bad.tellp() != 0) return bad.str();
    if (!restart_fault.empty()) return std::exchange(restart_fault, {});
    if (auto ledger_fault = check_ledger()) return ledger_fault;
    if (auto save_fault = check_saves()) return save_fault;
    if (auto cover_fault = check_cover()) return cover_fault;
    return std::nullopt;
  }

  // What a press (no game time) may change, and only through the rules that change it.
  std::optional<std::string> check_ledger() {
    const Ledger now = ledger();
    const Ledger& was = before;
    std::ostringstream out;
    if (!timed) {
      const bool paid_by_ad = now.ad_shows > was.ad_shows || now.ad_coins < was.ad_coins ||
                              now.offline_seconds < was.offline_seconds;
      // A sale takes made talismans (unsealing ones too) and pays stones for them; unsealing
      // spends them on stones it opens.
      const int64_t made_gone = was.made_total - now.made_total;
      const int64_t jieling_gone = was.made_jieling - now.made_jieling;
      const bool unsealed = now.opened_count > was.opened_count;
      const bool sold = made_gone > 0 && !unsealed;
      const bool stones_grew = now.sealed_value + now.opened_value > was.sealed_value + was.opened_value;
      // Stones come only from videos, ad coins, time away and sales.
      if (!paid_by_ad && !sold && stones_grew)
        out << "ledger: stones grew without a reward: worth " << was.sealed_value + was.opened_value << " -> "
            << now.sealed_value + now.opened_value << " (made talismans " << was.made_total << " -> " << now.made_total
            << ")";
      // A stone opens only with an unsealing talisman spent for it, at most ten a talisman.
      const int64_t opened = now.opened_count - was.opened_count;
      const int64_t talismans = (was.bought_jieling - now.bought_jieling) + (was.made_jieling - now.made_jieling);
      if (out.tellp() == 0 && opened > 0 &&
          (talismans < 1 || opened > 10 * talismans || was.sealed_count - now.sealed_count != opened))
        out << "ledger: " << opened << " stones opened for " << talismans << " talismans, unopened "
            << was.sealed_count << " -> " << now.sealed_count;
      // A made talisman goes by unsealing, or by a sale that pays stones.
      if (out.tellp() == 0 && made_gone > 0 && !(unsealed && made_gone == jieling_gone) && !(sold && stones_grew))
        out << "ledger: made talismans " << was.made_total << " -> " << now.made_total << " with unsealing ones "
            << was.made_jieling << " -> " << now.made_jieling << " and no stones paid";
      // One forming makes one; batch making makes more, for the tools it spends.
      if (out.tellp() == 0 && now.made_total > was.made_total + 1 && now.tools >= was.tools)
        out << "ledger: made talismans " << was.made_total << " -> " << now.made_total << " in one press";
      // Energy is gathered over time; a press only spends it.
      if (out.tellp() == 0 && !paid_by_ad && now.energy > was.energy)
        out << "ledger: energy grew in a press: " << was.energy << " -> " << now.energy;
      // Ad coins come from videos and the moments feed.
      if (out.tellp() == 0 && now.ad_coins > was.ad_coins && now.ad_shows == was.ad_shows)
        out << "ledger: ad coins " << was.ad_coins << " -> " << now.ad_coins << " without a video";
      // Tools and techniques are bought: something is paid for them.
      const bool paid = now.sealed_value < was.sealed_value || now.ad_coins < was.ad_coins;
      if (out.tellp() == 0 && now.tools > was.tools && !paid)
        out << "ledger: tools " << was.tools << " -> " << now.tools << " unpaid";
      if (out.tellp() == 0 && now.techniques > was.techniques && !paid)
        out << "ledger: techniques " << was.techniques << " -> " << now.techniques << " unpaid";
    }
    if (now.bought_jieling > was.bought_jieling && now.sealed_value >= was.sealed_value && now.ad_coins >= was.ad_coins &&
        out.tellp() == 0)
      out << "ledger: unsealing talismans " << was.bought_jieling << " -> " << now.bought_jieling << " unpaid";
    before = now;
    if (out.tellp() != 0) return out.str();
    return std::nullopt;
  }

  // Every document on disk opens; nothing was found damaged and moved aside. A file is read
  // again only when it changed.
  std::optional<std::string> check_saves() {
    game->io.flush();
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString rel = QDir(dir.path()).relativeFilePath(file);
      // The generations kept under backups/ are second names of files checked here when they
      // were the game's (each opens below its own generation, not at this path).
      if (rel.startsWith(QStringLiteral("backups/"))) continue;
      if (rel.contains(QStringLiteral(".damaged-")))
        return "saves: a damaged document was moved aside: " + rel.toStdString();
      if (!rel.endsWith(QStringLiteral(".sav"))) continue;
      struct stat st {};
      if (::stat(QFile::encodeName(file).constData(), &st) != 0) continue;
      const Stamp stamp{static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
      auto& seen = opened_files[rel];
      if (seen == stamp) continue;
      const QString save_path = rel.chopped(4);
      const SealedStore::ReadResult r = checker.read(save_path);
      if (r.status != SealedStore::Status::Ok)
        return "saves: " + save_path.toStdString() + " does not open (status " +
               std::to_string(static_cast<int>(r.status)) + ")";
      seen = stamp;
    }
    return std::nullopt;
  }

  // Something that lies over the screen on purpose while it shows: a window on the stage (the
  // alert, the info panel, the affinity and talisman windows), a question, the unsealing window.
  bool window_open() const {
    QWidget* base = window->shell().base();
    for (QWidget* layer : stage()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (layer == base || !layer->isVisible()) continue;
      auto* zhifu = qobject_cast<ZhifuScreen*>(layer);
      if (!zhifu || zhifu->check_panel()->isVisible()) return true;
    }
    for (QWidget* w : stage()->findChildren<QWidget*>())
      if (w->isVisible() && QByteArray(w->metaObject()->className()).endsWith("Window")) return true;
    return false;
  }

  // Once every window is closed, a control that shows and is on top at its middle must not have
  // part of it under a widget that is neither inside it nor around it: a press there would
  // reach something else.
  std::optional<std::string> check_cover() {
    if (window_open()) return std::nullopt;
    // The crafting panes pass under the arrows while they slide between their places (played
    // by the game clock, the slide stands paused between its steps).
    for (ZhifuScreen* z : stage()->findChildren<ZhifuScreen*>())
      if (z->isVisible() && z->slide_animation()->state() != QAbstractAnimation::Stopped) return std::nullopt;
    for (QAbstractButton* b : reachable<QAbstractButton>()) {
      const QRect part = visible_part(b);
      if (part.width() < 8 || part.height() < 8) continue;
      for (QPointF at : {QPointF(part.left() + part.width() * 0.2, part.center().y()),
                         QPointF(part.left() + part.width() * 0.8, part.center().y()),
                         QPointF(part.center().x(), part.top() + part.height() * 0.2),
                         QPointF(part.center().x(), part.top() + part.height() * 0.8)}) {
        const QPoint p = to_view(b, at);
        if (!view()->viewport()->rect().contains(p)) continue;
        QWidget* hit = testing::widget_under(view(), p);
        if (!hit || hit == b || b->isAncestorOf(hit) || hit->isAncestorOf(b)) continue;
        return "covered: " + describe(b) + " is partly under " + lineage(hit) + " at " + where(p) + " (the control is " +
               lineage(b) + ")";
      }
    }
    return std::nullopt;
  }

  // A widget and the widgets it sits in, up to the stage.
  std::string lineage(const QWidget* w) const {
    std::string out = describe(w);
    int depth = 0;
    for (const QWidget* p = w->parentWidget(); p && p != stage() && depth < 4; p = p->parentWidget(), ++depth)
      out += std::string(" in ") + p->metaObject()->className() +
             (p->objectName().isEmpty() ? "" : " '" + p->objectName().toStdString() + "'");
    const QRect r(w->mapTo(stage(), QPoint(0, 0)), w->size());
    out += " [" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + "]";
    return out;
  }

  std::string state_signature() const {
    std::string s;
    QWidget* base = window->shell().base();
    s += base ? base->metaObject()->className() : "none";
    if (auto* main = qobject_cast<MainScreen*>(base)) {
      if (QWidget* open = main->work_panel()->screen()) {
        s += std::string("/") + open->metaObject()->className();
        if (auto* tabs = qobject_cast<TabbedScreen*>(open)) s += ":" + tabs->current_tab().toStdString();
      }
    }
    for (QWidget* layer : stage()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (layer == base || !layer->isVisible()) continue;
      s += std::string(" +") + layer->metaObject()->className();
      if (auto* zhifu = qobject_cast<ZhifuScreen*>(layer)) {
        s += ":pane" + std::to_string(-zhifu->strip_offset() / ZhifuScreen::kPaneWidth);
        if (zhifu->check_panel()->isVisible()) s += ":q" + std::to_string(static_cast<int>(zhifu->question()));
      }
    }
    return s;
  }

  VirtualTime& hub = VirtualTime::install();  // first: it must see every object the game makes
  testing::ManualClock clock;
  EngineRandom random;
  testing::FakeTimeClient time;
  testing::ScriptedStoreSdk store;
  testing::ScriptedAdSdk ad;
  QTemporaryDir dir;
  std::unique_ptr<Game> game;
  SealedStore checker;
  std::unique_ptr<GameWindow> window;
  double start_unix = 0;
  int64_t frame_ms = 0;  // time not yet handed to the stage as whole frames
  int answered = 0;
  Ledger before;
  bool timed = false;
  bool announcing = false;
  std::string restart_fault;
  // What each document was when it last opened: inode, size, change time in nanoseconds.
  using Stamp = std::tuple<int64_t, int64_t, int64_t>;
  std::map<QString, Stamp> opened_files;
};

Player::Player(Start start, uint64_t seed) : d_(std::make_unique<Impl>(start, seed)) {}
Player::~Player() = default;
void Player::announce_actions(bool on) { d_->announcing = on; }
Game& Player::game() { return *d_->game; }
QWidget* Player::stage() { return d_->stage(); }
std::string Player::act(const Action& a) { return d_->act(a); }
std::optional<std::string> Player::check() { return d_->check(); }
std::string Player::state_signature() const { return d_->state_signature(); }
bool Player::save_picture(const QString& path) const {
  QCoreApplication::processEvents();
  return d_->window->grab().save(path);
}

std::vector<Action> shrink(std::vector<Action> actions, const std::function<bool(const std::vector<Action>&)>& fails) {
  size_t chunk = std::max<size_t>(1, actions.size() / 2);
  while (true) {
    bool removed = false;
    for (size_t start = 0; start < actions.size();) {
      std::vector<Action> without(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(start));
      const size_t end = std::min(actions.size(), start + chunk);
      without.insert(without.end(), actions.begin() + static_cast<std::ptrdiff_t>(end), actions.end());
      if (!without.empty() && fails(without)) {
        actions = std::move(without);
        removed = true;
      } else {
        start += chunk;
      }
    }
    if (chunk == 1 && !removed) return actions;
    if (!removed) chunk = std::max<size_t>(1, chunk / 2);
  }
}

}  // namespace lingfu::monkey
