#pragma once
#include <QFileDialog>
#include <QPointer>
#include <vector>

#include "platform/save_bundle.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lingfu {

class AccessSection;

// The bottom bar's 设置: the music switch, the moments-feed coin and the offline-time
// exchange; below them how the game is shown (AccessSection) and the whole game's rows (export,
// import, the kept generations). Its rows come from core (settings_view, saves_view); closed by ✕.
class SettingsWindow : public Screen {
  Q_OBJECT
 public:
  // Where the window stands at its shortest; it grows round the same middle to hold its rows at
  // the player's text size, within kMaxFrameHeight.
  static constexpr QRect kFrameRect{150, 700, 1200, 1050};
  static constexpr int kMaxFrameHeight = 3100;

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
  // The rows below the title; they scroll when they are taller than the window may grow.
  QScrollArea* rows_area() const { return rows_area_; }

  // --- The whole game: export, import, the kept generations ---
  // Export and import choose their file in a file dialog of Qt's own (not the desktop's), over
  // the game's window; the one open is `file_dialog()`.
  QPushButton* export_button() const { return export_button_; }
  QPushButton* import_button() const { return import_button_; }
  QLabel* saves_note() const { return saves_note_; }
  QFileDialog* file_dialog() const { return file_dialog_; }
  QScrollArea* backup_list() const { return backup_list_; }
  // One 恢复 per kept generation, newest first (as listed).
  const std::vector<QPushButton*>& restore_buttons() const { return restore_buttons_; }
  // The preview shown before an import or a restore replaces the game (nullptr when none).
  QWidget* preview() const { return preview_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build_saves_section(QVBoxLayout* v);
  void refresh_backups();
  void choose_export();
  void choose_import();
  void open_preview(bundle::Contents contents, const QString& generation);
  void tell_saves(const QString& text);

  QPushButton* export_button_ = nullptr;
  QPushButton* import_button_ = nullptr;
  QLabel* saves_note_ = nullptr;
  QScrollArea* backup_list_ = nullptr;
  std::vector<QPushButton*> restore_buttons_;
  QPointer<QFileDialog> file_dialog_;
  QPointer<QWidget> preview_;
  // --- end of the whole game's rows ---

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
  QLabel* title_ = nullptr;
  QScrollArea* rows_area_ = nullptr;
  QWidget* rows_ = nullptr;
};

}  // namespace lingfu
