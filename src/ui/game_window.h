#pragma once
#include <QGraphicsView>
#include <QIcon>
#include <vector>
#include <functional>
#include <memory>

#include "ui/window_push.h"

class QGraphicsProxyWidget;
class QTimer;

namespace lingfu {

class Game;
class SettingsFile;
class Shell;
class SkyItem;
class Stage;
class StageProxy;
class XPush;

// The game's window: a view of one scene, 1500 x 3200 game pixels, fitted to the window with
// its aspect kept. The stage (all widgets) sits in the scene through a proxy that caches its
// picture at device resolution: text and borders are drawn at the window's real scale, so they
// stay sharp, and a frame in which only the sky drifts costs one blit of that cache.
class GameWindow : public QGraphicsView {
  Q_OBJECT
 public:
  static constexpr QSize kDefaultSize{450, 960};
  // Room left round the window for the window manager's frame and title bar.
  static constexpr QSize kFrameAllowance{16, 48};
  static constexpr QSize kMinimumSize{150, 320};
  // The pixmap cache holds the stage's picture at the window's size and this much besides.
  static constexpr int kSmallPicturesKb = 10240;
  // A paint of at most this many rectangles is drawn rectangle by rectangle.
  static constexpr int kMaxPieces = 256;

  // The size to open at: `wanted` (the remembered size, or the default) scaled down, its
  // aspect kept, until it fits the screen's available area with its frame.
  static QSize fitted_size(const QSize& wanted, const QRect& available);
  // The game's icon, drawn from its SVG at the sizes window managers ask for.
  static QIcon app_icon();

  explicit GameWindow(Game& game, QWidget* parent = nullptr);
  ~GameWindow() override;

  Stage* stage() const { return stage_; }

  // How the game's owner starts it again over the same directory (an import replaces the whole
  // game): it drops its game, runs `while_closed` (no game is open over the directory then),
  // builds a fresh one and gives it back. Without one the game is never replaced.
  using Restarter = std::function<Game&(const std::function<void()>& while_closed)>;
  void set_restarter(Restarter restarter) { restarter_ = std::move(restarter); }
  // The one way the game is started again: the shell, every screen and the game go, the step
  // runs, and the fresh game opens on the start screen under a new shell, which tells what the
  // step gave (nothing when all went well). Called after the press that asked, never in it.
  void restart_game(const std::function<QString()>& while_closed);
  // What outlives the screens: the base screen's swap, the music, the windows of the bus.
  Shell& shell() const { return *shell_; }

  // Opens at the size the player left it (the default the first time), fitted to `available`
  // (a screen's area free of panels), and remembers every later size in `settings`: written a
  // moment after the player stops resizing, when the window hides and when it goes.
  // The player's look (ui/look.h) is read from the same file first, kept there at every change,
  // and a first start opens at the default size times the UI scale.
  void restore_size(SettingsFile& settings, const QRect& available);
  static inline const QString kSizeKey = QStringLiteral("window/size");
  // The window's size at a UI scale (percent): the default one grown by it, fitted to the
  // area given to restore_size (when there was one).
  QSize size_at_scale(int percent) const;

  // The game at full resolution (1500 x 3200), sky and all.
  QImage render_game_pixels() const;

  // Items that hide what is behind them wherever their opaqueArea() says (the skies): while
  // one is shown and covers the canvas, the window leaves its ink out there. Only these are
  // looked at, so a scene of thousands of items costs a paint nothing more. An item adds
  // itself while it is in the window's scene and goes before it is destroyed.
  void add_backdrop(const QGraphicsItem* item);
  void remove_backdrop(const QGraphicsItem* item);
  // The window showing `scene`, if any.
  static GameWindow* of(const QGraphicsScene* scene);
  // Whether a shown backdrop's opaque area covers the whole canvas.
  bool canvas_covered() const;

  // A step of `sky`'s drift drawn by the window itself: `layers` (the sky's, at whole device
  // pixels) and the stage's cache composed at every run straight into the window's picture,
  // and `flush` (viewport pixels, holding the runs) sent to the screen. Only while nothing but
  // the sky and the stage shows, the stage's cache is at whole pixels and the window's picture
  // is a plain 32-bit image; false when the window has to paint the step itself.
  bool push_sky(const SkyItem& sky, PushLayers layers, const std::vector<PixelRun>& runs, const QRegion& flush);
  static constexpr int kJoinGap = 4;  // runs of a row at most this far apart are pushed as one
  // What push_sky drew and sent since the window was made.
  struct Pushed {
    qint64 steps = 0;
    qint64 drawn = 0;   // pixels composed
    qint64 pixels = 0;  // pixels sent to the screen
    qint64 rects = 0;   // rectangles sent
    QRegion last;       // what the last step sent, in viewport pixels
  };
  const Pushed& pushed() const { return pushed_; }
  // Whether the steps go to the X server straight from a picture of the window's own
  // (ui/x_push.h) rather than through the window's backing store.
  bool pushes_to_x() const { return x_push_ != nullptr; }
  // Whether push_sky may push (tests compare it with the paint it saves).
  void set_pushes_sky(bool on) { push_sky_ = on; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void drawBackground(QPainter* p, const QRectF& rect) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // Scales the canvas to the window, aspect kept, centred.
  void fit();
  void save_settings();
  void apply_ui_scale(int percent);
  // The topmost shown layer of the stage that takes presses: where Tab moves the focus.
  QWidget* top_layer() const;
  // Tab (forward) or Shift+Tab among the top layer's controls; false when it has none.
  bool move_focus(bool forward);
  void keep_look();
  std::vector<const QGraphicsItem*> backdrops_;
  int covered_ = -1;  // canvas_covered() for the pieces of one paint; -1 outside it
  QGraphicsScene* scene_;
  Stage* stage_;
  StageProxy* proxy_;
  Pushed pushed_;
  bool push_sky_ = true;
  std::unique_ptr<XPush> x_push_;
  bool x_push_tried_ = false;
  // Pixels pushed to the X server that the backing store does not hold: what an expose would
  // show from it must be painted first.
  bool store_behind_ = false;
  Shell* make_shell(Game& game);
  Shell* shell_;
  Restarter restarter_;
  SettingsFile* settings_ = nullptr;
  QRect available_;  // the screen's free area given to restore_size
  QTimer* settings_write_ = nullptr;
};

}  // namespace lingfu
