#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace lingfu {

// One game per data directory. The lock is an flock on "<data dir>/lingfu.lock", so the kernel
// lets go of it when the game ends, however it ends: a killed game never blocks the next one.
// The game that holds it listens on "<data dir>/lingfu.sock" (the directory is the player's
// own, 0700); a later start asks it there to raise its window, and writes nothing.
class InstanceLock : public QObject {
  Q_OBJECT
 public:
  enum class Taken {
    Ours,         // this game may load and save
    Running,      // another game holds the directory (and was asked to raise its window)
    Unavailable,  // the lock file could not be opened (the directory is not ours to write)
  };

  explicit InstanceLock(QString data_dir, QObject* parent = nullptr);
  ~InstanceLock() override;

  Taken take();
  // Whether the game that holds the directory answered the request to raise its window.
  bool raised_other() const { return raised_other_; }
  QString lock_path() const;
  QString socket_path() const;

  static constexpr const char* kLockName = "lingfu.lock";
  static constexpr const char* kSocketName = "lingfu.sock";

 signals:
  // A later start of the game on this directory.
  void raise_requested();

 private:
  bool ask_to_raise() const;
  void listen();

  QString data_dir_;
  int fd_ = -1;
  bool raised_other_ = false;
  QLocalServer* server_ = nullptr;
};

}  // namespace lingfu
