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

// Both summaries come from one game whose level is changed in between, so each must hold the
// values of its own moment: 4 in the current column, 2 in the bundle's.
TEST_F(BundlePreview, ShowsBothGamesAndConfirmOnlyAsks) {
  game().player.player_curr_level = 2;
  // This is 2026-01-01 00:00 UTC in milliseconds; the zone offset makes it 08:00 in the last row.
  // The current game's time is one day later.
  const QJsonObject exported = game_bundle::summary_of(game(), 1767225600000);
  game().player.player_curr_level = 4;
  const QJsonObject now = game_bundle::summary_of(game(), 1767312000000);
  const BundlePreviewView view = BundlePreviewView::build(now, exported, Time_tool::kZoneOffset);
  // Checked fatally because the rows are indexed below.
  ASSERT_GE(view.rows.size(), 6u);
  EXPECT_EQ(view.rows[1].current, PlayerInfo::realm_name(4));
  EXPECT_EQ(view.rows[1].bundle, PlayerInfo::realm_name(2));
  EXPECT_EQ(view.rows.back().bundle, QStringLiteral("2026-01-01 08:00"));
  // The path level from the game's path of immortals; a bundle whose summary predates it says
  // nothing rather than 0.
  game().fight.xianlu_level = 7;
  // Removing the key from a copy leaves the exported summary as it was.
  QJsonObject older = exported;
  older.remove("path_level");
  const BundlePreviewView with_path =
      BundlePreviewView::build(game_bundle::summary_of(game(), 1767312000000), older, Time_tool::kZoneOffset);
  // The row is looked up by its label, so its position may change.
  const auto path_row = std::find_if(with_path.rows.begin(), with_path.rows.end(),
                                     [](const auto& r) { return r.label == QStringLiteral("仙途"); });
  ASSERT_NE(path_row, with_path.rows.end());
  EXPECT_EQ(path_row->current, QStringLiteral("7"));
  EXPECT_EQ(path_row->bundle, QStringLiteral("—"));

  auto* preview = new BundlePreviewWindow(view, window->stage());
  // Centred across a width of 1500.
  preview->move((1500 - preview->width()) / 2, 600);
  preview->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(snapshot(*window, "bundle_preview"));
  // The spy must be connected before the click, or the signal would be missed.
  QSignalSpy confirmed(preview, &BundlePreviewWindow::confirmed);
  lingfu::testing::click(preview->confirm_button());
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_FALSE(preview->isVisible());
}

}  // namespace
}  // namespace lingfu::testing
