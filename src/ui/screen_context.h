#pragma once

namespace lingfu {

class AdSdk;
class BagInfo;
class Clock;
class FightInfo;
class FuzhuanStore;
class Game;
class GameClock;
class Global;
class IoTool;
class PlayerInfo;
class Random;
class ShopInfo;
class SignalBus;
class StoreSdk;
class TimeClient;
class ad_tool;
class WholeGame;
struct SaveContext;

// What the screens are handed: the services and platform pieces they use, and nothing else.
// Built once from the game by the shell and copied into each screen (it is only references),
// so no screen reaches the game itself. A card that needs one or two services takes just those.
struct Services {
  GameClock& game_clock;
  Global& global;
  SignalBus& bus;
  PlayerInfo& player;
  BagInfo& bag;
  ShopInfo& shop;
  FightInfo& fight;
  FuzhuanStore& fuzhuan_store;
  IoTool& io;
  ad_tool& ad;
  const SaveContext& saves;
  Clock& clock;
  Random& random;
  TimeClient& time_client;
  StoreSdk& store_sdk;
  // Export, import and the kept generations; set by the shell (nullptr for screens built
  // without one).
  WholeGame* whole_game = nullptr;
};

// The screens' builder: the one place a game becomes what its screens are handed.
Services services_of(Game& game);

}  // namespace lingfu
