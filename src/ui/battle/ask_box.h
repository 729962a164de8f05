#pragma once
#include <QWidget>
#include <memory>

#include "core/clock/game_clock.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace lingfu {

class ClockedAnimation;

// A question over a screen: a title, a text and one or two buttons on a sheet that grows in from
// nothing and shrinks away again, on the game clock. While it shows, the cover under it takes
// every press, so nothing beneath is reached.
class AskBox : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal grow READ grow WRITE set_grow)
 public:
  // `sheet` is where the sheet rests at full size, in the parent's pixels.
  AskBox(GameClock& clock, QWidget* parent, const QRect& sheet, int grow_ms);
  ~AskBox() override;

  // Shows the question (with cancel, or with the single OK) and grows the sheet in.
  void ask(const QString& title, const QString& text, bool with_cancel);
  // Shrinks the sheet away, then hides.
  void dismiss();
  bool asking() const { return asking_; }

  QLabel* title_label() const { return title_; }
  QLabel* text_label() const { return text_; }
  QPushButton* ok_button() const { return ok_; }
  QPushButton* cancel_button() const { return cancel_; }
  QWidget* sheet() const { return sheet_; }

  qreal grow() const { return grow_; }
  void set_grow(qreal g);
  int grow_ms() const { return grow_ms_; }

 signals:
  void confirmed();
  void cancelled();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QRect rest_;
  int grow_ms_;
  qreal grow_ = 1;
  bool asking_ = false;
  QWidget* sheet_;
  QLabel* title_;
  QLabel* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPropertyAnimation* animation_;
  std::unique_ptr<ClockedAnimation> clocked_;
};

}  // namespace lingfu
