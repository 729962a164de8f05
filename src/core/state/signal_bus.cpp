#include "core/state/signal_bus.h"

#include "core/game.h"

namespace lingfu {

SignalBus::SignalBus(Game& game) : game_(game) {}

void SignalBus::set_alert_info_func(const QString& text) {
  show_alert_info = text;
  emit alert_show_info();
}

}  // namespace lingfu
