// Every control of every screen has a name a screen reader can say: walked through Qt's
// accessibility interface, the test names the control that lacks one.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "access_fixture.h"
#include "core/state/fight_info.h"
#include "ui/battle/battle_screen.h"
#include "ui/battle/select_window.h"
#include "ui/battle/stage_screen.h"
#include "ui/battle/talent_panel.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/main/share_window.h"
#include "ui/main/start_screen.h"
#include "ui/main/work_panel.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/shop_screen.h"

namespace lingfu::testing {
namespace {

// Whether the player can press, move or reach `w` with the keyboard. A list's scroll bars are
// part of the list (named with it) and take no focus.
bool is_control(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w) && !(w->focusPolicy() & Qt::TabFocus)) return false;
  return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QAbstractSlider*>(w);
}

// A name says something: a sign alone ("✕", "＋", "→") is no name to a listener.
bool says_something(const QString& name) {
  return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The shown controls under `root` (itself too) without a name that says something.
std::string unnamed_controls(QWidget* root) {
  std::string out;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(root) || !is_control(w)) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a || !says_something(a->text(QAccessible::Name))) {
      std::string path;
      for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName().toStdString() + "/" + path;
      out += "  " + path + describe(w) + "\n";
    }
  }
  return out;
}

struct NamesTest : AccessFixture {
  void expect_named(QWidget* screen, const char* what) {
    ASSERT_NE(screen, nullptr) << what << " did not open";
    settle();
    EXPECT_EQ(unnamed_controls(screen), "") << "controls without a name on " << what;
  }
  // Each tab of a tabbed screen chosen in turn, its page walked.
  void expect_tabs_named(TabbedScreen* screen, const char* what) {
    ASSERT_NE(screen, nullptr) << what << " did not open";
    for (const QString& tab : screen->tab_labels()) {
      click(screen->tab_button(tab));
      expect_named(screen, (std::string(what) + " " + tab.toStdString()).c_str());
    }
  }
};

TEST_F(NamesTest, EveryControlOfEveryScreenHasAName) {
  place_gongfa(1, 5000);
  t.confirm_clock();
  QAccessible::setActive(true);
  MainScreen* m = current_main();
  expect_named(m, "the main screen");

  m->show_xiulian_zhilu_panel();
  expect_named(m->work_panel(), "the path of cultivation");
  emit game().bus.show_yuansu_main_info();
  settle();
  expect_named(window->stage()->findChild<yuansu_main_info*>(), "the affinity window");
  key(Qt::Key_Escape);

  m->open_shop();
  expect_tabs_named(qobject_cast<TabbedScreen*>(m->work_panel()->screen()), "the shop");
  m->open_bag();
  expect_tabs_named(qobject_cast<TabbedScreen*>(m->work_panel()->screen()), "the bag");
  m->close_work_panel();

  expect_named(open_settings(), "the settings window");
  key(Qt::Key_Escape);
  click(m->share_button());
  expect_named(window->stage()->findChild<ShareWindow*>(), "the share window");
  key(Qt::Key_Escape);

  click(m->zhifu_button());
  QPointer<ZhifuScreen> zhifu = window->stage()->findChild<ZhifuScreen*>();
  expect_named(zhifu, "the crafting screen");

  expect_named(window->shell().show_start_screen(), "the start screen");
}

// The path of immortals: the map, its talents, a stage's battle before the fight with its
// placing layer and the selection window.
TEST_F(NamesTest, ThePathOfImmortalsHasNamesToo) {
  place_gongfa(1, 5000);
  t.confirm_clock();
  QAccessible::setActive(true);
  game().bag.fight_fuzhuan_info[QStringLiteral("金气符")] = 3;
  MainScreen* m = current_main();
  click(m->xiantu_button());
  auto* stages = window->stage()->findChild<StageScreen*>();
  expect_named(stages, "the stage screen");
  click(stages->talent_button());
  expect_named(stages->talent_panel(), "the talent panel");
  click(stages->talent_panel()->close_button());
  click(stages->close_button());

  game().fight.set_level_info(1);
  BattleScreen* b = window->shell().show_battle();
  expect_named(b, "the battle before the fight");
  click(b->place_button());
  expect_named(b->placing_layer(), "the placing layer");
  click(b->placing_layer()->close_button());
  b->open_select();
  expect_named(b->select_window(), "the selection window");
}

}  // namespace
}  // namespace lingfu::testing
