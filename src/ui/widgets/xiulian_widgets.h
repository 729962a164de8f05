#pragma once
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>

class QProgressBar;

// Small pieces shared by the cultivation screens.

namespace lingfu {

// A bar's range and value from 64-bit amounts; both are scaled down together when the range
// passes what the bar holds, so high-level capacities still show their proportion.
void xiulian_set_bar(QProgressBar* bar, int64_t maximum, int64_t value);
// The text drawn on a bar, shown as it stands; a "%" after a number shows as it is.
void xiulian_set_bar_text(QProgressBar* bar, const QString& text);
// Range, value, fill and text at once. The text turns dark when a light fill lies under it.
void xiulian_show_bar(QProgressBar* bar, int64_t maximum, int64_t value, const QColor& fill,
                      const QString& text, int height = 80);

QLabel* xiulian_label(const QString& text, QWidget* parent, int pixel_size, const QColor& color,
                      bool bold = false);

// A spirit stone's picture: the level's picture when it loads, else a cut gem drawn in the
// level's hue.
class XiulianGem : public QWidget {
  Q_OBJECT
 public:
  explicit XiulianGem(QWidget* parent, int size = 120);
  // The card sets its stone on every refresh; the picture is read only when it changes.
  void set_stone(const QString& pic, int64_t level);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString pic_;
  int64_t level_ = 1;
};

// A marker beside an affinity effect: a jade seal with a tick once reached, a dim ring before.
class XiulianMarker : public QWidget {
  Q_OBJECT
 public:
  XiulianMarker(QWidget* parent, bool reached_look);
  bool reached_look() const { return reached_look_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool reached_look_;
};

}  // namespace lingfu
