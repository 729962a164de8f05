#pragma once
#include <QWidget>

#include "core/view/return_summary.h"

class QLabel;
class QPushButton;

namespace lingfu {

// "欢迎回来": what the time away gave (ReturnSummaryView works the texts out). The exchange
// button only tells `exchange_wanted`; whoever opens the settings window's offline row listens.
class ReturnSummaryWindow : public QWidget {
  Q_OBJECT
 public:
  ReturnSummaryWindow(const ReturnSummaryView& view, QWidget* parent);
  QPushButton* exchange_button() const { return exchange_; }
  QPushButton* close_button() const { return close_; }

 signals:
  void exchange_wanted();

 private:
  QPushButton* exchange_;
  QPushButton* close_;
};

}  // namespace lingfu
