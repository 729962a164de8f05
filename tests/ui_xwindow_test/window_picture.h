#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/game_window.h"

namespace lingfu::testing {

// What the X server holds for `window` (`seen`) against a fresh drawing of the same game: at
// most one pixel in a thousand may differ. The picture is kept as `name`; when it fails, the
// fresh one and the marked differences beside it.
inline void expect_as_fresh(const QImage& seen, GameWindow& window, const QString& name) {
  const QImage fresh = fresh_picture(window);
  const PictureDiff d = compare_pictures(seen, fresh);
  save_snapshot(seen, snapshot_dir(), name);
  const int allowed = seen.width() * seen.height() / 1000;
  if (d.pixels > allowed) {
    save_snapshot(fresh, snapshot_dir(), name + QStringLiteral("_fresh"));
    save_snapshot(d.marks, snapshot_dir(), name + QStringLiteral("_diff"));
  }
  EXPECT_EQ(seen.size(), window.size()) << name.toStdString();
  EXPECT_LE(d.pixels, allowed) << name.toStdString() << ": " << d.pixels << " stale pixels in (" << d.where.x() << ","
                               << d.where.y() << " " << d.where.width() << "x" << d.where.height() << "), see "
                               << name.toStdString() << "_diff.png";
}

}  // namespace lingfu::testing
