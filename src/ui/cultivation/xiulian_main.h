#pragma once
#include <QList>

#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lingfu {

class GongfaCard;
class xiulian_info_packed;

// The path of cultivation, opened in the main screen's work panel: one realm card per placed
// technique, then the techniques in the bag with which the next realm can be entered.
class xiulian_main : public Screen {
  Q_OBJECT
 public:
  explicit xiulian_main(const Services& services, QWidget* parent = nullptr);

  // Draws the whole screen anew from the player and the bag.
  void set_xiulianzhilu_info();

  QLabel* heading() const { return heading_; }
  QLabel* select_title() const { return select_title_; }
  QLabel* empty_label() const { return empty_label_; }
  QPushButton* yuansu_button() const { return yuansu_button_; }
  QScrollArea* list() const { return list_; }
  QList<xiulian_info_packed*> realm_cards() const;
  QList<GongfaCard*> candidate_cards() const;

 private:
  QLabel* heading_;
  QPushButton* yuansu_button_;
  QScrollArea* list_;
  QWidget* content_ = nullptr;
  QWidget* road_ = nullptr;
  QWidget* select_list_ = nullptr;
  QLabel* select_title_ = nullptr;
  QLabel* empty_label_ = nullptr;
};

}  // namespace lingfu
