#pragma once
#include <QByteArray>
#include <QObject>
#include <vector>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

namespace lingfu {

// Background music made here: a slow pentatonic air of plucked strings, synthesised into a
// WAV in memory on first use. Nothing is read from or written to disk.
QByteArray make_music_wav();
// The battle's air: quicker, in a minor mode, over a drum.
QByteArray make_battle_music_wav();
// Samples (about -1 to 1, softly limited) as a 16-bit mono PCM WAV.
QByteArray pcm16_wav(const std::vector<double>& samples, int rate);

// The airs the game plays.
enum class Air { Main, Battle };

// The one music player of the run (the window shell owns it): one air at a time, looping.
class MusicPlayer : public QObject {
  Q_OBJECT
 public:
  // With LINGFU_SILENT set (the tests set it) the switch is followed but no sound device is
  // opened: a media pipeline per screen would cost every screen test a second at teardown.
  explicit MusicPlayer(QObject* parent = nullptr);
  ~MusicPlayer() override;
  // Plays (looping) or stops. The player is made on the first play.
  void set_playing(bool on);
  bool playing() const { return playing_; }
  // While held, the switch is followed but no sound device opens: the game's window holds it
  // until its first frame is shown, as opening the pipeline takes longer than drawing it.
  void hold_device() { held_ = true; }
  void release_device();
  bool device_held() const { return held_; }
  // Switches the air; a playing player goes on with the new one from its start.
  void set_air(Air air);
  Air air() const { return air_; }

 private:
  void load_air();
  void start();
  bool playing_ = false;
  bool held_ = false;
  Air air_ = Air::Main;
  bool silent_ = false;
  QBuffer* buffer_ = nullptr;
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
};

}  // namespace lingfu
