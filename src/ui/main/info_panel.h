#pragma once
#include <QWidget>

#include "ui/clocked_animation.h"

class QPropertyAnimation;
class QPushButton;

namespace lingfu {

// The main screen's info panel: a sheet that slides up over a dimmed screen and shows one
// technique in detail. It covers the whole stage while it shows; the sheet itself fits the
// card it holds and sits in the middle of the panel.
class InfoPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal openness READ openness WRITE set_openness)
 public:
  static constexpr int kOpenMs = 260;
  static constexpr int kCloseMs = 200;
  // Game pixels.
  static constexpr int kSheetWidth = 1280;
  static constexpr int kSideMargin = 60;
  static constexpr int kTopMargin = 140;  // the close button's row
  static constexpr int kBottomMargin = 60;
  // Room kept for the card while the sheet opens empty: a technique card in detail (either
  // page), so the sheet does not jump when its card arrives.
  static constexpr int kEmptyCardHeight = 850;

  InfoPanel(GameClock& clock, QWidget* parent);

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
  // The sheet that holds the card area and the close button.
  QWidget* sheet() const { return frame_; }

  qreal openness() const { return openness_; }
  void set_openness(qreal v);

 signals:
  void became_visible();
  void close_pressed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Sizes the sheet to its card; while open it only grows, so a card that changes height as
  // it flips its pages does not shake the sheet.
  void fit_sheet();

  bool open_ = false;
  qreal openness_ = 0;
  QWidget* frame_;
  QWidget* card_area_;
  QPushButton* close_button_;
  QPropertyAnimation* anim_;
  ClockedAnimation play_;  // the opening and closing, by the game clock
};

}  // namespace lingfu
