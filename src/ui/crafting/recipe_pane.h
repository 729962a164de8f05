#pragma once
#include <QRect>
#include <QSize>
#include <QVector>

#include "core/crafting/draw_canvas.h"
#include "core/crafting/forming.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lingfu {

// The recipe pane: the unlocked recipes (or, with a drawing, those of the paper's level), a
// chosen recipe's composition or its comparison with the drawing, forming and unlocking.
class show_has_fuzhuan_control : public Screen {
  Q_OBJECT
 public:
  // Under the title, the notices and the list, so they read over the drifting clouds.
  static constexpr QRect kHeadRect{110, 125, 1280, 890};
  // A made talisman's picture on its button (the paper's shape), in a frame this wide.
  static constexpr QSize kMadePictureSize{200, 360};
  static constexpr int kMadeFrame = 8;

  show_has_fuzhuan_control(const Services& services, DrawCanvas& canvas, QWidget* parent);

  void set_has_fuzhuan_data();
  void on_button_pressed(const FuzhuanRecord* recipe);
  void _on_build_fu_button_pressed();
  void _on_unlock_button_pressed();

  QLabel* title() const { return title_; }
  QWidget* head() const { return head_; }
  QVector<QPushButton*> recipe_buttons() const { return buttons_; }
  QPushButton* recipe_button(const QString& name) const;
  QLabel* success_label() const { return success_; }
  QPushButton* build_button() const { return build_; }
  QPushButton* unlock_button() const { return unlock_; }
  QLabel* name_label() const { return name_; }
  // Opens the chosen recipe's detail window.
  QPushButton* info_button() const { return info_button_; }
  QLabel* no_recipe_label() const { return none_; }
  QWidget* detail() const { return detail_; }
  QScrollArea* list_area() const { return list_area_; }
  double success_rate() const { return success_rate_; }
  const std::vector<FuzhuanCompareEntry>& compared() const { return compared_; }
  QVector<QPushButton*> made_buttons() const { return made_buttons_; }

  static inline const QString kNoRecipeText = QStringLiteral("尚未解锁任何符篆\n可用广告币解锁新符篆");
  // With a drawing: nothing unlocked at the paper's level.
  static inline const QString kNoPossibleText = QStringLiteral("此符纸等级暂无已解锁的符篆\n可用广告币解锁新符篆");

 signals:
  void message(const QString& text);
  void ad_coin_short();
  void all_unlocked(const QString& text);
  void new_recipe(const QString& fnn);
  // A made talisman's picture was pressed (batch making).
  void made_fuzhuan_pressed(const MadeFuzhuanPtr& record);
  // A talisman was formed or failed: the tool pane's summary follows.
  void formed();

 private:
  void clear_rows();
  DrawCanvas& canvas_;
  DrawTallies draw_info_;
  std::vector<const FuzhuanRecord*> all_fuzhuan_data_;
  QString fuzhuan_name_;
  double success_rate_ = Forming::kFullSuccess;
  std::vector<FuzhuanCompareEntry> compared_;

  QWidget* head_;
  QLabel* title_;
  QScrollArea* list_area_;
  QWidget* list_;
  QVBoxLayout* list_layout_;
  QVector<QPushButton*> buttons_;
  QLabel* none_;
  QWidget* detail_;
  QLabel* name_;
  QPushButton* info_button_;
  QLabel* info_;
  QLabel* mark_;
  QLabel* lines_;
  QWidget* rows_;
  QVBoxLayout* rows_layout_;
  QLabel* success_;
  QPushButton* build_;
  QWidget* made_row_;
  QVector<QPushButton*> made_buttons_;
  QPushButton* unlock_;
};

}  // namespace lingfu
