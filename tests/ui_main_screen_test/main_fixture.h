#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "support/fakes.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/shell.h"
#include "ui/style.h"

namespace lingfu::testing {

// A game with fakes, its window shown offscreen and the main screen open in it.
struct MainFixture : ::testing::Test {
  MainFixture() {
    style::load_game_font();
    window = std::make_unique<GameWindow>(*t.game);
    main = window->shell().show_main_screen();
    window->show();
  }
  Game& game() { return *t.game; }
  // A placed technique holding `total` energy in the realm slot of its level.
  GongfaPtr place_gongfa(int level, int64_t total) { return lingfu::place_gongfa(game(), level, total); }

  TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

}  // namespace lingfu::testing
