#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "core/data/fuzhuan_store.h"
#include "ui/main/alert_box.h"
#include "ui/main/info_panel.h"
#include "ui/screen_context.h"
#include "ui/saves/return_summary_window.h"
#include "ui/saves/whole_game.h"
#include <functional>

namespace lingfu {

class BattleScreen;
class Game;
class MainScreen;
class StartScreen;
class MusicPlayer;
class Stage;
struct FuzhuanRecord;

// What lives for the whole run above the changing screens: the base screen (start screen,
// main screen, battle) and its swap, the music, and every route from the bus to a window
// (alert, info panel, element affinity window, talisman detail window). The window owns it.
class Shell : public QObject, public WholeGame {
  Q_OBJECT
 public:
  // How the shell has the whole game replaced: the window drops the shell, the screens and the
  // game, runs the step (no game is open over the directory then; it gives what to tell the
  // player afterwards, nothing when all went well) and opens a fresh game. Empty where the
  // game's owner cannot build another (then nothing is replaced).
  using Restart = std::function<void(std::function<QString()> while_closed)>;

  Shell(Game& game, Stage* stage, QObject* parent, Restart restart = {});

  // Puts `screen` at the bottom of the stage as the base screen; the one it replaces is
  // closed (hidden and deleted from the event loop). The stage owns the new one.
  void show_base(QWidget* screen);
  QWidget* base() const { return base_; }
  // A fresh main screen as the base (at start, and when the player leaves a battle).
  MainScreen* show_main_screen();
  // The prepared stage's battle as the base (from the stage screen, and anew on its restart);
  // leaving it brings a fresh main screen.
  BattleScreen* show_battle();
  // The start screen as the base; its passed check brings the main screen in its place
  // (and it tells `main_screen_opened` with it). It asks for the time once the window has
  // shown a frame: the answer loads the game, which the player should not wait for to see it.
  StartScreen* show_start_screen();
  // The window's first frame has reached the screen (GameWindow tells it, once).
  void on_first_frame();
  bool frame_shown() const { return frame_shown_; }

  MusicPlayer* music() const { return music_; }
  GameClock& game_clock() const { return services_.game_clock; }
  AlertBox* alert() const { return alert_; }
  InfoPanel* info_panel() const { return info_panel_; }

  // Escape: the topmost shown thing that closes takes it (the info panel, a window, the
  // crafting screen's question, the work panel). False when nothing took it.
  bool escape();

  // The return summary shown after the start of play's passed check (nullptr when the time
  // away was too short or it was closed).
  ReturnSummaryWindow* return_summary() const { return return_summary_; }

  // The whole game, for the settings window (Services::whole_game).
  bool export_to(const QString& path) override;
  game_bundle::Opened open_bundle(const QString& path) override;
  QJsonObject summary() override;
  std::vector<game_bundle::Generation> generations() override;
  bundle::Contents read_generation(const game_bundle::Generation& g) override;
  bool can_replace() const override { return bool(restart_); }
  void replace(bundle::Contents contents) override;
  void restore(const QString& generation) override;

  // Tells the player something once the screens are up (after a replacement).
  void tell(const QString& text);
  // The damaged-save notice that offers a kept generation (nullptr when none is shown).
  QWidget* damaged_notice() const { return damaged_notice_; }

 signals:
  // The return summary's 前往兑换. Hook for the settings window's offline row: until it
  // exists, nothing more opens.
  void offline_exchange_wanted();

 private:
  void show_alert();
  bool in_battle() const;
  void open_info_panel();
  void on_info_panel_visible();
  void on_info_close_pressed();
  void open_yuansu_main_info();
  void open_fuzhuan_main_info(const FuzhuanRecord& record);
  void open_made_fuzhuan_info(const MadeFuzhuanPtr& made_record);
  void apply_music();
  void on_save_failing(bool failing);
  void on_save_damaged(const QString& save_path, bool recovered);
  void tell_damaged();
  void on_load_failed();
  void show_return_summary();
  void rebuild_for_text_size();
  qint64 now_ms() const;

  Game& game_;
  Restart restart_;
  // What every screen below the shell is handed, built once from the game.
  Services services_;
  Stage* stage_;
  QPointer<QWidget> base_;
  MusicPlayer* music_;
  QPointer<AlertBox> alert_;
  QPointer<InfoPanel> info_panel_;
  // Documents that started afresh and have not been told yet; each part is told once a run.
  QStringList damaged_pending_;
  QSet<QString> damaged_told_;
  bool load_failure_told_ = false;
  bool save_failure_waits_ = false;  // a failing save met in battle, told on the way back
  bool frame_shown_ = false;
  QPointer<StartScreen> start_waiting_;  // shown before the first frame: asks after it
  QPointer<ReturnSummaryWindow> return_summary_;
  QPointer<QWidget> damaged_notice_;
};

}  // namespace lingfu
