// The import's preview over the main screen: the bundle's game beside the current one.
#include <QLabel>
#include <QPushButton>

#include "core/game_bundle.h"
#include "core/tools/time_tool.h"
#include "main_fixture.h"
#include "support/snapshot.h"
#include "ui/saves/bundle_preview_window.h"
#include "ui/stage.h"

namespace lingfu::testing {
namespace {

using BundlePreview = MainFixture;

TEST_F(BundlePreview, ShowsBothGamesAndConfirmOnlyAsks) {
  game().player.player_curr_level = 2;
  const QJsonObject exported = game_bundle::summary_of(game(), 1767225600000);
  game().player.player_curr_level = 4;
  const QJsonObject now = game_bundle::summary_of(game(), 1767312000000);
  const BundlePreviewView view = BundlePreviewView::build(now, exported, Time_tool::kZoneOffset);
  ASSERT_GE(view.rows.size(), 6u);
  EXPECT_EQ(view.rows[1].current, PlayerInfo::realm_name(4));
  EXPECT_EQ(view.rows[1].bundle, PlayerInfo::realm_name(2));
  EXPECT_EQ(view.rows.back().bundle, QStringLiteral("2026-01-01 08:00"));

  auto* preview = new BundlePreviewWindow(view, window->stage());
  preview->move((1500 - preview->width()) / 2, 600);
  preview->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(snapshot(*window, "bundle_preview"));
  QSignalSpy confirmed(preview, &BundlePreviewWindow::confirmed);
  lingfu::testing::click(preview->confirm_button());
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_FALSE(preview->isVisible());
}

}  // namespace
}  // namespace lingfu::testing
