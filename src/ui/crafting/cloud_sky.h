#pragma once
#include <QString>

#include "ui/sky.h"

namespace lingfu {

// The crafting screen's sky: eight cloud sets of four pictures each (sky, moon, the clouds
// that stay, the clouds that drift), SVG pictures of our own under :/images/zhifu/.
constexpr int kCloudSets = 8;

// ":/images/zhifu/cloud_<set>_<layer>.svg"; layer is "sky", "moon", "clouds" or "drift".
QString cloud_picture_path(int set, const QString& layer);

// A set at a scale: sky, moon and the clouds that stay drawn into the opaque back picture, the
// drifting clouds into the drift picture, which repeats every canvas width.
SkyPictures paint_cloud_set(int set, double scale);

}  // namespace lingfu
