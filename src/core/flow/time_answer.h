#pragma once
#include <QByteArray>

namespace lingfu {

class Clock;
class Global;

enum class TimeScreen { Start, Main };
// What a screen does with a network-time answer. True when the answer confirmed the clock.
bool handle_time_answer(Global& global, const Clock& clock, const QByteArray& body, TimeScreen screen);

}  // namespace lingfu
