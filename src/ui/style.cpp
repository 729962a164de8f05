/*
 * Builds the game's Qt style sheet and the fonts and small sheets that go with it. Widgets pick
 * their rules through a dynamic `role` property: set_role writes it and has the style match the
 * selectors again. Sizes are written for 100 percent and go through text_px, driven by one text
 * percentage shared by the whole process. Changing that percentage restyles nothing by itself, so
 * set_text_percent comes first and the sheet is then fetched and applied again. load_game_font
 * needs a running QApplication, since it queries the font database and sets the application font.
 */
#include "ui/style.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace lingfu::style {

namespace {
// HexArgb writes the alpha first (#AARRGGBB), the order in which Qt reads an eight-digit colour.
QString css(const QColor& c) { return c.name(QColor::HexArgb); }
// The colour's own alpha is ignored; `alpha` (0 to 255) takes its place.
QString rgba(const QColor& c, int alpha) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}
constexpr const char* kFamily = "Noto Sans CJK SC";
}  // namespace

// Gives how far in from its edges a widget surely hides what is behind it: 0 for the whole
// rectangle, a corner radius for the two rounded roles, -1 when nothing is promised. The answer
// for a role relies on its background in the sheet having full alpha, so making that rule
// translucent means changing this too.
int opaque_inset(const QWidget* w) {
  if (w->testAttribute(Qt::WA_OpaquePaintEvent)) return 0;
  if (!w->testAttribute(Qt::WA_StyledBackground)) return -1;
  const QString role = w->property("role").toString();
  if (role == QLatin1String(kSheet)) return kPanelRadius;
  if (role == QLatin1String(kCard)) return kCardRadius;
  return -1;
}

void set_role(QWidget* w, const char* role) {
  const QString value = QString::fromLatin1(role);
  // Re-polishing costs a style pass of the widget: only a change of role pays it.
  if (w->property("role").toString() == value && w->testAttribute(Qt::WA_StyledBackground)) return;
  w->setProperty("role", value);
  // Without this attribute a plain QWidget subclass does not paint the background its sheet rule
  // gives it.
  w->setAttribute(Qt::WA_StyledBackground, true);
  // The red ✕ says nothing to a screen reader: every close button is named for what it does.
  if (value == QLatin1String(kCloseButton) && w->accessibleName().isEmpty())
    w->setAccessibleName(QStringLiteral("关闭"));
  // Qt does not match `[role=...]` selectors again when a property changes; unpolishing and
  // polishing makes it look the rules up anew.
  w->style()->unpolish(w);
  w->style()->polish(w);
}

namespace {
int text_percent_ = 100;
}  // namespace

void set_text_percent(int percent) { text_percent_ = percent; }
int text_percent() { return text_percent_; }
// Rounds to the nearest pixel in integers, halves upwards for positive sizes: 30 at 115 percent is
// (3450 + 50) / 100 = 35.
int text_px(int pixel_size) { return (pixel_size * text_percent_ + 50) / 100; }

// Rewrites the pixel sizes of `font-size` and copies the text between matches unchanged, so
// paddings, borders and radii keep their design size. At 125 percent the empty note's 52px becomes
// 65px while its 400px padding stays. Sizes in other units, or with a fraction, do not match the
// pattern.
QString scaled(const QString& sheet) {
  if (text_percent_ == 100) return sheet;
  static const QRegularExpression size(QStringLiteral("font-size:\\s*(\\d+)px"));
  QString out;
  qsizetype from = 0;
  for (auto it = size.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(sheet).mid(from, m.capturedStart() - from);
    out += QStringLiteral("font-size: %1px").arg(text_px(m.captured(1).toInt()));
    from = m.capturedEnd();
  }
  // The text after the last match, or the whole sheet when there was no match.
  out += QStringView(sheet).mid(from);
  return out;
}

