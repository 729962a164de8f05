#pragma once
#include <QWidget>

#include "core/battle/fight_fuzhuan.h"

class QLabel;
class QPushButton;

namespace lingfu {

class FuzhuanStore;

// A tile for one fight talisman: its picture (a made one's own PNG, a stock one's element seal),
// its name, its count and its energy per use. In the selection window it carries the choose
// button ("使用" / "已选"); in the battle's bar, the use button. Both stay hidden until the
// picture is tapped.
class FuzhuanEntry : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kSize{380, 660};
  static constexpr QSize kPictureSize{200, 290};
  static inline const QString kChooseText = QStringLiteral("使用");
  static inline const QString kChosenText = QStringLiteral("已选");
  static inline const QString kUseText = QStringLiteral("使用");

  FuzhuanEntry(const FuzhuanStore& store, QWidget* parent);

  // A stock talisman, or a made record; the _on_select_pane forms place it in the selection
  // window, the others in the battle's bar.
  void set_fuzhuan_base(const FightFuzhuanEntry& entry);
  void set_fuzhuan_by_dict(const FightFuzhuanEntry& entry);
  void set_base_on_select_pane(const FightFuzhuanEntry& entry);
  void set_dict_on_select_panel(const FightFuzhuanEntry& entry);

  bool on_select() const { return on_select_; }
  FightFuzhuanEntry& entry() { return entry_; }
  const FightFuzhuanEntry& entry() const { return entry_; }
  // After a use: the count line follows the entry's count.
  void refresh_count();

  QPushButton* picture_button() const { return picture_; }
  QLabel* name_label() const { return name_; }
  QLabel* count_label() const { return count_; }
  QLabel* lingqi_label() const { return lingqi_; }
  // The choose button in the selection window, the use button in the bar.
  QPushButton* action_button() const { return action_; }

 signals:
  void picture_pressed(FuzhuanEntry* entry);
  void action_pressed(FuzhuanEntry* entry);

 private:
  void set(const FightFuzhuanEntry& entry, bool on_select);

  const FuzhuanStore& store_;
  FightFuzhuanEntry entry_;
  bool on_select_ = false;
  QPushButton* picture_;
  QLabel* name_;
  QLabel* count_;
  QLabel* lingqi_;
  QPushButton* action_;
};

}  // namespace lingfu
