#pragma once
#include <QWidget>

#include "core/view/bundle_preview.h"

class QPushButton;

namespace lingfu {

// The import's preview (BundlePreviewView works the rows out). 确定 only tells `confirmed`: the
// settings window that opens it runs the import and starts the game afresh.
class BundlePreviewWindow : public QWidget {
  Q_OBJECT
 public:
  BundlePreviewWindow(const BundlePreviewView& view, QWidget* parent);
  QPushButton* confirm_button() const { return confirm_; }
  QPushButton* cancel_button() const { return cancel_; }

 signals:
  void confirmed();

 private:
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace lingfu
