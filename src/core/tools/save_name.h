#pragma once
#include <QSet>
#include <QString>
#include <cstdint>

namespace lingfu {

class IoTool;

// A save name is the decimal text the game itself writes for a technique or a stone. Names
// read from documents must pass this before they become part of a path.
bool is_game_save_name(const QString& name);

// Hands out save names that replace nothing: neither a file already on disk nor a name handed
// out earlier in this run (which may not be written yet, e.g. while saving is closed).
class SaveNameBook {
 public:
  // The first free name counting up from `candidate`, recorded as taken.
  QString claim(const IoTool& io, const QString& dir, int64_t candidate);

 private:
  QSet<QString> taken_;  // "dir/name"
};

}  // namespace lingfu
