#include "ui/game_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QBackingStore>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPixmapCache>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>
#include <QSvgRenderer>
#include <algorithm>
#include <vector>

#include "platform/settings_file.h"
#include "ui/focus_ring.h"
#include "ui/look.h"
#include "ui/music.h"
#include "ui/shell.h"
#include "ui/sky.h"
#include "ui/stage.h"
#include "ui/stage_proxy.h"
#include "ui/style.h"
#include "ui/x_push.h"

namespace lingfu {

GameWindow::GameWindow(Game& game, QWidget* parent)
    : QGraphicsView(parent), scene_(new QGraphicsScene(this)), stage_(new Stage) {
  setWindowTitle(QStringLiteral("灵符"));
  setWindowIcon(app_icon());
  // Every pointer event on the paper is a point of the stroke (and spends ink): the window
  // system must hand each one over, not merge those that came while a frame was drawn.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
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
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // Only what changed is painted: a stroke or a ticking number costs its own few pixels, not
  // the whole window (the sky, when it drifts, asks for the whole canvas itself). The view
  // keeps its margin round each change, so nothing fractional at the edges is left stale.
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setOptimizationFlags(QGraphicsView::DontSavePainterState);
  setAlignment(Qt::AlignCenter);
  setMinimumSize(kMinimumSize);
  // drawBackground paints every pixel the scene leaves; a fill of the viewport before it
  // would only be painted over.
  viewport()->setAutoFillBackground(false);
  // The viewport covers the whole window, so the window's own background would never show.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultSize);
  shell_ = make_shell(game);
  Look& look = stage_->look();
  connect(&look, &Look::ui_scale_changed, this, &GameWindow::apply_ui_scale);
  connect(&look, &Look::ui_scale_changed, this, &GameWindow::keep_look);
  connect(&look, &Look::text_size_changed, this, &GameWindow::keep_look);
  connect(&look, &Look::reduced_motion_changed, this, &GameWindow::keep_look);
}

Shell* GameWindow::make_shell(Game& game) {
  return new Shell(game, stage_, this, [this](std::function<QString()> while_closed) {
    if (!restarter_) return;
    // The press that asked finishes first: its screen goes with the others.
    QMetaObject::invokeMethod(
        this, [this, while_closed = std::move(while_closed)] { restart_game(while_closed); }, Qt::QueuedConnection);
  });
}

void GameWindow::restart_game(const std::function<QString()>& while_closed) {
  if (!restarter_) return;
  // The routes and the screens end before the game they show.
  delete shell_;
  shell_ = nullptr;
  for (QWidget* layer : stage_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (layer != static_cast<QWidget*>(stage_->focus_ring())) delete layer;
  QString told;
  Game& fresh = restarter_([&] { told = while_closed(); });
  const bool driving = stage_->driving();
  shell_ = make_shell(fresh);
  if (driving) stage_->drive(shell_->game_clock());
  shell_->on_first_frame();
  shell_->show_start_screen();
  shell_->tell(told);
}

QSize GameWindow::size_at_scale(int percent) const {
  const QSize wanted = kDefaultSize * (percent / 100.0);
  return available_.isEmpty() ? wanted : fitted_size(wanted, available_);
}

void GameWindow::apply_ui_scale(int percent) { resize(size_at_scale(percent)); }

void GameWindow::keep_look() {
  if (!settings_) return;
  stage_->look().write(*settings_);
  save_settings();
}

QIcon GameWindow::app_icon() {
  QSvgRenderer svg(QStringLiteral(":/images/app/lingfu.svg"));
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QSize GameWindow::fitted_size(const QSize& wanted, const QRect& available) {
  const QSize w = wanted.isValid() && !wanted.isEmpty() ? wanted : kDefaultSize;
  const QSize room = available.size() - kFrameAllowance;
  if (room.width() <= 0 || room.height() <= 0) return w;
  if (w.width() <= room.width() && w.height() <= room.height()) return w;
  const double s = std::min(double(room.width()) / w.width(), double(room.height()) / w.height());
  return QSize(int(w.width() * s), int(w.height() * s)).expandedTo(kMinimumSize);
}

void GameWindow::restore_size(SettingsFile& settings, const QRect& available) {
  settings_ = nullptr;  // the restore itself is not a new size to keep
  available_ = available;
  stage_->look().read(settings);
  stage_->apply_text_size();
  const QSize size = fitted_size(settings.size(kSizeKey).value_or(size_at_scale(stage_->look().ui_scale())), available);
  resize(size);
  if (!available.isEmpty()) {
    // Top centre of the free area, so the title bar and the bottom bar are both on screen.
    move(available.x() + std::max(0, (available.width() - size.width()) / 2), available.y());
  }
  settings_ = &settings;
  if (!settings_write_) {
    // A drag of the window's edge is many sizes; the file is written once it ends.
    settings_write_ = new QTimer(this);
    settings_write_->setSingleShot(true);
    settings_write_->setInterval(1000);
    connect(settings_write_, &QTimer::timeout, this, &GameWindow::save_settings);
  }
}

void GameWindow::save_settings() {
  if (settings_write_) settings_write_->stop();
  if (settings_) settings_->save();
}

GameWindow::~GameWindow() {
  save_settings();
  // The shell's routes end before the screens go; screens go before the scene, so they can
  // take their scene items with them.
  delete shell_;
  delete proxy_;
}

bool GameWindow::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool tab = k->key() == Qt::Key_Tab && !(k->modifiers() & ~Qt::KeypadModifier);
    const bool backtab =
        k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && k->modifiers() == Qt::ShiftModifier);
    if ((tab || backtab) && move_focus(tab)) {
      e->accept();
      return true;
    }
  }
  return QGraphicsView::event(e);
}

