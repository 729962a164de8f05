#include "ui/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "ui/game_window.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {
namespace {

// Cards just added to a layout show themselves through a queued call, and layouts re-run on a
// posted request: let both happen, or the picture shows the screen as it was a moment ago.
void settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

QImage render_widget_game_pixels(QWidget* w) {
  // A widget that is not on the stage has not inherited the game's look yet.
  if (!Stage::of(w) && w->styleSheet().isEmpty()) w->setStyleSheet(style::game_stylesheet());
  w->ensurePolished();
  settle();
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
  // Light compression: the pictures are for looking at, and the best zlib level made writing
  // them most of a screen test's time.
  constexpr int kFastPng = 80;
  return image.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG", kFastPng);
}

bool save_snapshot(QWidget* w, const QString& dir, const QString& name) {
  return save_snapshot(render_widget_game_pixels(w), dir, name);
}

bool save_snapshot(const GameWindow& window, const QString& dir, const QString& name) {
  settle();
  return save_snapshot(window.render_game_pixels(), dir, name);
}

}  // namespace lingfu
