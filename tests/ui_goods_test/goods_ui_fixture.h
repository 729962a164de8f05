#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "core/data/fuzhuan_data.h"
#include "core/game.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "support/snapshot.h"
#include "ui/crafting/recipe_pane.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

// The game in its window with the main screen, and made talismans with pictures of their own
// in the store, as forming leaves them.
class GoodsUiTest : public CultivationFixture {
 protected:
  GoodsUiTest() : CultivationFixture(true) {
    style::load_game_font();
    tg.clock.set_local({2026, 3, 14, 8, 30, 0});
    tg.confirm_clock();
    window = std::make_unique<GameWindow>(game());
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    window->show();
    QCoreApplication::processEvents();
  }
  ~GoodsUiTest() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  BagInfo& bag() { return game().bag; }
  FuzhuanStore& store() { return game().fuzhuan_store; }

  static FuzhuanLine line(const QString& name, int points) {
    FuzhuanLine l;
    l.line_name = name;
    l.line_width = 15;
    l.line_color = Qt::black;
    for (int i = 0; i < points; ++i) l.line_points.emplace_back(100 + i, 300);
    return l;
  }
  // A made 金气符 of a grade (1 极品 ... 4 下品) drawn with 300 金 and 150 土, its picture
  // written, holding `has`.
  MadeFuzhuanPtr made_jinqi(int64_t level_num, int64_t has = 1) {
    MadeFuzhuan r = store().make_maked_fuzhuan(
        QStringLiteral("金气符"), level_num,
        {line(QStringLiteral("金灵液：一级"), 300), line(QStringLiteral("土灵液：一级1"), 150)});
    r.fuzhuan_has_num = has;
    QImage picture(240, 432, QImage::Format_ARGB32);
    picture.fill(QColor(236, 200, 96));
    QPainter p(&picture);
    p.setPen(QPen(QColor(200, 40, 30), 12));
    p.drawLine(60, 60, 180, 370);
    p.drawLine(180, 60, 60, 370);
    p.end();
    EXPECT_TRUE(store().save_picture(r.save_name, picture));
    return store().save_new_maked_fuzhuan(r);
  }

  void press(QAbstractButton* b) {
    QCoreApplication::processEvents();
    testing::click(b);
    QCoreApplication::processEvents();
  }
  // A press where the player touches `w`'s middle, whatever is there.
  void touch(QWidget* w) {
    QCoreApplication::processEvents();
    QGraphicsView* view = testing::view_of(w);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, testing::point_in_view(w));
    QCoreApplication::processEvents();
  }
  // The slider moved step by step, as the arrow keys move it.
  static void slide(QSlider* s, int value) {
    s->setFocus();
    while (s->value() < value) QTest::keyClick(s, Qt::Key_Right);
    while (s->value() > value) QTest::keyClick(s, Qt::Key_Left);
  }
  template <typename W>
  W* on_stage() {
    QCoreApplication::processEvents();
    return window->stage()->findChild<W*>();
  }
  void gone() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::snapshot(*window, name)) << name.toStdString();
  }

  // The crafting screen opened and slid to its recipe pane, 金气符 chosen.
  show_has_fuzhuan_control* recipe_pane_with_jinqi() {
    placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
    bag().has_fuzhuan_info = QStringList{QStringLiteral("jq")};
    press(main->zhifu_button());
    zhifu = on_stage<ZhifuScreen>();
    EXPECT_NE(zhifu, nullptr);
    if (!zhifu) return nullptr;
    for (int i = 0; i < 2; ++i) {
      press(zhifu->right_arrow());
      QPropertyAnimation* slide = zhifu->slide_animation();
      slide->setCurrentTime(slide->duration());
      QCoreApplication::processEvents();
      EXPECT_EQ(zhifu->strip()->x(), zhifu->strip_offset());
    }
    show_has_fuzhuan_control* recipes = zhifu->recipes();
    press(recipes->recipe_button(QStringLiteral("金气符")));
    return recipes;
  }

  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
  ZhifuScreen* zhifu = nullptr;
};

// The bar texts shown under `root`, in order.
inline QStringList bar_texts(QWidget* root) {
  QStringList out;
  for (QProgressBar* b : root->findChildren<QProgressBar*>())
    if (b->isVisibleTo(root)) out.append(b->text());
  return out;
}

}  // namespace lingfu
