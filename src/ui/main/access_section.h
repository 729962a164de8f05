#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace lingfu {

class Look;

// The settings window's own section for how the game is shown (ui/look.h): the UI scale and
// the text size, each with a smaller and a larger button, and the reduced-motion switch. It
// finds the stage's look when it first shows; each press applies at once and is kept.
class AccessSection : public QWidget {
  Q_OBJECT
 public:
  explicit AccessSection(QWidget* parent);

  QPushButton* scale_down() const { return scale_down_; }
  QPushButton* scale_up() const { return scale_up_; }
  QLabel* scale_label() const { return scale_; }
  QPushButton* text_down() const { return text_down_; }
  QPushButton* text_up() const { return text_up_; }
  QLabel* text_label() const { return text_; }
  QPushButton* motion_button() const { return motion_button_; }
  QLabel* motion_label() const { return motion_; }

  // "标准", "较大", "特大" for the text sizes, in their order.
  static QString text_size_name(int percent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void refresh();
  QPointer<Look> look_;
  QLabel* scale_;
  QPushButton* scale_down_;
  QPushButton* scale_up_;
  QLabel* text_;
  QPushButton* text_down_;
  QPushButton* text_up_;
  QLabel* motion_;
  QPushButton* motion_button_;
};

}  // namespace lingfu
