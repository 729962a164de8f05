#pragma once
#include <QWidget>

class QPushButton;

namespace lingfu {

// The main screen's work panel: holds at most one opened screen beside its close button.
class WorkPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMargin = 40;  // between the rim and the opened screen

  explicit WorkPanel(QWidget* parent);

  // Discards whatever screen it holds and takes this one, sized to the panel's content area.
  void set_screen(QWidget* screen);
  // Discards the screen it holds, if any.
  void clear();
  // The opened screen, or nullptr.
  QWidget* screen() const;
  QRect content_rect() const;
  QPushButton* close_button() const { return close_button_; }

 signals:
  void close_pressed();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QPushButton* close_button_;
};

}  // namespace lingfu
