#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "core/clock/game_clock.h"
#include "core/data/fuzhuan_store.h"
#include "core/start_of_play.h"
#include "core/state/bag_info.h"
#include "core/state/fight_info.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/state/player_info.h"
#include "core/state/shop_info.h"
#include "core/state/signal_bus.h"
#include "core/flow/ad_tool.h"
#include "core/tools/json_fields.h"
#include "core/tools/save_name.h"

namespace lingfu {

class AdSdk;
class Clock;
class Random;
class StoreSdk;
class TimeClient;

// What the game is given by the world around it.
struct Platform {
  Clock& clock;
  Random& random;
  TimeClient& time_client;
  StoreSdk& store_sdk;  // login, anti-addiction check, rewarded videos, moments feed
  AdSdk& ad_sdk;        // the second rewarded-video provider
  QString data_dir;     // the per-user data directory; every save lies below it
  std::string save_passphrase;
};

// The composition root: owns the platform and every service for one run, and hands each
// service the collaborators it uses. Nothing below the game reaches the game itself.
class Game {
 public:
  explicit Game(Platform platform);
  // A game over a store that outlives it (the platform's data directory and pass phrase are
  // the store's): the fuzz targets play many games over one store and derive its key once.
  Game(Platform platform, IoTool& io);
  // The saves still gathered for this turn are written while every listener is alive.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Clock& clock() const { return platform_.clock; }
  Random& random() const { return platform_.random; }
  TimeClient& time_client() const { return platform_.time_client; }
  StoreSdk& store_sdk() const { return platform_.store_sdk; }
  AdSdk& ad_sdk() const { return platform_.ad_sdk; }
  const QString& data_dir() const { return platform_.data_dir; }
  const std::string& save_passphrase() const { return platform_.save_passphrase; }
  // What techniques and stones are built with.
  const SaveContext& saves() const { return saves_; }

  // The start of play: every document once, in its fixed order (the inventory before the
  // player, who finds its stones among the bag's).
  void load_services();

 private:
  Game(Platform platform, IoTool* borrowed_io);

  // The keeper the saves context names: the inventory, which is made after the context.
  class StoneKeeper final : public LingshiKeeper {
   public:
    explicit StoneKeeper(Game& game) : game_(game) {}
    LingshiPtr lingshi_ran_dry(const Lingshi& stone) override;

   private:
    Game& game_;
  };

  // The members, in the one order they are made; each is handed only what is made before it
  // (the global's wiring and the stone keeper are called only once the game is whole):
  // platform, the own store, game clock, store of documents, save names, stone keeper, saves
  // context, then the services in
  // the order they depend on each other. Nothing is set on a service after it is made. The
  // services are public for the core's tests and tools; the screens are handed theirs by the
  // shell and never see the game.
  Platform platform_;
  std::unique_ptr<IoTool> own_io_;

 public:
  // Every timed rule runs on it; whoever runs the game hands it time. Made before and gone
  // after everything that keeps a timer on it.
  GameClock game_clock;
  IoTool& io;
  // Names handed out to techniques and stones this run.
  SaveNameBook save_names;

 private:
  StoneKeeper keeper_{*this};
  SaveContext saves_;

 public:
  Global global;
  SignalBus bus;
  BagInfo bag;
  ShopInfo shop;
  PlayerInfo player;
  // The talismans made by hand; read from its file on first use.
  FuzhuanStore fuzhuan_store;
  FightInfo fight;
  ad_tool ad;

 private:
  // A game left running keeps a generation on each new day by the network time, as a start
  // does (the start's own counts for its day).
  void keep_daily_generation();
  std::optional<int64_t> generation_day_;
};

}  // namespace lingfu
