#pragma once
// What the fuzz targets play over: a game built on a fixed clock and a seeded random source,
// and a short session of play whose documents seed the corpus and fill the world in which a
// fuzzed document is loaded.
#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "platform/clock.h"
#include "platform/headless_sdk.h"
#include "platform/random.h"
#include "platform/time_client.h"

namespace lingfu::fuzz {

inline constexpr const char* kPassphrase = "fuzz-pass-phrase-abcdefghi";
inline constexpr double kNow = 1767225600.0;  // 2026-01-01 00:00 UTC

class FixedClock final : public Clock {
 public:
  double now_unix() const override { return now; }
  DateTime local_now() const override { return unix_to_utc(static_cast<int64_t>(now) + 8 * 3600); }
  double now = kNow;
};

// A time service that never answers: the documents are what is played with.
class SilentTimeClient final : public TimeClient {
 public:
  void request() override {}
};

// Everything a game is given, kept for as long as the games built over it.
struct Surroundings {
  explicit Surroundings(uint64_t seed = 1) : random(seed) {}
  Platform platform(const QString& dir) { return Platform{clock, random, time, store, ad, dir, kPassphrase}; }
  FixedClock clock;
  EngineRandom random;
  SilentTimeClient time;
  HeadlessStoreSdk store;
  HeadlessAdSdk ad;
};

// The documents a short session leaves behind, as save path and payload (the JSON text).
struct World {
  std::vector<std::pair<QString, QByteArray>> docs;
  QString gongfa_path;   // the technique in cultivation
  QString lingshi_path;  // a stone in use
  QByteArray payload(const QString& path) const;
};

// Plays the session in `dir` (empty or missing) and reads its documents back.
World make_world(const QString& dir);

// Opens saving and loads the game, as a passing time answer at the start does.
void start_play(Game& game, const Clock& clock);
// A few seconds of play and the presses that read every part of the state.
void play_a_little(Game& game, int ticks);
// The furthest stage's battle: eight seconds from its opening, or two with the enemies
// coming at once (an eighth of the physics steps of the two long ones a session fights).
enum class Battle { Long, Short };
void fight_a_little(Game& game, Battle battle);
// Every document the state would be saved as, built and dropped.
void build_documents(Game& game);

}  // namespace lingfu::fuzz
