#pragma once
#include <QScrollArea>
#include <vector>

#include "ui/screen.h"

class QLabel;
class QPushButton;

namespace lingfu {

class AskBox;
class TalentPanel;

// The entrance to the path of immortals, over the main screen: a tall map of stage buttons
// (enabled up to the frontier), the element affinity button, the talent button with its marker
// and panel, and the close button. A confirmed stage is prepared here; the battle that replaces
// the scene is the shell's to build (`stage_started`).
class StageScreen : public Screen {
  Q_OBJECT
 public:
  static constexpr int kStageCount = 20;
  static constexpr int kMapHeight = 6000;
  static constexpr int kHomeScroll = 2800;
  static constexpr QRect kTopBarRect{0, 0, 1500, 230};
  static constexpr QRect kMapRect{0, 230, 1500, 2970};
  static constexpr QRect kTalentRect{60, 200, 1380, 2800};
  static constexpr QRect kAskRect{170, 1100, 1160, 900};
  static constexpr int kAskMs = 200;

  static inline const QString kCheckTitle = QStringLiteral("检查信息");
  static inline const QString kCheckText = QStringLiteral("未发现可用于战斗的符篆\n无法开始战斗\n请先检查背包");
  static inline const QString kPointTitle = QStringLiteral("加点信息");
  static inline const QString kPointText = QStringLiteral("加点失败\n未知错误");

  explicit StageScreen(const Services& services);

  // Where a stage's button stands on the map (game pixels of the map).
  static QRect stage_rect(int stage);
  // The confirmation's title and text for stage `n`.
  static QString confirm_title(int64_t n);
  static QString confirm_text(int64_t n);

  void press_stage(int stage);
  void open_talents();
  void close_talents();
  void add_point(const QString& key);
  bool escape() override;

  QScrollArea* map_area() const { return map_area_; }
  QPushButton* stage_button(int stage) const { return stage_buttons_.at(stage - 1); }
  QPushButton* yuansu_button() const { return yuansu_button_; }
  QPushButton* talent_button() const { return talent_button_; }
  QLabel* talent_marker() const { return talent_marker_; }
  QPushButton* close_button() const { return close_; }
  QWidget* top_bar() const { return top_bar_; }
  TalentPanel* talent_panel() const { return talent_panel_; }
  AskBox* ask_box() const { return ask_; }

 signals:
  // Stage `level` is prepared (set_level_info) and this screen is closing: the battle replaces
  // the scene.
  void stage_started(qint64 level);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void refresh_marker();
  void scroll_home();
  void start_stage();

  QWidget* top_bar_;
  QScrollArea* map_area_;
  std::vector<QPushButton*> stage_buttons_;
  QPushButton* yuansu_button_;
  QPushButton* talent_button_;
  QLabel* talent_marker_;
  QPushButton* close_;
  TalentPanel* talent_panel_;
  AskBox* ask_;
  int64_t asked_stage_ = 0;
};

}  // namespace lingfu
