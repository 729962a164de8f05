#pragma once
#include <QPointer>
#include <functional>
#include <memory>

#include "core/clock/game_clock.h"
#include "core/data/fuzhuan_data.h"
#include "ui/clocked_animation.h"
#include "ui/crafting/cloud_sky.h"
#include "ui/screen.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace lingfu {

class Draw;
class select_control;
class show_has_fuzhuan_control;

// The crafting screen: the tool pane, the canvas pane and the recipe pane side by side on a
// strip, the two arrows between them, the message strip and the confirmation panel (the
// screen's controller for everything that is no pane of its own). Behind it, in the scene, its
// cloud sky drifts; the screen itself paints no ground.
class ZhifuScreen : public Screen {
  Q_OBJECT
 public:
  static constexpr int kPaneWidth = 1500;
  static constexpr int kSlideMs = 180;
  static constexpr int kMessageMs = 1800;
  static constexpr int kPanelMs = 150;
  static constexpr double kSkyZ = -90;  // above the main screen's sky, behind the stage

  enum class Question { None, PaperChange, Close, AdCoins, AllUnlocked, NewRecipe, Energy };

  explicit ZhifuScreen(const Services& services, QWidget* parent = nullptr);
  ~ZhifuScreen() override;

  // --- Sliding: 0 tools, -1500 canvas, -3000 recipes.
  int strip_offset() const { return offset_; }
  void press_left();
  void press_right();

  // --- The message strip.
  void show_message(const QString& text);
  void hide_message();

  // --- Questions.
  void show_check_paper_panel();
  void _on_close_button_pressed();
  void show_ad_no_enough();
  void show_has_all(const QString& text);
  void show_get_fuzhuan(const QString& fnn);
  void show_lingqi_no_enough();
  void on_check_paper_panel_button_clicked(bool confirmed);
  Question question() const { return question_; }
  // Declines the open question; else folds the expanded bottom panel; else asks whether to
  // leave, as the close button does.
  bool escape() override;

  // What the ad-coin question's confirmation starts: the rewarded-ad flow.
  void set_ad_request(std::function<void()> request) { ad_request_ = std::move(request); }

  // One drawn frame: the clouds drift and, every 3500 frames, another set shows.
  void advance_frame(double seconds) { sky_.advance_frame(seconds); }
  const SkyDrift& sky() const { return sky_.drift(); }
  // Behind the stage once the screen has shown on one; nullptr before.
  SkyItem* sky_item() const { return sky_.item(); }

  select_control* tools() const { return tools_; }
  Draw* draw() const { return draw_; }
  show_has_fuzhuan_control* recipes() const { return recipes_; }
  QWidget* strip() const { return strip_; }
  // The slide between panes (tests finish it without waiting).
  QPropertyAnimation* slide_animation() const { return slide_; }
  QPushButton* left_arrow() const { return left_; }
  QPushButton* right_arrow() const { return right_; }
  QPushButton* close_button() const { return close_; }
  QLabel* message_label() const { return message_; }
  QWidget* check_panel() const { return panel_; }
  QLabel* check_label() const { return panel_text_; }
  QPushButton* confirm_button() const { return confirm_; }
  QPushButton* cancel_button() const { return cancel_; }

  static inline const QString kPaperQuestion = QStringLiteral("确定更换符纸？\n此操作将会清除所有绘制进度");
  static inline const QString kCloseQuestion = QStringLiteral("确定退出制符？\n此操作将会清除所有未保存绘制");
  static inline const QString kAdQuestion = QStringLiteral("广告币不足！\n是否观看广告获取广告币？");
  static inline const QString kEnergyQuestion =
      QStringLiteral("注灵灵气不足！\n继续操作可能需较长时间恢复\n确认？");

 signals:
  // The player left: the main screen shows again.
  void closed();

 private:
  void slide_to(int offset);
  void ask(Question q, const QString& text);
  void on_zhuling_pressed();
  void set_arrows_visible(bool visible);

  int offset_ = 0;
  Question question_ = Question::None;
  const FuzhuanRecord* asked_recipe_ = nullptr;
  std::function<void()> ad_request_;

  QWidget* strip_;
  select_control* tools_;
  Draw* draw_;
  show_has_fuzhuan_control* recipes_;
  QPushButton* left_;
  QPushButton* right_;
  QPushButton* close_;
  QLabel* message_;
  ClockTimer message_timer_{game_clock(), std::chrono::milliseconds(kMessageMs), [this] { hide_message(); }};
  QWidget* panel_;
  QLabel* panel_text_;
  QPushButton* confirm_;
  QPushButton* cancel_;
  QPropertyAnimation* slide_;
  std::unique_ptr<ClockedAnimation> slide_play_;  // by the game clock
  ScreenSky sky_;
};

}  // namespace lingfu