// Returns a reference to one cached string, which a later call at another percentage overwrites;
// copy it to keep the old text.
const QString& game_stylesheet() {
  // Zero differs from the initial 100 percent, so the first call builds the sheet.
  static int sheet_percent = 0;
  static QString sheet;
  if (sheet_percent == text_percent_) return sheet;
  // Built once and kept at design sizes. Scaling starts from it each time, so going from 100 to
  // 125 and back to 100 gives the first sizes again, with no rounding piled up.
  static const QString base = [] {
    QString s;
    s += QStringLiteral("* { font-family: \"%1\"; font-size: %2px; color: %3; }\n")
             .arg(kFamily)
             .arg(kFontBody)
             .arg(css(kTextLight));
    s += QStringLiteral("QLabel { background: transparent; }\n");
    // Panels: ink with a gold rim.
    s += QStringLiteral(
             "*[role=\"panel\"] { background-color: %1; border: 6px solid %2; border-radius: %3px; }\n")
             .arg(rgba(kInk, 215), css(kGoldDeep))
             .arg(kPanelRadius);
    // Both stops have alpha 255, unlike the panel's 215: opaque_inset counts on this.
    s += QStringLiteral(
             "*[role=\"sheet\"] { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %1, "
             "stop:1 %2); border: 6px solid %3; border-radius: %4px; }\n")
             .arg(rgba(kInkSoft, 255), rgba(kInk, 255), css(kGoldDeep))
             .arg(kPanelRadius);
    // Cards: parchment.
    s += QStringLiteral(
             "*[role=\"card\"] { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %1, "
             "stop:1 %2); border: 5px solid %3; border-radius: %5px; }\n"
             "*[role=\"card\"] QLabel, QLabel[role=\"dark\"] { color: %4; }\n")
             .arg(css(kParchment), css(kParchmentDeep), css(kGoldDeep), css(kTextDark))
             .arg(kCardRadius);
    s += QStringLiteral("QLabel[role=\"title\"] { font-size: %1px; font-weight: bold; color: %2; }\n")
             .arg(kFontTitle)
             .arg(css(kGold));
    // Buttons: gold lacquer.
    s += QStringLiteral(
             "QPushButton { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #f6d88e, "
             "stop:1 #c8903e); color: %1; border: 5px solid %2; border-radius: 36px; padding: 16px "
             "40px; font-weight: bold; }\n"
             "QPushButton:pressed { background-color: #b07a30; }\n"
             "QPushButton:disabled { background-color: #8a8478; color: #d8d2c4; border-color: #6a665e; }\n")
             .arg(css(kTextDark), css(kGoldDeep));
    // The general button rule still applies beneath the role rules, so its bold weight carries
    // over and its padding has to be set to zero here.
    s += QStringLiteral(
             "QPushButton[role=\"nav\"] { background-color: qradialgradient(cx:0.5,cy:0.4,radius:0.6, "
             "fx:0.5,fy:0.3, stop:0 #7fe0c4, stop:0.7 %1, stop:1 #1f5a4c); color: %2; border: 8px solid "
             "%3; border-radius: 150px; font-size: %4px; padding: 0px; }\n"
             "QPushButton[role=\"nav\"]:pressed { background-color: #2c7a66; }\n")
             .arg(css(kJade), css(kTextLight), css(kGold))
             .arg(kFontTitle);
    s += QStringLiteral(
             "QPushButton[role=\"close\"] { background-color: %1; color: %2; border: 5px solid %3; "
             "border-radius: 50px; padding: 0px; font-size: %4px; }\n")
             .arg(css(kCinnabar), css(kTextLight), css(kGold))
             .arg(kFontTitle);
    s += QStringLiteral(
             "QPushButton[role=\"bar\"] { background-color: %1; color: %2; border: 4px solid %3; "
             "border-radius: 40px; }\n")
             .arg(rgba(kInkSoft, 230), css(kGold), css(kGoldDeep));
    s += QStringLiteral(
             "QPushButton[role=\"tab\"] { background-color: %1; color: %2; border: 4px solid %3; "
             "border-radius: 24px; padding: 12px 24px; }\n"
             "QPushButton[role=\"tab\"]:checked { background-color: %4; color: %5; }\n")
             .arg(rgba(kInkSoft, 230), css(kTextLight), css(kGoldDeep), css(kGold), css(kTextDark));
    // The on/off switch buttons (auto-fill of the stone slots).
    s += QStringLiteral(
        "QPushButton[role=\"switch_on\"] { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, "
        "stop:0 #7fe0c4, stop:1 #2c8a70); color: #fffaf0; border: 5px solid #e8be68; "
        "border-radius: 36px; padding: 16px 36px; }\n"
        "QPushButton[role=\"switch_off\"] { background-color: rgba(34,40,74,230); color: #b8b2a4; "
        "border: 5px solid #6a665e; border-radius: 36px; padding: 16px 36px; }\n");
    s += QStringLiteral("QLabel[role=\"huge_title\"] { color: %1; font-size: %2px; font-weight: bold; }\n")
             .arg(css(kGold))
             .arg(kFontHuge);
    s += QStringLiteral("QLabel[role=\"empty_note\"] { color: %1; font-size: 52px; padding-top: 400px; }\n")
             .arg(css(kGold));
    // Progress bars: a dark groove, a fill set per bar, the text on top.
    s += QStringLiteral(
             "QProgressBar { background-color: %1; border: 4px solid %2; border-radius: 24px; "
             "text-align: center; color: %3; min-height: 56px; font-size: %4px; }\n"
             "QProgressBar::chunk { background-color: %5; border-radius: 20px; }\n")
             .arg(rgba(kInk, 200), css(kGoldDeep), css(kTextLight))
             .arg(kFontSmall)
             .arg(css(kJade));
    // The viewport and the content widget inside it are cleared too, or they could cover the
    // background behind the area. One arg() call fills both places of %1.
    s += QStringLiteral(
             "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }\n"
             "QScrollBar:vertical { width: 20px; background: transparent; }\n"
             "QScrollBar::handle:vertical { background: %1; border-radius: 10px; min-height: 80px; }\n"
             "QScrollBar:horizontal { height: 20px; background: transparent; }\n"
             "QScrollBar::handle:horizontal { background: %1; border-radius: 10px; min-width: 80px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n")
             .arg(rgba(kGold, 160));
    // The negative margin lets the handle stand 24px out above and below the 24px groove: 72px
    // tall, like its width, and round with a radius of 36px.
    s += QStringLiteral(
             "QSlider::groove:horizontal { height: 24px; background: %1; border-radius: 12px; }\n"
             "QSlider::handle:horizontal { width: 72px; margin: -24px 0; background: %2; border: 4px "
             "solid %3; border-radius: 36px; }\n")
             .arg(rgba(kInk, 200), css(kGold), css(kGoldDeep));
    return s;
  }();
  // Scaled from `base`, not from the previous `sheet`, whose sizes may already be scaled.
  sheet = scaled(base);
  sheet_percent = text_percent_;
  return sheet;
}

