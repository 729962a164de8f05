#pragma once
#include <QImage>
#include <QString>

class QWidget;

namespace lingfu {

class GameWindow;

// Pictures of screens at game resolution, for looking at the game without a display.
// A widget on its own is drawn at its own size in game pixels with the game's stylesheet;
// a window is drawn whole (sky, screens, popups) at 1500 x 3200.
QImage render_widget_game_pixels(QWidget* w);
// Writes `<dir>/<name>.png`; false when it could not be written.
bool save_snapshot(const QImage& image, const QString& dir, const QString& name);
bool save_snapshot(QWidget* w, const QString& dir, const QString& name);
bool save_snapshot(const GameWindow& window, const QString& dir, const QString& name);

}  // namespace lingfu
