#pragma once
#include <QWidget>

class QPropertyAnimation;
class QPushButton;

namespace lingfu {

// The main screen's info panel: a card that slides up over a dimmed screen and shows one
// technique in detail. It covers the whole stage while it shows.
class InfoPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal openness READ openness WRITE set_openness)
 public:
  static constexpr int kOpenMs = 260;
  static constexpr int kCloseMs = 200;
  static constexpr QRect kCardRect{110, 700, 1280, 1700};  // game pixels, when fully open

  explicit InfoPanel(QWidget* parent);

  // Plays the opening; `opened` follows once it is fully in view.
  void open();
  // Plays the closing and hides at its end.
  void close_panel();
  // True from open() until close_panel().
  bool is_open() const { return open_; }

  // Where the technique card goes. Emptied on every open.
  QWidget* card_area() const { return card_area_; }
  void clear_card_area();
  QPushButton* close_button() const { return close_button_; }

  qreal openness() const { return openness_; }
  void set_openness(qreal v);

 signals:
  void became_visible();
  void close_pressed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  bool open_ = false;
  qreal openness_ = 0;
  QWidget* frame_;
  QWidget* card_area_;
  QPushButton* close_button_;
  QPropertyAnimation* anim_;
};

}  // namespace lingfu