// Bare declarations without a selector, for a widget's own sheet. The size is scaled here and
// fixed at the call: passing the result through scaled() would scale it twice, and a later change
// of percentage needs a new call. An invalid colour leaves the colour to the other rules; a valid
// one loses its alpha, as name() writes only #RRGGBB.
QString text_sheet(int pixel_size, bool bold, const QColor& color) {
  QString sheet = QStringLiteral("font-size: %1px;").arg(text_px(pixel_size));
  if (bold) sheet += QStringLiteral(" font-weight: bold;");
  if (color.isValid()) sheet += QStringLiteral(" color: %1;").arg(color.name());
  return sheet;
}

// Replaces the bar's whole own sheet, so anything set there before is lost. Only the fill colour
// is given; the rest of the chunk's look still comes from the game sheet.
void set_bar_color(QProgressBar* bar, const QColor& color) {
  bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(color.name()));
}

// The search for font files runs once, but the application font is set at each call. The family
// name is returned even when no file was found, and Qt then substitutes another font.
QString load_game_font() {
  static const QString family = [] {
    if (!QFontDatabase::families().contains(QString::fromLatin1(kFamily))) {
      for (const char* path : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                               "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                               "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc"}) {
        // No stop at the first hit: each file that exists is registered, so regular and bold can
        // both load.
        if (QFile::exists(QString::fromLatin1(path)))
          QFontDatabase::addApplicationFont(QString::fromLatin1(path));
      }
    }
    return QString::fromLatin1(kFamily);
  }();
  QFont f(family);
  f.setPixelSize(kFontBody);
  f.setHintingPreference(QFont::PreferNoHinting);  // drawn scaled; hinting would fight the scale
  QApplication::setFont(f);
  return family;
}

// For text drawn or measured outside the sheet. The size follows the percentage at the time of the
// call, so a font kept across a change has to be made again.
QFont game_font(int pixel_size, bool bold) {
  QFont f(QString::fromLatin1(kFamily));
  f.setPixelSize(text_px(pixel_size));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace lingfu::style
