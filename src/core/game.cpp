#include "core/game.h"

#include "core/tools/time_tool.h"

namespace lingfu {

Game::Game(Platform platform) : Game(std::move(platform), nullptr) {}

Game::Game(Platform platform, IoTool& io) : Game(std::move(platform), &io) {}

Game::Game(Platform platform, IoTool* borrowed_io)
    : platform_(std::move(platform)),
      own_io_(borrowed_io ? nullptr
                          : std::make_unique<IoTool>(platform_.data_dir, platform_.save_passphrase)),
      io(borrowed_io ? *borrowed_io : *own_io_),
      saves_{io, save_names, platform_.clock, platform_.random, &keeper_},
      global(io, Global::Wiring{
                     .load_services = [this] { load_services(); },
                     .daily_check =
                         [this] {
                           bag.check_bag_time();
                           keep_daily_generation();
                         },
                     .tell_drawing = [this](const QString& text) { emit bus.show_draw_info(text); },
                     .drop_worn_pens =
                         [this](int level) {
                           bag.drop_worn_pens(level);
                           emit bus.zhiju_info_changed();
                         },
                 }),
      bag(saves_, global, bus),
      shop(saves_, global, bus, bag),
      player(saves_, global, bag),
      fuzhuan_store(io, platform_.data_dir),
      fight(io, bag, fuzhuan_store, player, bus, platform_.random),
      ad(platform_.store_sdk, platform_.ad_sdk, platform_.random, bus, bag, fight) {
  // Each start keeps the game as it stands before it is played on (a store borrowed by many
  // games in memory keeps none).
  if (own_io_) own_io_->take_generation(static_cast<qint64>(platform_.clock.now_unix() * 1000));
}

Game::~Game() { io.flush(); }

void Game::keep_daily_generation() {
  if (!own_io_ || !global.last_save_time) return;
  const double now = *global.last_save_time;
  const int64_t day = (static_cast<int64_t>(now) + Time_tool::kZoneOffset) / 86400;
  if (generation_day_ && day != *generation_day_) {
    // The generation holds what the last commit left: this turn's saves go first, and every
    // later commit waits until it is whole.
    io.flush();
    own_io_->take_generation(static_cast<qint64>(now * 1000), generations::kDayPrefix);
  }
  generation_day_ = day;
}

LingshiPtr Game::StoneKeeper::lingshi_ran_dry(const Lingshi& stone) { return game_.bag.lingshi_ran_dry(stone); }

void Game::load_services() {
  shop.load_shop_info();
  bag.load_bag_info();
  player.load_player_info();
  fight.load_fight_info();
}

}  // namespace lingfu
