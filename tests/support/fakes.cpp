/*
 * Supplies the fakes' hand-set answers and builds games over them. TestGame hands the same clock,
 * random source and time client to each Game it opens, so scripted values one game leaves unused
 * go to the next.
 */
#include "support/fakes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace lingfu::testing {

DateTime ManualClock::local_now() const {
  // Floor also rounds down before the epoch: -0.5 becomes -1, where a bare cast would give 0.
  return Clock::unix_to_utc(static_cast<int64_t>(std::floor(now_)) + utc_offset_);
}

void ManualClock::set_local(const DateTime& local) {
  now_ = static_cast<double>(Clock::utc_to_unix(local) - utc_offset_);
}

int64_t ScriptedRandom::range(int64_t lo, int64_t hi) {
  asked.emplace_back(lo, hi);
  if (ints_.empty()) return lo;
  int64_t v = ints_.front();
  ints_.pop_front();
  // std::clamp needs ordered bounds; for lo 5 and hi 3 the upper bound becomes 5, and so does the
  // result.
  return std::clamp(v, lo, std::max(lo, hi));
}

double ScriptedRandom::real() {
  if (reals_.empty()) return 0.0;
  double v = reals_.front();
  reals_.pop_front();
  return v;
}

void FakeTimeClient::answer_ms(int64_t ms) {
  QJsonObject data{{"t", QString::number(ms)}};
  answer(QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact));
}

TestGame::TestGame(QString d) {
  if (d.isEmpty()) {
    tmp = std::make_unique<QTemporaryDir>();
    dir = tmp->path();
  } else {
    dir = d;
  }
  game = reopen();
}

std::unique_ptr<Game> TestGame::reopen() {
  // What the running game gathered reaches the disk first, as at the end of its turn.
  if (game) game->io.flush();
  return std::make_unique<Game>(Platform{clock, random, time, *store_sdk, *ad_sdk, dir, kTestPassphrase});
}

void TestGame::confirm_clock() { game->global.set_last_save_time(static_cast<int64_t>(clock.now_unix())); }

}  // namespace lingfu::testing
