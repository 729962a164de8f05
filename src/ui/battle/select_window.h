#pragma once
#include <vector>

#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace lingfu {

class AskBox;
class FuzhuanEntry;

// The talismans for the stage are chosen here: one entry per talisman at hand (looked up afresh
// when it opens). A tap on a picture shows that entry's choose button and its detail window;
// the choose button puts it in the choice or takes it out. Closing with nothing chosen asks
// first.
class SelectWindow : public Screen {
  Q_OBJECT
 public:
  static constexpr QRect kSheetRect{60, 260, 1380, 2680};
  static constexpr QRect kAskRect{190, 1150, 1120, 760};
  static constexpr int kAskMs = 400;
  static constexpr int kColumns = 3;
  static inline const QString kAskTitle = QStringLiteral("未选择符篆");
  static inline const QString kAskText = QStringLiteral("没有携带任何符篆\n确定就这样开始战斗？");

  // Empties the stage's choice and lists what is at hand.
  explicit SelectWindow(const Services& services);

  const std::vector<FuzhuanEntry*>& entries() const { return entries_; }
  QPushButton* close_button() const { return close_; }
  AskBox* ask_box() const { return ask_; }
  QLabel* empty_note() const { return empty_; }

  void press_picture(FuzhuanEntry* entry);
  void press_choose(FuzhuanEntry* entry);
  void press_close();
  bool escape() override;

 signals:
  void select_fz_over();

 private:
  void finish();

  std::vector<FuzhuanEntry*> entries_;
  QScrollArea* list_;
  QLabel* empty_;
  QPushButton* close_;
  AskBox* ask_;
};

}  // namespace lingfu
