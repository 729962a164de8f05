#include "ui/music.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace lingfu {

namespace {
constexpr int kRate = 22050;
constexpr double kBeat = 0.5;  // seconds per note

void put16(QByteArray& b, quint16 v) {
  v = qToLittleEndian(v);
  b.append(reinterpret_cast<const char*>(&v), 2);
}
void put32(QByteArray& b, quint32 v) {
  v = qToLittleEndian(v);
  b.append(reinterpret_cast<const char*>(&v), 4);
}
}  // namespace

namespace {

// A plucked string added into `mix`: three partials, each a rotating phasor with its own
// exponential decay, so no sin or exp per sample and an air is made in a few milliseconds.
void add_pluck(std::vector<double>& mix, double freq, int start, double gain, double length = 2.2,
               double decay_scale = 1.0) {
  const int len = int(length * kRate);
  const double decay[3] = {3.2, 5.2, 7.2};  // per second, fundamental and two overtones
  const double level[3] = {1.0, 0.45, 0.2};
  for (int k = 0; k < 3; ++k) {
    const double w = 2 * M_PI * freq * (k + 1) / kRate;
    const double cr = std::cos(w), sr = std::sin(w);
    const double fall = std::exp(-decay[k] * decay_scale / kRate);
    double re = 1, im = 0, amp = gain * level[k];
    for (int i = 0; i < len && start + i < int(mix.size()); ++i) {
      const double attack = std::min(1.0, i * (400.0 / kRate));
      mix[size_t(start + i)] += amp * attack * im;
      const double nre = re * cr - im * sr;
      im = re * sr + im * cr;
      re = nre;
      amp *= fall;
    }
  }
}

// A drum's thump: a low tone falling in pitch, gone within a fifth of a second.
void add_drum(std::vector<double>& mix, int start, double gain) {
  double phase = 0;
  for (int i = 0; i < kRate / 5 && start + i < int(mix.size()); ++i) {
    const double t = double(i) / kRate;
    phase += 2 * M_PI * (55 + 90 * std::exp(-t * 30)) / kRate;
    mix[size_t(start + i)] += gain * std::exp(-t * 18) * std::sin(phase);
  }
}

// The first `total` samples of `mix` as a looping air: the tail folded onto the start, so the
// loop has no seam.
QByteArray looped_wav(std::vector<double>& mix, int total) {
  for (size_t i = size_t(total); i < mix.size(); ++i) mix[i - size_t(total)] += mix[i];
  mix.resize(size_t(total));
  return pcm16_wav(mix, kRate);
}

}  // namespace

QByteArray pcm16_wav(const std::vector<double>& samples, int rate) {
  QByteArray pcm;
  pcm.reserve(int(samples.size()) * 2);
  for (const double x : samples) {
    const double v = x / (1 + std::abs(x)) * 0.9;  // soft limit
    put16(pcm, quint16(qint16(std::lround(v * 32767))));
  }
  QByteArray wav;
  wav.append("RIFF");
  put32(wav, quint32(36 + pcm.size()));
  wav.append("WAVEfmt ");
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, quint32(rate));
  put32(wav, quint32(rate * 2));
  put16(wav, 2);
  put16(wav, 16);
  wav.append("data");
  put32(wav, quint32(pcm.size()));
  wav.append(pcm);
  return wav;
}

QByteArray make_music_wav() {
  // Gong pentatonic on D; 0 is a rest. Two phrases, the second answering the first.
  static const int melody[] = {1, 2, 3, 5, 6, 5, 3, 0, 2, 3, 5, 3, 2, 1, 2, 0,
                               5, 6, 8, 6, 5, 3, 5, 0, 3, 2, 1, 2, 3, 2, 1, 0};
  static const double scale[] = {0, 293.66, 329.63, 369.99, 0, 440.0, 493.88, 0, 587.33};
  const int notes = int(std::size(melody));
  const int total = int(notes * kBeat * kRate);
  std::vector<double> mix(size_t(total) + kRate, 0.0);
  for (int n = 0; n < notes; ++n) {
    const int s = int(n * kBeat * kRate);
    if (melody[n]) add_pluck(mix, scale[melody[n]], s, 0.32);
    if (n % 8 == 0) add_pluck(mix, scale[melody[n] ? melody[n] : 1] / 2, s, 0.22);  // a low drone each bar
  }
  return looped_wav(mix, total);
}

QByteArray make_battle_music_wav() {
  // Yu mode on A, twice the main air's pace, over a drum: two beats of four, the last doubled.
  static const int melody[] = {1, 0, 3, 4, 5, 4, 3, 0, 5, 6, 8, 6, 5, 0, 4, 3,
                               1, 0, 3, 4, 5, 0, 6, 5, 4, 3, 4, 0, 3, 1, 1, 0};
  static const double scale[] = {0, 220.0, 0, 261.63, 293.66, 329.63, 392.0, 0, 440.0};
  const double beat = kBeat / 2;
  const int notes = int(std::size(melody));
  const int total = int(notes * beat * kRate);
  std::vector<double> mix(size_t(total) + kRate, 0.0);
  for (int n = 0; n < notes; ++n) {
    const int s = int(n * beat * kRate);
    if (melody[n]) add_pluck(mix, scale[melody[n]], s, 0.26, 1.2, 1.6);
    if (n % 4 == 0 || n % 8 == 7) add_drum(mix, s, 0.55);
    if (n % 8 == 0) add_pluck(mix, scale[1] / 2, s, 0.2, 1.6);
  }
  return looped_wav(mix, total);
}

MusicPlayer::MusicPlayer(QObject* parent)
    : QObject(parent), silent_(qEnvironmentVariableIsSet("LINGFU_SILENT")) {}

MusicPlayer::~MusicPlayer() {
  if (!player_) return;
  player_->stop();
  // Tears the decoder down while the player is whole: left to the player's own destructor,
  // the backend's pad-removed callback runs on the half-destroyed player.
  player_->setSourceDevice(nullptr);
}

void MusicPlayer::set_playing(bool on) {
  if (on == playing_) return;
  playing_ = on;
  if (silent_) return;
  if (!on) {
    if (player_) player_->stop();
    return;
  }
  if (!held_) start();
}

void MusicPlayer::release_device() {
  if (!held_) return;
  held_ = false;
  if (playing_ && !silent_) start();
}

void MusicPlayer::start() {
  if (!player_) {
    buffer_ = new QBuffer(this);
    output_ = new QAudioOutput(this);
    output_->setVolume(0.5f);
    player_ = new QMediaPlayer(this);
    player_->setAudioOutput(output_);
    player_->setLoops(QMediaPlayer::Infinite);
    load_air();
  }
  player_->play();
}

void MusicPlayer::set_air(Air air) {
  if (air == air_) return;
  air_ = air;
  if (!player_) return;
  player_->stop();
  player_->setSourceDevice(nullptr);
  load_air();
  if (playing_) player_->play();
}

void MusicPlayer::load_air() {
  // Each air is made once per run, when first played.
  buffer_->close();
  switch (air_) {
    case Air::Main: {
      static const QByteArray main_air = make_music_wav();
      buffer_->setData(main_air);
      break;
    }
    case Air::Battle: {
      static const QByteArray battle_air = make_battle_music_wav();
      buffer_->setData(battle_air);
      break;
    }
  }
  buffer_->open(QIODevice::ReadOnly);
  // Without a sound device the player reports an error; the game plays on silently.
  player_->setSourceDevice(buffer_, QUrl(QStringLiteral("lingfu-music.wav")));
}

}  // namespace lingfu
