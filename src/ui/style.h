#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QProgressBar;
class QWidget;

namespace lingfu {

// The game's look, in one place. Sizes are game pixels (the 1500 x 3200 canvas).
namespace style {

// Palette: night-sky ink panels, parchment cards, gold trim, jade accents.
inline const QColor kInk{18, 22, 44};
inline const QColor kInkSoft{34, 40, 74};
inline const QColor kGold{232, 190, 104};
inline const QColor kGoldDeep{168, 120, 52};
inline const QColor kParchment{246, 234, 204};
inline const QColor kParchmentDeep{226, 204, 154};
inline const QColor kJade{64, 168, 140};
inline const QColor kCinnabar{196, 58, 44};
inline const QColor kTextLight{250, 244, 228};
inline const QColor kTextDark{70, 46, 22};

inline constexpr int kFontBody = 48;
inline constexpr int kFontSmall = 40;
inline constexpr int kFontTitle = 72;
inline constexpr int kFontHuge = 120;

// Widgets take their look from a role: set_role(w, kCard) and the stylesheet does the rest.
inline constexpr const char* kCard = "card";             // parchment card (lists, technique cards)
inline constexpr const char* kPanel = "panel";           // dark ink panel with gold trim
inline constexpr const char* kSheet = "sheet";           // the same, opaque: a screen of its own
inline constexpr const char* kNavButton = "nav";         // the big round buttons of the main screen
inline constexpr const char* kCloseButton = "close";     // the small red X of panels
inline constexpr const char* kBarButton = "bar";         // buttons of the bottom bar
inline constexpr const char* kTitle = "title";           // headings
inline constexpr const char* kDarkText = "dark";         // text on parchment
inline constexpr const char* kTab = "tab";               // tab buttons; "checked" is the highlighted tab
inline constexpr const char* kSwitchOn = "switch_on";    // an on/off button that is on
inline constexpr const char* kSwitchOff = "switch_off";  // ... and off
inline constexpr const char* kHugeTitle = "huge_title";  // the game's name on the main screen
inline constexpr const char* kEmptyNote = "empty_note";  // the note of an empty list

// Setting the role a widget already has costs nothing (no re-polish).
void set_role(QWidget* w, const char* role);
// Panels and sheets round their corners by this much, cards by the less.
inline constexpr int kPanelRadius = 48;
inline constexpr int kCardRadius = 32;
// How far in from its corners `w` paints every pixel (a sheet, a card: their radius; a widget
// that says it paints opaquely: 0), or -1 when what is behind it may show through.
int opaque_inset(const QWidget* w);

// The player's text size (ui/look.h), in percent: every font size of the look grows by it (the
// stage's sheet, `text_sheet`, `game_font`, `text_px` and sheets passed through `scaled`).
// Screens built after a change read it; the shell builds the shown ones anew.
void set_text_percent(int percent);
int text_percent();
// A font size of the look at the player's text size.
int text_px(int pixel_size);
// `sheet` with every "font-size: <n>px" at the player's text size.
QString scaled(const QString& sheet);

// The stylesheet of every screen, at the player's text size. Installed on the stage, so every
// screen inherits it.
const QString& game_stylesheet();

// The sheet of a text that differs from its role only in size, weight or colour (no colour:
// the role's).
QString text_sheet(int pixel_size, bool bold = false, const QColor& color = QColor());

// Fill colour of one progress bar (element colours, fatigue colours).
void set_bar_color(QProgressBar* bar, const QColor& color);

// Noto Sans CJK SC as the application font. Returns the family in use.
QString load_game_font();
QFont game_font(int pixel_size, bool bold = false);

}  // namespace style
}  // namespace lingfu