QWidget* GameWindow::top_layer() const {
  const QObjectList& layers = stage_->children();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    if (!w || !w->isVisible() || w == stage_->focus_ring() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
      continue;
    return w;
  }
  return nullptr;
}

bool GameWindow::move_focus(bool forward) {
  // Tab keeps to the top layer (a window over the main screen holds the focus as a dialog
  // would, so nothing beneath it is pressed unseen) and wraps at its ends.
  QWidget* scope = top_layer();
  if (!scope) return false;
  std::vector<QWidget*> chain;
  for (QWidget* w = stage_->nextInFocusChain(); w && w != stage_; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && scope->isAncestorOf(w))
      chain.push_back(w);
  }
  if (chain.empty()) return false;
  const auto at = std::find(chain.begin(), chain.end(), stage_->focusWidget());
  const int n = int(chain.size());
  int next = forward ? 0 : n - 1;
  if (at != chain.end()) next = ((int(at - chain.begin()) + (forward ? 1 : -1)) % n + n) % n;
  QWidget* target = chain[size_t(next)];
  target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // A control in a list is scrolled into view.
  for (QWidget* p = target->parentWidget(); p && p != stage_; p = p->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(p)) {
      area->ensureWidgetVisible(target);
      break;
    }
  }
  stage_->focus_ring()->show_on_focus();
  return true;
}

void GameWindow::mousePressEvent(QMouseEvent* e) {
  stage_->focus_ring()->hide();
  QGraphicsView::mousePressEvent(e);
}

void GameWindow::wheelEvent(QWheelEvent* e) {
  // The list under the pointer moves; a rim left where its control was would mislead.
  stage_->focus_ring()->hide();
  QGraphicsView::wheelEvent(e);
}

void GameWindow::keyPressEvent(QKeyEvent* e) {
  QGraphicsView::keyPressEvent(e);
  if (e->isAccepted() || e->modifiers() & ~Qt::KeypadModifier) return;
  // What no control took: Escape closes the top thing; Enter presses the button the focus is on
  // (buttons take only Space themselves outside dialogs).
  if (e->key() == Qt::Key_Escape && shell_->escape()) {
    e->accept();
  } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    auto* button = qobject_cast<QAbstractButton*>(stage_->focusWidget());
    if (button && button->isEnabled() && button->isVisible()) {
      e->accept();
      button->click();
    }
  }
}

