#pragma once
#include <QWidget>

#include "ui/screen_context.h"

class QVBoxLayout;

namespace lingfu {

class Stage;

// Base of every screen and panel: given the services it uses (a copy of the references the
// shell handed down), connects to them with itself as the context (so its connections end with it), and is
// built anew each time it is opened and deleted when closed. Sizes and positions are game pixels.
class Screen : public QWidget {
  Q_OBJECT
 public:
  explicit Screen(const Services& services, QWidget* parent = nullptr);

  const Services& services() const { return services_; }
  // The clock every timer of a screen runs on (the game's).
  GameClock& game_clock() const;
  // The stage this screen is on (nullptr before it is placed).
  Stage* stage() const;
  // Opens a screen above everything else on the stage.
  void open_on_top(QWidget* screen);
  // Closes this screen: hides it at once and deletes it from the event loop.
  void close_screen();
  // Escape was pressed while this screen is the top one (the shell decides which): it closes
  // or declines what it shows on top and says whether it took the key. By default the screens
  // shown inside it are asked, topmost first (a page's own small window, say).
  virtual bool escape();
  // A window opened over the others (`open_on_top`, the shell's windows) closes on Escape once
  // nothing shown inside it takes the key.
  void set_closes_on_escape(bool closes) { closes_on_escape_ = closes; }

 protected:
  // Asks the screens shown within `w`, topmost first, through plain widgets too.
  static bool escape_inside(QWidget* w);
  // A window over the whole stage: see-through around `frame`, an opaque sheet at `at`, laid
  // out in a column with these margins and spacing (returned for the caller to fill).
  QVBoxLayout* sheet_window(const char* name, QWidget* frame, const QRect& at, const QMargins& margins,
                            int spacing);

  Services services_;

 private:
  bool closes_on_escape_ = false;
};

}  // namespace lingfu
