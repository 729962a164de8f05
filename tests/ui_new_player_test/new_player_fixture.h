#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "support/click.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/main/work_panel.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui/shell.h"
#include "ui/style.h"

namespace lingfu::testing {

// The game as a player starts it: a window with the main screen over a data directory, the
// network time delivered by hand and the one-second timer driven by the test.
struct NewPlayerFixture : ::testing::Test {
  NewPlayerFixture() {
    style::load_game_font();
    open_window();
  }
  ~NewPlayerFixture() override { close_game(); }

  void open_window() {
    window = std::make_unique<GameWindow>(*t.game);
    main = window->shell().show_main_screen();
    // The test is the clock: the screen's own timer would tick at random moments.
    main->second_timer().stop();
    window->show();
  }
  // The window goes first (its screens hold the game), then what it left to the event loop,
  // then the game.
  void close_game() {
    window.reset();
    main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.game.reset();
  }
  // Quits and starts again over the same data directory.
  void restart() {
    close_game();
    t.game = t.reopen();
    open_window();
  }

  // What the time service answers for the device's present time.
  void answer_time() { t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000)); }
  // One second of play: the clock moves on and the main screen's timer fires; with `answer`, a
  // re-check it sends is answered at once, as the running time service does.
  void second(bool answer = true) {
    t.clock.advance(1);
    const int asked = t.time.requests;
    main->on_second();
    if (answer && t.time.requests > asked) answer_time();
  }
  void seconds(int n, bool answer = true) {
    for (int i = 0; i < n; ++i) second(answer);
  }

  void close_work_panel() {
    click(main->work_panel()->close_button());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <typename S>
  S* work_screen() const {
    return qobject_cast<S*>(main->work_panel()->screen());
  }

  Game& game() { return *t.game; }
  XiulianPanel* panel() const { return main->xiulian_panel(); }
  // A picture of the whole window as the player sees it: after the layouts caught up.
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(snapshot(*window, name)) << name.toStdString();
  }

  QStringList saved_files() const {
    QCoreApplication::processEvents();  // the end of the turn: its saves reach the disk
    QStringList out;
    QDirIterator it(t.dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(t.dir).relativeFilePath(it.next());
    return out;
  }

  TestGame t;
  std::unique_ptr<GameWindow> window;
  MainScreen* main = nullptr;
};

inline QString bar_text(const QProgressBar* bar) {
  return bar->format().replace(QStringLiteral("%%"), QStringLiteral("%"));
}

}  // namespace lingfu::testing
