#pragma once
#include <QPointer>
#include <QWidget>

namespace lingfu {

// The rim round the control the keyboard reached (Tab, Shift+Tab). It lies above everything on
// its stage, takes no presses, and is drawn by itself rather than by each control's style:
// cards and panels bring style sheets of their own that would hide a rim set in the stage's.
// A pointer press or a wheel notch puts it away; the next Tab shows it again.
class FocusRing : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kColor{127, 240, 255};
  static constexpr int kWidth = 10;  // game pixels, drawn round the control

  explicit FocusRing(QWidget* stage);

  // Round the stage's focused control, if it has one in view; hidden otherwise.
  void show_on_focus();
  // The control it is round, while it shows.
  QWidget* target() const { return isVisible() ? target_.data() : nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void follow(QWidget* now);
  QPointer<QWidget> target_;
};

}  // namespace lingfu
