#include "ui/game_window.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/stage_proxy.h"
#include "ui/style.h"

namespace lingfu {

GameWindow::GameWindow(Game& game, QWidget* parent)
    : QGraphicsView(parent), game_(game), scene_(new QGraphicsScene(this)), stage_(new Stage) {
  setWindowTitle(QStringLiteral("灵符"));
  scene_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(Stage::kGameSize)));
  scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
  proxy_ = new StageProxy(stage_);
  proxy_->setZValue(0);
  scene_->addItem(proxy_);
  setScene(scene_);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setBackgroundBrush(style::kInk);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Something drifts every frame across the whole canvas anyway.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
  setAlignment(Qt::AlignCenter);
  resize(kDefaultSize);
  shell_ = new Shell(game_, stage_, this);
}

GameWindow::~GameWindow() {
  // The shell's routes end before the screens go; screens go before the scene, so they can
  // take their scene items with them.
  delete shell_;
  delete proxy_;
}

QImage GameWindow::render_game_pixels() const {
  QImage img(Stage::kGameSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(style::kInk);
  QPainter p(&img);
  p.setRenderHints(renderHints());
  scene_->render(&p, QRectF(img.rect()), scene_->sceneRect());
  return img;
}

void GameWindow::fit() {
  // fitInView keeps a margin of a few pixels; the canvas should meet the window's edges.
  const QRectF r = scene_->sceneRect();
  const qreal s = std::min(viewport()->width() / r.width(), viewport()->height() / r.height());
  setTransform(QTransform::fromScale(s, s));
  centerOn(r.center());
}

void GameWindow::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  fit();
}

void GameWindow::showEvent(QShowEvent* e) {
  QGraphicsView::showEvent(e);
  fit();
  stage_->start_frames();
}

void GameWindow::hideEvent(QHideEvent* e) {
  stage_->stop_frames();
  QGraphicsView::hideEvent(e);
}

}  // namespace lingfu
