#pragma once
#include <QObject>
#include <functional>
#include <optional>

namespace lingfu {

class IoTool;

// Facts that belong to no other service: the clock gate on saving, whether the game is
// loaded, network and save times, offline time and the music switch.
class Global : public QObject {
  Q_OBJECT
 public:
  explicit Global(IoTool& io);

  // The rest of the start-of-play load (shop, inventory, player, battle, in that order) and
  // the inventory's daily check after a passing time check; the game wires them.
  void set_start_of_play(std::function<void()> load_services, std::function<void()> daily_check);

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
  // The main screen's tick: the device time as the time of the last save, in memory only.
  void record_last_save_time(double t) { last_save_time = t; }
  // Offline time turned into rewards: how many whole units of `seconds_per_unit` there are,
  // and the exchange itself, which keeps the remainder and saves.
  int64_t offline_credit(int64_t seconds_per_unit) const;
  void take_offline_credit(int64_t seconds_per_unit);

  static constexpr const char* kSavePath = "auto_load_gs/global";

 signals:
  void music_state_change();
  void time_check_fail();

 private:
  void set_check_time(bool on);

  IoTool& io_;
  std::function<void()> load_services_;
  std::function<void()> daily_check_;
};

}  // namespace lingfu
