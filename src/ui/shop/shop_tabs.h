#pragma once
#include <QString>
#include <QVector>

#include "ui/screen.h"

class QGridLayout;
class QPushButton;

namespace lingfu {

// The tab bar of the shop and the bag: one button per page, labelled; pressing one highlights
// it and shows its page alone.
class TabbedScreen : public Screen {
  Q_OBJECT
 public:
  explicit TabbedScreen(const Services& services, QWidget* parent = nullptr);

  QPushButton* tab_button(const QString& label) const;
  QWidget* page(const QString& label) const;
  // Highlights the label's tab, hides every page and shows the label's own; a label without a
  // tab shows nothing.
  void press_tab(const QString& label);
  // The label of the highlighted tab, empty when none.
  QString current_tab() const { return current_; }
  QStringList tab_labels() const;

  static constexpr int kTabBarHeight = 130;

 protected:
  QPushButton* add_tab(const QString& label, QWidget* page);
  // What opening does: every page hidden, the first tab's page shown.
  void open_tabs();
  // After a tab's page was shown.
  virtual void tab_pressed(const QString& label) { (void)label; }

 private:
  struct Tab {
    QString label;
    QPushButton* button;
    QWidget* page;
  };
  QVector<Tab> tabs_;
  QWidget* bar_;
  QWidget* page_area_;
  QGridLayout* pages_;
  QString current_;
};

}  // namespace lingfu
