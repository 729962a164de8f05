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

inline constexpr int kMaxDays = 3650;

}  // namespace lingfu::sim
