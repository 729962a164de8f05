#pragma once
#include <QPixmap>
#include <QSize>

#include "core/data/fuzhuan_store.h"

namespace lingfu {

// A made talisman's picture at `size`, in an ink frame of `frame` pixels (the yellow paper
// stands off gold and parchment); a missing picture shows as the bare frame. Scaled once per
// record and size: lists bind the same records again and again as they scroll.
QPixmap fuzhuan_thumbnail(const FuzhuanStore& store, const MadeFuzhuan& record, QSize size, int frame = 8);

}  // namespace lingfu
