#pragma once
#include <QJsonObject>
#include <QString>
#include <vector>

namespace lingfu {

// The import's preview: the bundle's game beside the current one, row by row, worked out from
// the two summaries (game_bundle::summary_of), before anything is replaced.
struct BundlePreviewView {
  struct Row {
    QString label;
    QString current;
    QString bundle;
  };
  QString title;
  QString warning;  // what 确定 does
  std::vector<Row> rows;
  QString confirm_button;
  QString cancel_button;

  // `zone_offset_s`: the date is told on the game's clock zone.
  static BundlePreviewView build(const QJsonObject& current, const QJsonObject& bundle, int zone_offset_s);
};

}  // namespace lingfu
