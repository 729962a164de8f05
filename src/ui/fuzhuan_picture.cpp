/*
 * Builds framed thumbnails of stored pictures, loading and scaling one only when the pixmap cache
 * has no copy.
 */
#include "ui/fuzhuan_picture.h"

#include <QPainter>
#include <QPixmapCache>

#include "ui/style.h"

namespace lingfu {

QPixmap fuzhuan_thumbnail(const FuzhuanStore& store, const MadeFuzhuan& record, QSize size, int frame) {
  // Whatever changes the pixels belongs in the key, or two sizes would share one entry.
  const QString key = QStringLiteral("fuzhuan_thumb/%1/%2x%3/%4")
                          .arg(store.picture_path(record))
                          .arg(size.width())
                          .arg(size.height())
                          .arg(frame);
  QPixmap out;
  if (QPixmapCache::find(key, &out)) return out;
  // The frame is added outside `size`: 100 x 60 with a frame of 8 gives 116 x 76.
  out = QPixmap(size + QSize(2 * frame, 2 * frame));
  out.fill(style::kInk);
  const QImage picture = store.load_picture(record);
  if (!picture.isNull()) {
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(frame, frame), size), picture);
  }
  // Only a picture that loaded is kept: a missing one may be written later.
  if (!picture.isNull()) QPixmapCache::insert(key, out);
  return out;
}

}  // namespace lingfu
