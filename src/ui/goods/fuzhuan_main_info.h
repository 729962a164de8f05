#pragma once
#include <QVector>

#include "core/data/fuzhuan_store.h"
#include "core/view/fuzhuan_goods_view.h"
#include "ui/screen.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace lingfu {

struct FuzhuanRecord;

// The talisman detail window, above every screen: a recipe, or a made talisman with its drawing
// beside the recipe and its battle figures raised by its grade. What it shows comes from core
// (fuzhuan_detail_view); the shell opens it from the bus. Closed by ✕.
class FuzhuanMainInfo : public Screen {
  Q_OBJECT
 public:
  static constexpr QRect kFrameRect{60, 360, 1380, 2200};

  FuzhuanMainInfo(const Services& services, const FuzhuanRecord& recipe, QWidget* parent = nullptr);
  FuzhuanMainInfo(const Services& services, const MadeFuzhuanPtr& made, QWidget* parent = nullptr);
  // A view already worked out (both constructors above come here).
  FuzhuanMainInfo(const Services& services, FuzhuanDetailView view, QWidget* parent = nullptr);

  // The two tabs: the drawing (make-up) and the battle box.
  void show_draw_tab();
  void show_fight_tab();

  const FuzhuanDetailView& view() const { return view_; }
  QLabel* title_label() const { return title_; }
  QLabel* info_label() const { return info_; }
  QLabel* price_label() const { return price_; }
  QPushButton* draw_tab() const { return draw_tab_; }
  QPushButton* fight_tab() const { return fight_tab_; }
  QWidget* draw_page() const { return draw_page_; }
  QWidget* fight_page() const { return fight_page_; }
  QPushButton* close_button() const { return close_button_; }
  // Per element row: the recipe bar and, in made mode, the drawing's bar.
  struct Row {
    QProgressBar* required_bar = nullptr;
    QProgressBar* drawn_bar = nullptr;
  };
  const QVector<Row>& rows() const { return rows_; }
  QLabel* balls_label() const { return balls_; }
  QLabel* energy_label() const { return energy_; }
  QLabel* no_fight_label() const { return no_fight_; }

 private:
  void build_rows(QVBoxLayout* into);
  void build_fight(QVBoxLayout* into);

  FuzhuanDetailView view_;
  QWidget* frame_;
  QLabel* title_;
  QLabel* info_;
  QLabel* price_;
  QPushButton* draw_tab_;
  QPushButton* fight_tab_;
  QWidget* draw_page_;
  QWidget* fight_page_;
  QPushButton* close_button_;
  QVector<Row> rows_;
  QLabel* balls_ = nullptr;
  QLabel* energy_ = nullptr;
  QLabel* no_fight_ = nullptr;
};

}  // namespace lingfu
