#pragma once
#include <QObject>
#include <QString>
#include <array>

namespace lingfu {

class SettingsFile;

// How the player wants the game shown, beside the saves in the window's settings file:
// - the UI scale: the window's size against the default one (450 x 960 at 100 %), the canvas
//   fitted into it as always, so every control, text and picture grows alike and nothing
//   moves against anything else;
// - the text size: a factor on every font of `ui/style` (the stage's sheet, `text_sheet`,
//   `game_font`, the sheets passed through `style::scaled`);
// - reduced motion: the skies stand still (main, start and crafting screens) and the alert
//   appears and goes without fading or rising.
// Each change is told once; the window, the stage and the shell apply it at once.
class Look : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<int, 4> kScales{100, 125, 150, 200};
  static constexpr std::array<int, 3> kTextSizes{100, 115, 130};
  static inline const QString kScaleKey = QStringLiteral("access/ui_scale");
  static inline const QString kTextKey = QStringLiteral("access/text_size");
  static inline const QString kStillKey = QStringLiteral("access/reduced_motion");

  int ui_scale() const { return ui_scale_; }
  int text_size() const { return text_size_; }
  bool reduced_motion() const { return reduced_motion_; }

  // Values not in the tables are ignored.
  void set_ui_scale(int percent);
  void set_text_size(int percent);
  void set_reduced_motion(bool on);
  // One step along a table (-1 smaller, +1 larger); nothing past its ends.
  void step_ui_scale(int direction);
  void step_text_size(int direction);
  bool can_step_ui_scale(int direction) const;
  bool can_step_text_size(int direction) const;

  // Reads what the file holds (anything else keeps the defaults), without telling.
  void read(const SettingsFile& file);
  void write(SettingsFile& file) const;

 signals:
  void ui_scale_changed(int percent);
  void text_size_changed(int percent);
  void reduced_motion_changed(bool on);

 private:
  int ui_scale_ = 100;
  int text_size_ = 100;
  bool reduced_motion_ = false;
};

}  // namespace lingfu
