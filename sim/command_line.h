#pragma once
#include <QString>
#include <QStringList>

#include "simulator.h"

namespace lingfu::sim {

struct CommandLine {
  Options options;
  QString charts_dir;  // empty: no charts
  bool help = false;
  QString error;       // set when the arguments are not understood
};

// The arguments after the program's name.
CommandLine parse_command_line(const QStringList& args);
QString help_text();
// The game's own data directory (the player's saves), where the game keeps it.
QString player_data_dir();
// An error when `dir` is the player's data directory (or a link to it), else empty: the
// simulator plays over scratch directories only.
QString refuse_player_dir(const QString& dir, const QString& player_dir);

inline constexpr int kMaxDays = 3650;

}  // namespace lingfu::sim
