#pragma once
#include <QObject>
#include <optional>

namespace lingfu {

class Game;

// Facts that belong to no other service: the clock gate on saving, whether the game is
// loaded, network and save times, offline time and the music switch.
class Global : public QObject {
  Q_OBJECT
 public:
  explicit Global(Game& game);

  bool check_time = false;
  bool has_load_game = false;
  std::optional<int64_t> time_on_net;
  std::optional<double> last_save_time;
  double lixianshichang = 0;
  bool music_state = true;
  int use_lingshi_info = 0;

  void load_game_info();
  void save_global_info();
  void load_global_info();
  void set_last_save_time(int64_t t);
  void check_time_fail();
  void change_music_state();

  static constexpr const char* kSavePath = "auto_load_gs/global";

 signals:
  void music_state_change();
  void time_check_fail();

 private:
  Game& game_;
};

}  // namespace lingfu
