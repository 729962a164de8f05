#pragma once
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <memory>

#include "core/game.h"
#include "sandbox/sandbox.h"
#include "support/click.h"
#include "support/fakes.h"
#include "support/snapshot.h"
#include "ui/game_window.h"
#include "ui/main/main_screen.h"
#include "ui/main/start_screen.h"
#include "ui/shell.h"
#include "ui/style.h"

namespace lingfu::testing {

// The game as it really runs: the store and the second ad provider are the sandboxes, over the
// test's data directory. The network time is answered by hand and the screens' timers are
// driven by the test.
struct SandboxFixture : ::testing::Test {
  SandboxFixture() { style::load_game_font(); }
  ~SandboxFixture() override { close_game(); }

  void open_game(sandbox::Settings settings = {}) {
    store = std::make_unique<sandbox::StoreSandbox>(t.dir, settings);
    ads = std::make_unique<sandbox::AdSandbox>(settings);
    t.store_sdk = store.get();
    t.ad_sdk = ads.get();
    t.game = t.reopen();
    window = std::make_unique<GameWindow>(*t.game);
    store->set_host(window.get());
    ads->set_host(window.get());
    window->show();
    // The start screen asks for the time once the window has shown a frame.
    QElapsedTimer waited;
    waited.start();
    while (!window->shell().frame_shown() && waited.elapsed() < 5000) QTest::qWait(1);
    ASSERT_TRUE(window->shell().frame_shown());
  }
  // The game as app/main.cpp opens it: on the start screen.
  void open_start(sandbox::Settings settings = {}) {
    open_game(settings);
    start = window->shell().show_start_screen();
    start->tick_timer().stop();
    QObject::connect(start, &StartScreen::main_screen_opened, [this](MainScreen* m) {
      main = m;
      m->second_timer().stop();
    });
  }
  void open_main(sandbox::Settings settings = {}) {
    open_game(settings);
    main = window->shell().show_main_screen();
    main->second_timer().stop();
  }
  void close_game() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.game.reset();
    store.reset();
    ads.reset();
    main = nullptr;
  }
  void restart(sandbox::Settings settings = {}) {
    close_game();
    open_start(settings);
  }

  // Ticks of the start screen, each followed by whatever the store reports.
  void ticks(int n) {
    for (int i = 0; i < n && start; ++i) {
      start->on_tick();
      settle();
    }
  }
  static void settle() {
    deliver();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void answer_time() { t.time.answer_ms(static_cast<int64_t>(t.clock.now_unix() * 1000)); }

  // A press as a player makes it (support/click.h), then whatever the store reports.
  static void click(QAbstractButton* b) {
    lingfu::testing::click(b);
    settle();
  }
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    EXPECT_TRUE(snapshot(*window, name)) << name.toStdString();
  }

  Game& game() { return *t.game; }

  TestGame t;
  std::unique_ptr<sandbox::StoreSandbox> store;
  std::unique_ptr<sandbox::AdSandbox> ads;
  std::unique_ptr<GameWindow> window;
  QPointer<StartScreen> start;
  MainScreen* main = nullptr;
};

}  // namespace lingfu::testing
