#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <array>
#include <cstdint>

#include "core/tools/elements.h"

class QSoundEffect;

namespace lingfu {

class BattleWorld;
class Global;
class MusicPlayer;

// An element's sound, made by code: a short figure of its own for each of the eleven (a bell
// for 金, a knock for 木, a drop for 水 ...). The files under assets/sounds are these bytes
// (tools/make_sounds writes them); the same bytes every time.
QByteArray make_element_sound_wav(int element);

// The battle's sound: the battle air while the field is open, and an enemy's element sound
// as it enters, both only while the music setting is on. No sound device, or LINGFU_SILENT
// (tests): nothing is heard and nothing fails; with LINGFU_SILENT no device is even opened.
class BattleSound : public QObject {
  Q_OBJECT
 public:
  // `music` (the shell's player, may be null) plays the battle air until this goes.
  BattleSound(const BattleWorld& world, const Global& global, MusicPlayer* music, QObject* parent = nullptr);
  ~BattleSound() override;

  // Where an element's sound lies among the game's resources.
  static QUrl sound_url(int element);
  // Element sounds asked for (the setting on), and played on a device.
  int64_t asked() const { return asked_; }
  bool device_opened() const { return opened_; }

 private:
  void on_enemy_entered(int element);
  void on_music_changed();

  const Global& global_;
  QPointer<MusicPlayer> music_;
  bool silent_;
  bool opened_ = false;
  int64_t asked_ = 0;
  std::array<QSoundEffect*, kElementCount> effects_{};
};

}  // namespace lingfu
