#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Replacing the whole game at once. The new game is written into "<data>/import.new" and made
// durable; renaming that directory to "import.ready" is the one step that decides. Afterwards each
// save directory moves aside into "import.old" and its new one takes its place; a start that
// finds "import.ready" finishes those moves (each is repeatable), one that finds only
// "import.new" throws it away. So a kill at any moment leaves the old game or the new one, whole.
// The old game ends as a backup generation ("backups/<ms>"), never deleted here.
namespace lingfu::game_swap {

// The directories that make a game (the store's own salt stays where it is: files name theirs).
inline constexpr const char* kGameDirs[] = {"auto_load_gs", "gongfa", "lingshi", "fuzhuan"};

struct Staged {
  QString dir;  // "<data>/import.new", emptied and made with every game directory
  bool ok = false;
};
// A fresh, empty staging directory (a stale one from a stopped import is removed first).
Staged begin(const QString& data_dir);
// Flushes everything staged, then decides: false (nothing changed) when it could not be made
// durable. `backup_name` is the old game's name under "backups/".
bool commit(const QString& data_dir, const QString& backup_name);
// Run before anything reads the saves: finishes a decided swap, drops an undecided one.
void recover(const QString& data_dir);

// Flushes a whole directory tree (files and directories) to the disk.
bool sync_tree(const QString& dir);

}  // namespace lingfu::game_swap