QImage GameWindow::render_game_pixels() const {
  QImage img(Stage::kGameSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(style::kInk);
  QPainter p(&img);
  p.setRenderHints(StageProxy::kWidgetHints);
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

void GameWindow::add_backdrop(const QGraphicsItem* item) {
  if (std::find(backdrops_.begin(), backdrops_.end(), item) == backdrops_.end()) backdrops_.push_back(item);
}

void GameWindow::remove_backdrop(const QGraphicsItem* item) { std::erase(backdrops_, item); }

GameWindow* GameWindow::of(const QGraphicsScene* scene) {
  if (!scene) return nullptr;
  for (QGraphicsView* v : scene->views())
    if (auto* w = qobject_cast<GameWindow*>(v)) return w;
  return nullptr;
}

bool GameWindow::canvas_covered() const {
  // (A path does not contain a rectangle that shares its edges, so the canvas less a hair.)
  const QRectF canvas_inside = scene_->sceneRect().adjusted(0.5, 0.5, -0.5, -0.5);
  return std::any_of(backdrops_.begin(), backdrops_.end(), [&](const QGraphicsItem* i) {
    return i->scene() == scene_ && i->isVisible() && i->mapToScene(i->opaqueArea()).contains(canvas_inside);
  });
}

bool GameWindow::push_sky(const SkyItem& sky, PushLayers layers, const std::vector<PixelRun>& runs,
                          const QRegion& flush) {
  QWindow* handle = windowHandle();
  if (!push_sky_ || !layers.back || !layers.drift || window() != this || !handle || !handle->isExposed() || devicePixelRatio() != 1 || flush.isEmpty()) return false;
  // Anything else shown (another sky, a battlefield, a popup of the stage's) is the scene's to draw.
  if (!proxy_->isVisible() || !proxy_->childItems().isEmpty() || proxy_->effectiveOpacity() != 1 ||
      sky.effectiveOpacity() != 1)
    return false;
  for (const QGraphicsItem* item : scene_->items())
    if (item != &sky && item != proxy_ && item->isVisible()) return false;
  const std::optional<StageProxy::DeviceCache> stage = proxy_->device_cache(viewport());
  if (!stage) return false;
  const QPoint offset = viewport()->mapTo(this, QPoint(0, 0));
  // In window pixels, and within the sky's picture: nothing else is drawn.
  layers.stage = stage->image;
  layers.stage_at = stage->at + offset;
  // The stage's cache is read only where its widgets drew anything.
  if (std::optional<QList<QRect>> ink = proxy_->ink_at(proxy_->deviceTransform(viewportTransform()))) {
    for (QRect& r : *ink) r.translate(offset);
    layers.stage_ink = std::move(ink);
  }
  layers.back_at += offset;
  layers.drift_x += offset.x();
  const QRect sky_area = QRect(layers.back_at, QSize(layers.back->width(), layers.back->height())) & QRect(offset, viewport()->size());
  std::vector<PixelRun> moved;
  moved.reserve(runs.size());
  for (const PixelRun& r : runs) {
    const PixelRun m{r.y + offset.y(), std::max(r.x0 + offset.x(), sky_area.left()),
                     std::min(r.x1 + offset.x(), sky_area.right() + 1)};
    if (m.x0 < m.x1 && m.y >= sky_area.top() && m.y <= sky_area.bottom()) {
      // Runs a few pixels apart go as one: each run costs the X server as much as a few dozen pixels.
      if (!moved.empty() && moved.back().y == m.y && m.x0 - moved.back().x1 <= kJoinGap) moved.back().x1 = m.x1;
      else moved.push_back(m);
    }
  }
  if (!x_push_tried_) {
    x_push_tried_ = true;
    x_push_ = XPush::open(handle);
  }
  QImage* picture = x_push_ ? x_push_->picture(size()) : nullptr;
  // Shared memory refused (a server far away, a limit reached): the backing store from now on.
  if (x_push_ && !picture) x_push_.reset();
  const auto sent = [&](qint64 rects, qint64 pixels) {
    ++pushed_.steps;
    pushed_.rects += rects;
    pushed_.pixels += pixels;
    pushed_.last = flush;
  };
  if (picture) {
    pushed_.drawn += compose_runs(*picture, moved, layers);
    x_push_->push(moved);
    store_behind_ = true;
    qint64 pixels = 0;
    for (const PixelRun& r : moved) pixels += r.x1 - r.x0;
    sent(qint64(moved.size()), pixels);
    return true;
  }
  QBackingStore* store = backingStore();
  if (!store) return false;
  const QRegion region = flush.translated(offset);
  store->beginPaint(region);
  QPaintDevice* device = store->paintDevice();
  const bool plain = device && device->devType() == QInternal::Image && static_cast<QImage*>(device)->depth() == 32 &&
                     static_cast<QImage*>(device)->rect().contains(region.boundingRect());
  if (plain) pushed_.drawn += compose_runs(*static_cast<QImage*>(device), moved, layers);
  store->endPaint();
  if (!plain) return false;
  store->flush(region, handle);
  qint64 pixels = 0;
  for (const QRect& r : region) pixels += qint64(r.width()) * r.height();
  sent(region.rectCount(), pixels);
  return true;
}

bool GameWindow::eventFilter(QObject* watched, QEvent* e) {
  // The X server holds sky pushed past the backing store; an expose flushes from the store, so
  // it is painted whole first (the window paints what is dirty before it flushes).
  if (e->type() == QEvent::Expose && watched == windowHandle() && store_behind_) {
    store_behind_ = false;
    viewport()->update();
  }
  return QGraphicsView::eventFilter(watched, e);
}

void GameWindow::drawBackground(QPainter* p, const QRectF& rect) {
  // A backdrop that covers the canvas (the sky) leaves only the bands beside it to the ink.
  const bool covered = covered_ >= 0 ? covered_ == 1 : canvas_covered();
  if (!covered) {
    QGraphicsView::drawBackground(p, rect);
    return;
  }
  p->save();
  p->resetTransform();
  // One device pixel inside the canvas's edge is left to the ink too: the backdrop covers it.
  const QRect canvas = mapFromScene(scene_->sceneRect()).boundingRect().adjusted(1, 1, -1, -1);
  for (const QRect& band : QRegion(viewport()->rect()).subtracted(canvas)) p->fillRect(band, style::kInk);
  p->restore();
}

void GameWindow::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  fit();
  // The stage's picture lives in the pixmap cache beside the small pictures; at a large window
  // it alone would fill the default bound, and each frame would draw the stage anew.
  const qint64 stage_kb = qint64(viewport()->width()) * viewport()->height() * 4 / 1024;
  QPixmapCache::setCacheLimit(int(kSmallPicturesKb + stage_kb));
  if (settings_ && isVisible()) {
    settings_->set_size(kSizeKey, size());
    if (settings_->dirty()) settings_write_->start();
  }
}

void GameWindow::showEvent(QShowEvent* e) {
  QGraphicsView::showEvent(e);
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  fit();
  stage_->start_frames();
}

void GameWindow::paintEvent(QPaintEvent* e) {
  // A few scattered pieces (the edges of drifting clouds) are drawn one by one, each clipped to
  // its own rectangle: under a clip of many rectangles every draw walks all the rows of their
  // bounds and is spread over threads, which costs far more than the pixels themselves.
  const QRegion region = e->region();
  QPaintEngine* engine = backingStore() ? backingStore()->paintDevice()->paintEngine() : nullptr;
  if (region.rectCount() < 2 || region.rectCount() > kMaxPieces || !engine || devicePixelRatio() != 1) {
    QGraphicsView::paintEvent(e);
  } else {
    const QRegion clip = engine->systemClip();
    const QPoint offset = viewport()->mapTo(window(), QPoint(0, 0));
    covered_ = canvas_covered() ? 1 : 0;  // the same for every piece
    for (const QRect& r : region) {
      engine->setSystemClip(QRegion(r.translated(offset)) & clip);
      QPaintEvent piece(r);
      QGraphicsView::paintEvent(&piece);
    }
    covered_ = -1;
    engine->setSystemClip(clip);
  }
  // After the first frame has reached the screen (the flush follows this paint), the music
  // may open its device and the start screen ask for the time.
  if (!shell_->frame_shown()) QMetaObject::invokeMethod(shell_, &Shell::on_first_frame, Qt::QueuedConnection);
}

void GameWindow::hideEvent(QHideEvent* e) {
  stage_->stop_frames();
  save_settings();
  QGraphicsView::hideEvent(e);
}

}  // namespace lingfu
