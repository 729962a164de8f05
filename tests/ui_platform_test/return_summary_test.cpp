// Coming back after two hours by the time service: the summary over the main screen.
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "ui/main/settings_window.h"
#include "ui/saves/return_summary_window.h"
#include "ui/stage.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {
namespace {

using ReturnSummaryTest = SandboxFixture;

QStringList texts_of(QWidget* w) {
  QStringList out;
  for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
  return out;
}

TEST_F(ReturnSummaryTest, TwoHoursAwayShowsTheTimeAndStonesAndTheExchangeIsHandedOn) {
  const int64_t now = static_cast<int64_t>(t.clock.now_unix());
  {
    auto writer = t.reopen();
    writer->io.set_saving_open(true);
    writer->io.save_event(QJsonObject{{"last_save_time", double(now - 7200)}, {"music_state", false},
                                      {"lixianshichang", 0.0}},
                          Global::kSavePath);
  }
  open_start();
  answer_time();
  ticks(3);
  sandbox::LoginWindow* w = store->login_window();
  ASSERT_NE(w, nullptr);
  w->nickname_edit()->setFocus();
  w->nickname_edit()->insert(QStringLiteral("青云子"));
  click(w->login_button());
  ASSERT_NE(main, nullptr);

  ReturnSummaryWindow* summary = window->shell().return_summary();
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible());
  const QStringList seen = texts_of(summary);
  EXPECT_TRUE(seen.contains(QStringLiteral("离开了 2小时"))) << seen.join('|').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("可获得一级灵石*39"))) << seen.join('|').toStdString();
  shot("return_summary");

  QSignalSpy exchange(&window->shell(), &Shell::offline_exchange_wanted);
  click(summary->exchange_button());
  EXPECT_EQ(exchange.count(), 1);
  EXPECT_EQ(window->shell().return_summary(), nullptr);
  // It lands on the settings window, whose offline-time row pays the stones.
  QCoreApplication::processEvents();
  SettingsWindow* settings = Stage::of(main)->findChild<SettingsWindow*>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isVisible());
  EXPECT_TRUE(settings->offline_button()->isEnabled());
  // The credit is the load's own, unchanged by the window.
  EXPECT_EQ(game().global.offline_seconds(), 7170);

  // Back after a minute: nothing to tell.
  restart();
  ticks(3);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(window->shell().return_summary(), nullptr);
}

}  // namespace
}  // namespace lingfu::testing
