#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "platform/settings_file.h"
#include "support/click.h"
#include "support/cultivation.h"
#include "support/fakes.h"
#include "ui/game_window.h"
#include "ui/look.h"
#include "ui/main/access_section.h"
#include "ui/main/main_screen.h"
#include "ui/main/settings_window.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu::testing {

// The main screen in a shown window whose settings file lies in the game's directory, as the
// program opens it (restore_size), so what the settings window changes is kept there.
struct AccessFixture : ::testing::Test {
  AccessFixture() {
    style::load_game_font();
    open_window();
  }
  ~AccessFixture() override {
    window.reset();
    // The text size is the whole program's: the next test starts at the drawn sizes.
    style::set_text_percent(100);
  }
  QString settings_path() const { return t.dir + QStringLiteral("/lingfu.conf"); }
  // A window as at a start: the settings read from the file, the main screen shown.
  void open_window() {
    window.reset();
    settings = std::make_unique<SettingsFile>(settings_path());
    window = std::make_unique<GameWindow>(*t.game);
    window->restore_size(*settings, QRect());
    main = window->shell().show_main_screen();
    main->second_timer().stop();
    window->show();
    QApplication::setActiveWindow(window.get());
    settle();
  }
  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  Game& game() { return *t.game; }
  Look& look() { return window->stage()->look(); }
  MainScreen* current_main() { return qobject_cast<MainScreen*>(window->shell().base()); }
  // The settings window on top, opened by its button in the bottom bar.
  SettingsWindow* open_settings() {
    click(current_main()->settings_button());
    settle();
    return settings_window();
  }
  SettingsWindow* settings_window() {
    for (QObject* o : window->stage()->children()) {
      if (auto* w = qobject_cast<SettingsWindow*>(o); w && w->isVisible()) return w;
    }
    return nullptr;
  }
  // A key pressed on the window, as the player's keyboard does.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window.get(), k, mods);
    settle();
  }
  // A technique of `level` placed in its realm slot, holding `total` energy.
  GongfaPtr place_gongfa(int level, int64_t total) { return lingfu::place_gongfa(game(), level, total); }

  TestGame t;
  std::unique_ptr<SettingsFile> settings;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

}  // namespace lingfu::testing
