#include "ui/snapshot.h"

#include <QDir>
#include <QPainter>
#include <QWidget>

#include "ui/game_window.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

QImage render_widget_game_pixels(QWidget* w) {
  // A widget that is not on the stage has not inherited the game's look yet.
  if (!Stage::of(w) && w->styleSheet().isEmpty()) w->setStyleSheet(style::game_stylesheet());
  w->ensurePolished();
  if (!w->testAttribute(Qt::WA_WState_Created) || w->size().isEmpty()) w->adjustSize();
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(style::kInk);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

bool save_snapshot(const QImage& image, const QString& dir, const QString& name) {
  if (!QDir().mkpath(dir)) return false;
  return image.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
}

bool save_snapshot(QWidget* w, const QString& dir, const QString& name) {
  return save_snapshot(render_widget_game_pixels(w), dir, name);
}

bool save_snapshot(const GameWindow& window, const QString& dir, const QString& name) {
  return save_snapshot(window.render_game_pixels(), dir, name);
}

}  // namespace lingfu
