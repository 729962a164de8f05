#pragma once
#include <QGraphicsView>

class QGraphicsProxyWidget;

namespace lingfu {

class Game;
class Shell;
class Stage;

// The game's window: a view of one scene, 1500 x 3200 game pixels, fitted to the window with
// its aspect kept. The stage (all widgets) sits in the scene through a proxy that caches its
// picture at device resolution: text and borders are drawn at the window's real scale, so they
// stay sharp, and a frame in which only the sky drifts costs one blit of that cache.
class GameWindow : public QGraphicsView {
  Q_OBJECT
 public:
  static constexpr QSize kDefaultSize{450, 960};

  explicit GameWindow(Game& game, QWidget* parent = nullptr);
  ~GameWindow() override;

  Game& game() const { return game_; }
  Stage* stage() const { return stage_; }
  // What outlives the screens: the base screen's swap, the music, the windows of the bus.
  Shell& shell() const { return *shell_; }

  // The game at full resolution (1500 x 3200), sky and all.
  QImage render_game_pixels() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  // Scales the canvas to the window, aspect kept, centred.
  void fit();
  Game& game_;
  QGraphicsScene* scene_;
  Stage* stage_;
  QGraphicsProxyWidget* proxy_;
  Shell* shell_;
};

}  // namespace lingfu
