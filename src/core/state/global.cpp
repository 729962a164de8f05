#include "core/state/global.h"

#include <QJsonObject>

#include "core/game.h"

namespace lingfu {

Global::Global(Game& game) : game_(game) {}

void Global::load_game_info() {
  if (has_load_game) return;
  // The inventory comes before the player: the player finds its stones among the bag's.
  load_global_info();
  game_.shop.load_shop_info();
  game_.bag.load_bag_info();
  game_.player.load_player_info();
  game_.fight.load_fight_info();
  has_load_game = true;
}

void Global::save_global_info() {
  QJsonObject doc;
  doc.insert("last_save_time", last_save_time ? QJsonValue(*last_save_time) : QJsonValue());
  doc.insert("music_state", music_state);
  doc.insert("lixianshichang", lixianshichang);
  game_.io.save_event(doc, kSavePath);
}

void Global::load_global_info() {
  if (const auto doc = game_.io.load_event(kSavePath)) {
    const QJsonValue last = doc->value("last_save_time");
    if (last.isDouble()) last_save_time = last.toDouble();
    const QJsonValue music = doc->value("music_state");
    if (music.isBool()) music_state = music.toBool();
    const QJsonValue offline = doc->value("lixianshichang");
    if (offline.isDouble()) lixianshichang = offline.toDouble();
    // Without a saved time there is no gap to speak of.
    if (!has_load_game && time_on_net && last.isDouble()) {
      const double gap = static_cast<double>(*time_on_net) - *last_save_time;
      if (gap > 30) lixianshichang += gap - 30;
      // The gap is credited up to the network time; a save before the next tick must not
      // leave the old time behind, or the next start would credit the same gap again.
      last_save_time = static_cast<double>(*time_on_net);
    }
  }
  emit music_state_change();
}

void Global::set_last_save_time(int64_t t) {
  check_time = true;
  last_save_time = static_cast<double>(t);
  if (has_load_game) {
    save_global_info();
    game_.bag.check_bag_time();
  }
}

void Global::check_time_fail() {
  check_time = false;
  emit time_check_fail();
}

void Global::change_music_state() {
  music_state = !music_state;
  emit music_state_change();
  save_global_info();
}

}  // namespace lingfu
