#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace lingfu {

// Documents found damaged at start whose own backups could not serve, when a kept generation
// holds them: restore that whole game, or go on with the fresh start.
class DamagedNoticeWindow : public QWidget {
  Q_OBJECT
 public:
  DamagedNoticeWindow(const QString& text, QWidget* parent);
  QLabel* text_label() const { return text_; }
  QPushButton* restore_button() const { return restore_; }
  QPushButton* fresh_button() const { return fresh_; }

 signals:
  void restore_wanted();

 private:
  QLabel* text_;
  QPushButton* restore_;
  QPushButton* fresh_;
};

}  // namespace lingfu
