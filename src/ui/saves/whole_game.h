#pragma once
#include <QJsonObject>
#include <QString>
#include <vector>

#include "core/game_bundle.h"

namespace lingfu {

// What the settings window does with the whole game. The shell, which holds the game, does it:
// screens never see the game, and replacing it drops every screen.
class WholeGame {
 public:
  virtual ~WholeGame() = default;
  // Writes the running game as a bundle; false when the file could not be written.
  virtual bool export_to(const QString& path) = 0;
  // Reads and checks a bundle; changes nothing.
  virtual game_bundle::Opened open_bundle(const QString& path) = 0;
  // The running game's summary, for the preview.
  virtual QJsonObject summary() = 0;
  virtual std::vector<game_bundle::Generation> generations() = 0;
  // A kept generation as contents with its summary; no entries when it cannot be read.
  virtual bundle::Contents read_generation(const game_bundle::Generation& g) = 0;
  // Whether the running game can be dropped and started again here.
  virtual bool can_replace() const = 0;
  // Drops the running game, installs the contents (the running game kept as a generation) and
  // starts afresh on the start screen; after the press that asked, never during it.
  virtual void replace(bundle::Contents contents) = 0;
  virtual void restore(const QString& generation) = 0;
};

}  // namespace lingfu
