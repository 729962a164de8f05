#pragma once
#include <optional>

namespace lingfu {

// `lingfu --help` and `lingfu --version` answer on the terminal instead of opening the game.
// Looked at before the application object exists, so they work without a display. Returns the
// exit code when the program should end, nothing when the game should open (Qt's own window
// options, like -platform, are left to Qt).
std::optional<int> answer_command_line(int argc, char** argv);

}  // namespace lingfu
