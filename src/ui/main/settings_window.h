#pragma once
#include "ui/screen.h"

class QLabel;
class QPushButton;

namespace lingfu {

class AccessSection;

// The bottom bar's 设置: the music switch, the moments-feed coin and the offline-time
// exchange, and below them how the game is shown (AccessSection), over the main screen. Its rows come from core (settings_view); closed by ✕.
class SettingsWindow : public Screen {
  Q_OBJECT
 public:
  // Where the window stands at its shortest; it grows round the same middle to hold its rows at
  // the player's text size, within kMaxFrameHeight.
  static constexpr QRect kFrameRect{150, 700, 1200, 1050};
  static constexpr int kMaxFrameHeight = 2900;

  explicit SettingsWindow(const Services& services, QWidget* parent = nullptr);
  void refresh();

  QLabel* music_state_label() const { return music_state_; }
  QLabel* music_hint_label() const { return music_hint_; }
  QPushButton* music_button() const { return music_button_; }
  QLabel* dongtai_label() const { return dongtai_; }
  QPushButton* dongtai_button() const { return dongtai_button_; }
  QLabel* offline_label() const { return offline_; }
  QPushButton* offline_button() const { return offline_button_; }
  QPushButton* close_button() const { return close_button_; }
  // How the game is shown: a section of its own.
  AccessSection* access_section() const { return access_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* frame_;
  QLabel* music_state_;
  QLabel* music_hint_;
  QPushButton* music_button_;
  QLabel* dongtai_;
  QPushButton* dongtai_button_;
  QLabel* offline_;
  QPushButton* offline_button_;
  QPushButton* close_button_;
  AccessSection* access_;
};

}  // namespace lingfu
