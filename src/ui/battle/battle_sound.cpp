#include "ui/battle/battle_sound.h"

#include <QSoundEffect>
#include <cmath>
#include <vector>

#include "core/battle/battle_world.h"
#include "core/state/global.h"
#include "ui/music.h"

namespace lingfu {

namespace {

constexpr int kRate = 22050;
constexpr double kLength = 0.45;  // seconds

// The same noise every time, so the sound files are the same bytes on every build.
struct Noise {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
  }
};

// Adds a tone whose pitch glides from f0 to f1 and whose level falls by `decay` per second
// after an attack of `attack` seconds.
void tone(std::vector<double>& s, double f0, double f1, double gain, double decay, double attack = 0.003,
          double from = 0) {
  double phase = 0;
  const int start = int(from * kRate);
  for (int i = start; i < int(s.size()); ++i) {
    const double t = double(i - start) / kRate;
    const double u = t / kLength;
    phase += 2 * M_PI * (f0 + (f1 - f0) * u) / kRate;
    const double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    s[size_t(i)] += gain * env * std::sin(phase);
  }
}

// Adds noise through a one-pole low-pass (`smooth` near 1 is darker), shaped like a tone.
void noise(std::vector<double>& s, uint32_t seed, double smooth, double gain, double decay, double attack) {
  Noise n{seed};
  double y = 0;
  for (int i = 0; i < int(s.size()); ++i) {
    const double t = double(i) / kRate;
    y = smooth * y + (1 - smooth) * n.next();
    const double env = std::min(1.0, t / attack) * std::exp(-decay * t);
    s[size_t(i)] += gain * env * y;
  }
}

}  // namespace

QByteArray make_element_sound_wav(int element) {
  std::vector<double> s(size_t(kLength * kRate), 0.0);
  switch (element) {
    case 0:  // 金: a small bell, its partials out of tune with each other
      for (const auto& [ratio, gain] : {std::pair{1.0, 0.5}, {2.76, 0.25}, {5.4, 0.12}})
        tone(s, 880 * ratio, 880 * ratio, gain, 7 * ratio);
      break;
    case 1:  // 木: a knock on wood
      tone(s, 420, 380, 0.8, 38);
      noise(s, 11, 0.5, 0.3, 90, 0.001);
      break;
    case 2:  // 水: a drop, its pitch rising
      tone(s, 500, 1700, 0.7, 11, 0.004);
      break;
    case 3:  // 火: crackling
      noise(s, 31, 0.2, 0.9, 9, 0.002);
      tone(s, 160, 120, 0.3, 10);
      break;
    case 4:  // 土: a low thud
      tone(s, 110, 50, 1.0, 12, 0.002);
      break;
    case 5:  // 风: a gust
      noise(s, 53, 0.93, 2.4, 5, 0.12);
      break;
    case 6:  // 雷: a crack and its rumble
      noise(s, 67, 0.05, 1.0, 30, 0.001);
      noise(s, 71, 0.97, 3.0, 5, 0.02);
      break;
    case 7:  // 阴: a dark minor third, slow to come
      tone(s, 220, 220, 0.45, 4, 0.08);
      tone(s, 261.63, 261.63, 0.35, 4, 0.08);
      break;
    case 8:  // 阳: a bright fifth
      tone(s, 1318.5, 1318.5, 0.4, 8);
      tone(s, 1975.5, 1975.5, 0.25, 10);
      break;
    case 9:  // 生: three notes going up
      for (int k = 0; k < 3; ++k) tone(s, 523.25 * std::pow(1.26, k), 523.25 * std::pow(1.26, k), 0.45, 14, 0.003, 0.09 * k);
      break;
    default:  // 灭: a tone falling away
      tone(s, 900, 90, 0.8, 5, 0.004);
      break;
  }
  // Everything ends at silence: no click when the effect stops.
  const int fade = kRate / 50;
  for (int i = 0; i < fade; ++i) s[s.size() - 1 - size_t(i)] *= double(i) / fade;
  return pcm16_wav(s, kRate);
}

QUrl BattleSound::sound_url(int element) {
  const QString key = element >= 0 && element < kElementCount ? elements()[std::size_t(element)].key : QString();
  return QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(key));
}

BattleSound::BattleSound(const BattleWorld& world, const Global& global, MusicPlayer* music, QObject* parent)
    : QObject(parent), global_(global), music_(music), silent_(qEnvironmentVariableIsSet("LINGFU_SILENT")) {
  connect(&world, &BattleWorld::enemy_entered, this, &BattleSound::on_enemy_entered);
  connect(&global, &Global::music_state_change, this, &BattleSound::on_music_changed);
  // The player follows the setting itself (the shell switches it); only the air is ours.
  if (music_) music_->set_air(Air::Battle);
}

BattleSound::~BattleSound() {
  if (music_) music_->set_air(Air::Main);
}

void BattleSound::on_enemy_entered(int element) {
  if (!global_.music_state || element < 0 || element >= kElementCount) return;
  ++asked_;
  if (silent_) return;
  QSoundEffect*& effect = effects_[std::size_t(element)];
  if (!effect) {
    // Made on first use: a stage meets only some of the elements. Without a device the effect
    // reports an error status and stays silent.
    effect = new QSoundEffect(this);
    effect->setSource(sound_url(element));
    effect->setVolume(0.6f);
    opened_ = true;
  }
  effect->play();
}

void BattleSound::on_music_changed() {
  if (global_.music_state) return;
  for (QSoundEffect* e : effects_)
    if (e) e->stop();
}

}  // namespace lingfu
