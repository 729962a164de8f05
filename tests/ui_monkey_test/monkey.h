#pragma once
// The monkey: a player of the real game in its window who presses what shows, drags lists and
// the paper, moves sliders, types a key now and then and lets game time pass, and after every
// action checks what must always hold. A run is fixed by its seed; `Action`s are recorded as
// text lines so a failure can be replayed and shrunk in a fresh process.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace lingfu {
class Game;
}

namespace lingfu::monkey {

// Where a run begins: a new player; a rich one (every recipe, stones of every level, made and
// bought talismans, tools of three levels, energy to spare); the rich one at the crafting
// paper with pen, ink and paper chosen.
enum class Start { NewPlayer, Rich, Drawing };
const char* start_name(Start s);
std::optional<Start> start_from(const std::string& name);

// One thing the player does. The numbers in [0, 1) pick, against what shows at that moment,
// which control, where and how far, so a list of actions stays playable when some are removed.
struct Action {
  enum Kind : char {
    Press = 'p',   // a control that shows, is enabled and is on top at the point pressed
    Drag = 'd',    // a finger's drag from a point of a scrolling list (else a stroke)
    Stroke = 's',  // a stroke on the crafting paper (else a press)
    Slide = 'l',   // a slider's handle dragged (else a stroke)
    Time = 't',    // game time passes
    Key = 'k',     // Escape, Tab, Return or Space
    Wheel = 'w',   // a wheel notch over a point
    Restart = 'r', // the game quit and started again over the same directory
  };
  Kind kind = Press;
  double u = 0, v = 0, w = 0;

  std::string text() const;
  static std::optional<Action> parse(const std::string& line);
  // The next action of a run; the draw does not look at the game, so a run's actions depend on
  // its seed and starting state alone.
  static Action draw(std::mt19937_64& rng, Start start);
};

class Player {
 public:
  Player(Start start, uint64_t seed);
  ~Player();
  // Does the action and says what it did ("press QPushButton \"购买\" at 120,455").
  std::string act(const Action& a);
  // The first invariant that no longer holds, as "<name>: <details>"; nothing when all hold.
  std::optional<std::string> check();
  // Where the game is: base screen, open screen and tab, crafting pane, windows on top.
  std::string state_signature() const;
  // Prints each press and drag before it is made (a replay's log then names what crashed).
  void announce_actions(bool on);
  // For the tests of the rules themselves: the game and the window being played.
  Game& game();
  QWidget* stage();
  // The window as it shows now.
  bool save_picture(const QString& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The smallest sub-list of `actions` for which `fails` still holds (delta debugging: drop
// chunks while the failure stays, halving the chunk size down to single actions).
std::vector<Action> shrink(std::vector<Action> actions, const std::function<bool(const std::vector<Action>&)>& fails);

}  // namespace lingfu::monkey
