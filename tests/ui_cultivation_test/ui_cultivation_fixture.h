#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/click.h"
#include "support/cultivation.h"
#include "support/snapshot.h"
#include "ui/game_window.h"
#include "ui/screen_context.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

class UiCultivationTest : public CultivationFixture {
 protected:
  UiCultivationTest() : CultivationFixture(true) {
    style::load_game_font();
    tg.confirm_clock();
  }

  // Places techniques of levels 1..n, each full, the last one left as it is.
  GongfaPtr climb_to(int64_t realm, int64_t grade_draw = kHuang) {
    GongfaPtr g;
    for (int64_t l = 1; l <= realm; ++l) {
      if (g) fill(*g);
      g = placed_gongfa(l, grade_draw, l % 11);
    }
    return g;
  }
  // Tells the screens the player changed, as a cultivation step does.
  void changed() { emit player().player_info_changed(); }
};

// A part of the game's screens made of type W on the stage of a shown window, where the screen
// that holds it puts it (`where`, in game pixels).
template <typename W>
struct OnStage {
  OnStage(Game& game, const QRect& where) : window(game), widget(*new W(services_of(game), window.stage())) {
    widget.setGeometry(where);
    widget.show();
    window.show();
  }
  GameWindow window;
  W& widget;
};

inline void shot(QWidget* w, const QString& name) {
  EXPECT_TRUE(testing::snapshot(w, name)) << name.toStdString();
}

inline QString bar_text(const QProgressBar* bar) {
  return bar->format().replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The widget of a type under `root` whose text is `text`, or nullptr.
template <typename W>
W* find_text(QWidget* root, const QString& text) {
  for (W* w : root->findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

}  // namespace lingfu
