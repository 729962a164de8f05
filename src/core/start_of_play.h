#pragma once
#include <QByteArray>

#include "core/flow/time_answer.h"

namespace lingfu {

class Clock;
class Game;
class Global;
class SignalBus;
class TimeClient;

// What a screen does with a network-time answer, over the whole game. True when the answer
// confirmed the clock.
bool handle_time_answer(Game& game, const QByteArray& body, TimeScreen screen);

// The main screen's one-second rhythm: records the time of the last save, raises
// `time_changed` every third tick and starts the clock re-check at the thirtieth.
class MainTick {
 public:
  MainTick(Global& global, SignalBus& bus, const Clock& clock, TimeClient& time_client)
      : global_(global), bus_(bus), clock_(clock), time_client_(time_client) {}
  explicit MainTick(Game& game);
  void tick();
  int counter() const { return counter_; }
  static constexpr int kRecheckEvery = 30;

 private:
  Global& global_;
  SignalBus& bus_;
  const Clock& clock_;
  TimeClient& time_client_;
  int counter_ = 0;
};

}  // namespace lingfu
