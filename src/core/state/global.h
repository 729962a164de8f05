#pragma once
#include <QColor>
#include <QObject>
#include <functional>
#include <QString>
#include <optional>

#include "core/data/zhiju_data.h"

namespace lingfu {

class IoTool;

// Facts that belong to no other service: the clock gate on saving, whether the game is
// loaded, network and save times, offline time, the music switch, and the pen, ink and paper
// chosen on the crafting screen (not saved).
class Global : public QObject {
  Q_OBJECT
 public:
  // What the game wires into it when it makes it; each is called only after the game is made.
  struct Wiring {
    // The rest of the start-of-play load (shop, inventory, player, battle, in that order) and
    // the inventory's daily check after a passing time check.
    std::function<void()> load_services;
    std::function<void()> daily_check;
    // What the drawing selection tells the crafting screen's message strip, and how a worn-out
    // pen leaves the stock of its level (and the tool pane hears of it).
    std::function<void(const QString&)> tell_drawing;
    std::function<void(int level)> drop_worn_pens;
  };
  explicit Global(IoTool& io, Wiring wiring = {});

  bool check_time = false;
  bool has_load_game = false;
  std::optional<int64_t> time_on_net;
  std::optional<double> last_save_time;
  double lixianshichang = 0;
  // What the start of play's load made of the time away, for the return summary (it only
  // reports: the credit above is the load's own).
  struct Return {
    double away = 0;        // seconds between the last save and the network time
    double credited = 0;    // seconds of offline time this load added
    bool capped = false;    // the offline time reached its bound and the rest was dropped
    bool confirmed = true;  // the clock was confirmed when the load ran
  };
  std::optional<Return> came_back;
  bool music_state = true;
  int use_lingshi_info = 0;

  // --- The drawing selection of the crafting screen.
  static constexpr int kDefaultBrushSize = 15;
  int select_pen = kDefaultBrushSize;  // brush size
  QString select_pen_name;
  std::optional<ZhijuRecord> select_pen_data;
  int64_t select_pen_num = 0;  // durability
  QColor select_ink;
  QString select_ink_name;
  std::optional<ZhijuRecord> select_ink_data;
  int64_t select_ink_num = 0;  // units
  QString select_paper_name;  // the paper in use
  std::optional<ZhijuRecord> select_paper_data;
  int64_t select_paper_num = 0;
  QString wait_select_paper_name;  // chosen while another is in use, waiting for the answer
  std::optional<ZhijuRecord> wait_select_paper_data;
  int64_t wait_select_paper_num = 0;

  void set_select_pen_name(const QString& name, const ZhijuRecord& record);
  void set_select_ink_name(const QString& name, const QColor& color, const ZhijuRecord& record);
  // Refused through the draw message when the record holds no sheet; with no paper in use it
  // goes into use at once, otherwise the screen asks first (wait_change_paper).
  void set_select_paper_name(const QString& name, const ZhijuRecord& record);
  // The waiting paper goes into use.
  void reset_select_paper_name();
  // A worn-out pen leaves the stock of its level and the choice; nothing while it has any left.
  void reset_select_pen_and_ink();
  void reset_all_select_info();
  // The slider of the tool pane.
  void set_brush_size(int size);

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
  // The whole seconds of `lixianshichang`, within 0 and the bound of an amount.
  int64_t offline_seconds() const;

  static constexpr const char* kSavePath = "auto_load_gs/global";
  static inline const QString kNoPaperText = QStringLiteral("符纸不足\n选择失败");

 signals:
  void music_state_change();
  void time_check_fail();
  // A pen or an ink was chosen or cleared, or the brush size changed.
  void change_zhifu_select();
  void wait_change_paper();
  void change_paper();
  void clean_all_select();

 private:
  void set_check_time(bool on);

  IoTool& io_;
  std::function<void()> load_services_;
  std::function<void()> daily_check_;
  std::function<void(const QString&)> tell_drawing_;
  std::function<void(int)> drop_worn_pens_;
};

}  // namespace lingfu
