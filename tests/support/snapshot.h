#pragma once
// For screen tests (they link the ui library): pictures of screens into the build's snapshot
// directory, build/snapshots/<name>.png.
#include <QString>

#include "ui/snapshot.h"

namespace lingfu::testing {

inline QString snapshot_dir() {
#ifdef LINGFU_SNAPSHOT_DIR
  return QStringLiteral(LINGFU_SNAPSHOT_DIR);
#else
  return QStringLiteral("snapshots");
#endif
}

template <typename W>
bool snapshot(W& what, const QString& name) {
  return save_snapshot(what, snapshot_dir(), name);
}

}  // namespace lingfu::testing
