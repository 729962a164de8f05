#pragma once
#include <QVector>

#include "core/view/settings_view.h"
#include "ui/screen.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace lingfu {

class RecyclerList;

// The bottom bar's 分享: three pages of the player's progress (cultivation, made talismans,
// battle). Choosing a page hides the window's own controls, so the page can be taken as a
// clean screenshot; a press anywhere brings the controls back.
class ShareWindow : public Screen {
  Q_OBJECT
 public:
  enum class Page { Xiulian, Fuzhuan, Fight };
  static constexpr QRect kPageRect{90, 260, 1320, 2420};
  static constexpr QRect kControlsRect{90, 2720, 1320, 300};
  static constexpr QRect kStripRect{0, 2800, 1500, 200};

  explicit ShareWindow(const Services& services, QWidget* parent = nullptr);

  void choose(Page page);
  // A press on a talisman entry: its picture enlarged over everything but the strip.
  void enlarge(int item);

  QWidget* controls() const { return controls_; }
  QPushButton* page_button(Page page) const;
  QPushButton* close_button() const { return close_button_; }
  QWidget* strip() const { return strip_; }
  QWidget* xiulian_page() const { return xiulian_page_; }
  QWidget* fuzhuan_page() const { return fuzhuan_page_; }
  QWidget* fight_page() const { return fight_page_; }
  RecyclerList* fuzhuan_list() const { return fuzhuan_list_; }
  QLabel* enlarged() const { return enlarged_; }
  // The cultivation page's rows: name, progress text and bar, per realm slot.
  struct XiulianRow {
    QLabel* name;
    QLabel* progress;
    QProgressBar* bar;
  };
  const QVector<XiulianRow>& xiulian_rows() const { return xiulian_rows_; }
  const QVector<QLabel*>& fight_lines() const { return fight_lines_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fill_xiulian();
  void fill_fuzhuan();
  void fill_fight();
  void show_controls();

  QWidget* controls_;
  QPushButton* buttons_[3];
  QPushButton* close_button_;
  QWidget* strip_;
  QWidget* xiulian_page_;
  QWidget* xiulian_rows_box_;
  QWidget* fuzhuan_page_;
  RecyclerList* fuzhuan_list_;
  QWidget* fight_page_;
  QLabel* enlarged_;
  QLabel* hint_;
  QVector<XiulianRow> xiulian_rows_;
  QVector<QLabel*> fight_lines_;
  std::vector<ShareFuzhuanEntry> entries_;
};

}  // namespace lingfu
