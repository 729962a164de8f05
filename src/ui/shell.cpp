#include "ui/shell.h"

#include <utility>

#include <QVBoxLayout>

#include "core/data/fuzhuan_data.h"
#include "core/game.h"
#include "core/game_bundle.h"
#include "core/tools/time_tool.h"
#include "core/view/save_notice.h"
#include "core/view/saves_view.h"
#include "ui/saves/damaged_notice_window.h"
#include "ui/music.h"
#include "ui/battle/battle_screen.h"
#include "ui/main/alert_box.h"
#include "ui/widgets/gongfa_card.h"
#include "ui/main/info_panel.h"
#include "ui/main/main_screen.h"
#include "ui/main/settings_window.h"
#include "ui/focus_ring.h"
#include "ui/main/start_screen.h"
#include "ui/cultivation/yuansu_main_info.h"
#include "ui/goods/fuzhuan_main_info.h"
#include "ui/screen.h"
#include "ui/stage.h"

namespace lingfu {

namespace {
constexpr QRect kAlertRect{170, 1380, 1160, 300};
}  // namespace

Shell::Shell(Game& game, Stage* stage, QObject* parent, Restart restart)
    : QObject(parent),
      game_(game),
      restart_(std::move(restart)),
      services_(services_of(game)),
      stage_(stage),
      music_(new MusicPlayer(this)),
      alert_(new AlertBox(services_.game_clock, stage)),
      info_panel_(new InfoPanel(services_.game_clock, stage)) {
  services_.whole_game = this;
  alert_->set_rest_rect(kAlertRect);
  alert_->hide();
  info_panel_->setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));
  info_panel_->hide();

  connect(&services_.bus, &SignalBus::alert_show_info, this, &Shell::show_alert);
  connect(&services_.bus, &SignalBus::open_info_panel, this, &Shell::open_info_panel);
  connect(&services_.bus, &SignalBus::show_yuansu_main_info, this, &Shell::open_yuansu_main_info);
  connect(&services_.bus, &SignalBus::show_fuzhuan_main_info, this, &Shell::open_fuzhuan_main_info);
  connect(&services_.bus, &SignalBus::show_fuzhuan_main_info_with_create_info, this,
          &Shell::open_made_fuzhuan_info);
  connect(&services_.global, &Global::music_state_change, this, &Shell::apply_music);
  connect(&services_.io, &IoTool::save_failing_changed, this, &Shell::on_save_failing);
  connect(&services_.io, &IoTool::save_file_damaged, this, &Shell::on_save_damaged);
  connect(&services_.io, &IoTool::save_load_failed, this, &Shell::on_load_failed);
  connect(info_panel_, &InfoPanel::became_visible, this, &Shell::on_info_panel_visible);
  connect(info_panel_, &InfoPanel::close_pressed, this, &Shell::on_info_close_pressed);
  connect(&stage_->look(), &Look::text_size_changed, this, &Shell::rebuild_for_text_size);
  // The sound device opens once the window has shown its first frame (GameWindow releases it):
  // the player sees the game first.
  music_->hold_device();
  apply_music();
}

void Shell::show_base(QWidget* screen) {
  if (base_ == screen) return;
  if (QWidget* old = base_) {
    old->hide();
    old->deleteLater();
  }
  base_ = screen;
  if (!screen) return;
  stage_->add_layer(screen);
  screen->lower();
}

void Shell::rebuild_for_text_size() {
  // Every screen sets its texts' sizes when it is built: the main screen and the settings
  // window over it (where the size is chosen) are built again, the focus kept on its control.
  auto* main = qobject_cast<MainScreen*>(base_.data());
  if (!main) return;
  QPointer<QWidget> focused = stage_->focusWidget();
  const QString focus_name = focused ? focused->objectName() : QString();
  const bool ring_shown = stage_->focus_ring()->isVisible();
  bool settings_open = false;
  for (QObject* o : stage_->children()) {
    if (auto* w = qobject_cast<SettingsWindow*>(o); w && w->isVisible()) {
      settings_open = true;
      w->close_screen();
    }
  }
  MainScreen* fresh = show_main_screen();
  if (!settings_open) return;
  SettingsWindow* settings = fresh->open_settings();
  if (focus_name.isEmpty()) return;
  if (auto* again = settings->findChild<QWidget*>(focus_name)) {
    again->setFocus(Qt::TabFocusReason);
    if (ring_shown) stage_->focus_ring()->show_on_focus();
  }
}

MainScreen* Shell::show_main_screen() {
  auto* main = new MainScreen(services_, stage_);
  connect(main, &MainScreen::battle_wanted, this, &Shell::show_battle);
  show_base(main);
  // A failing save met in battle is told now that alerts can be seen again.
  if (alert_ && std::exchange(save_failure_waits_, false)) alert_->show_text(kSaveFailedText);
  return main;
}

bool Shell::in_battle() const { return qobject_cast<BattleScreen*>(base_.data()) != nullptr; }

BattleScreen* Shell::show_battle() {
  auto* battle = new BattleScreen(services_);
  connect(battle, &BattleScreen::exit_wanted, this, &Shell::show_main_screen);
  connect(battle, &BattleScreen::restart_wanted, this, &Shell::show_battle);
  show_base(battle);
  battle->open_field(music_);
  return battle;
}

StartScreen* Shell::show_start_screen() {
  auto* start = new StartScreen(services_, stage_);
  connect(start, &StartScreen::main_screen_wanted, this, [this, start] {
    MainScreen* main = show_main_screen();  // the start screen closes here (deleted later)
    emit start->main_screen_opened(main);
    show_return_summary();
  });
  show_base(start);
  if (frame_shown_)
    start->begin();
  else
    start_waiting_ = start;
  return start;
}

void Shell::show_return_summary() {
  const std::optional<Global::Return>& back = services_.global.came_back;
  if (!back || return_summary_) return;
  const ReturnSummaryView view = ReturnSummaryView::build(*back, services_.global.offline_seconds());
  if (!view.show) return;
  return_summary_ = new ReturnSummaryWindow(view, stage_);
  return_summary_->move((stage_->width() - return_summary_->width()) / 2,
                        (stage_->height() - return_summary_->height()) / 2);
  connect(return_summary_, &ReturnSummaryWindow::exchange_wanted, this, &Shell::offline_exchange_wanted);
  // The exchange is the settings window's offline-time row: it opens over the main screen.
  connect(this, &Shell::offline_exchange_wanted, return_summary_, [this] {
    if (auto* main = qobject_cast<MainScreen*>(base_.data())) main->open_settings();
  });
  return_summary_->show();
  return_summary_->raise();
}

bool Shell::escape() {
  const QObjectList layers = stage_->children();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    if (!w || !w->isVisible()) continue;
    if (w == info_panel_) {
      if (!info_panel_->is_open()) continue;
      on_info_close_pressed();
      return true;
    }
    // The alert strip passes on its own; anything else that is not a screen covers nothing.
    if (auto* screen = qobject_cast<Screen*>(w); screen && screen->escape()) return true;
  }
  return false;
}

void Shell::on_first_frame() {
  if (frame_shown_) return;
  frame_shown_ = true;
  music_->release_device();
  if (StartScreen* start = start_waiting_) {
    start_waiting_ = nullptr;
    start->begin();
  }
}

void Shell::apply_music() { music_->set_playing(services_.global.music_state); }

void Shell::show_alert() {
  if (!alert_) return;
  const QString& text = services_.bus.show_alert_info;
  // Alerts are the main screen's: in battle the ad's loading, failure and skip notes are not
  // seen.
  if (in_battle()) return;
  alert_->show_text(text);
}

void Shell::open_info_panel() {
  if (!info_panel_) return;
  info_panel_->raise();
  info_panel_->open();
}

void Shell::on_info_panel_visible() {
  const SignalBus& bus = services_.bus;
  if (!bus.show_info_main) return;
  if (bus.show_type == SignalBus::kShowTypeBook) {
    auto* card = new GongfaCard(services_.bus, services_.player, services_.shop, info_panel_->card_area());
    card->show_info_in_alert_panel(bus.show_info_main);
    static_cast<QVBoxLayout*>(info_panel_->card_area()->layout())->addWidget(card, 0, Qt::AlignVCenter);
    card->show();
  }
}

void Shell::on_info_close_pressed() {
  info_panel_->close_panel();
  services_.bus.reset_open_info();
}

void Shell::open_yuansu_main_info() {
  // Above everything, the work panel and the info panel included; it closes itself.
  stage_->add_layer(new yuansu_main_info(services_));
}

void Shell::open_fuzhuan_main_info(const FuzhuanRecord& record) {
  // Above every screen; it closes itself.
  auto* info = new FuzhuanMainInfo(services_, record);
  info->set_closes_on_escape(true);
  stage_->add_layer(info);
}

void Shell::open_made_fuzhuan_info(const MadeFuzhuanPtr& made_record) {
  // A record whose recipe is not in the table has nothing to show.
  if (!made_record || !Fuzhuan_data::get_fuzhuan_data_by_real_name(made_record->fuzhuan_name)) return;
  auto* info = new FuzhuanMainInfo(services_, made_record);
  info->set_closes_on_escape(true);
  stage_->add_layer(info);
}

void Shell::on_save_failing(bool failing) {
  // Once per streak: the store raises this at the first failure after good writes.
  if (!failing) return;
  // Met in battle, where no alert is seen, it waits for the way back.
  if (in_battle())
    save_failure_waits_ = true;
  else
    services_.bus.set_alert_info_func(kSaveFailedText);
}

void Shell::on_save_damaged(const QString& save_path, bool recovered) {
  // A recovered document lost nothing the backup did not hold; only a fresh start is told.
  if (recovered) return;
  const QString part = save_part_name(save_path);
  if (damaged_told_.contains(part)) return;
  damaged_told_.insert(part);
  damaged_pending_.append(save_path);
  // The start of play may find several; they are told together once the load is through.
  if (damaged_pending_.size() == 1) QMetaObject::invokeMethod(this, &Shell::tell_damaged, Qt::QueuedConnection);
}

void Shell::on_load_failed() {
  // Saving is closed for the run from the first one; told once the load is through.
  if (load_failure_told_) return;
  load_failure_told_ = true;
  QMetaObject::invokeMethod(
      this, [this] { services_.bus.set_alert_info_func(kLoadFailedText); }, Qt::QueuedConnection);
}

void Shell::tell_damaged() {
  if (damaged_pending_.isEmpty()) return;
  const QStringList lost = std::exchange(damaged_pending_, {});
  // A kept generation that holds every lost document is offered before the fresh start.
  QString held;
  if (restart_) {
    game_.io.wait_generation();
    held = game_bundle::newest_holding(game_.data_dir(), game_.save_passphrase(), lost);
  }
  if (held.isEmpty()) {
    services_.bus.set_alert_info_func(damaged_notice_text(lost));
    return;
  }
  qint64 date_ms = 0;
  for (const game_bundle::Generation& g : generations())
    if (g.name == held) date_ms = g.date_ms;
  if (damaged_notice_) damaged_notice_->deleteLater();
  auto* notice = new DamagedNoticeWindow(saves_view::damaged_restore_text(lost, date_ms, Time_tool::kZoneOffset), stage_);
  damaged_notice_ = notice;
  notice->move((stage_->width() - notice->width()) / 2, (stage_->height() - notice->height()) / 2);
  connect(notice, &DamagedNoticeWindow::restore_wanted, this, [this, held] { restore(held); });
  notice->show();
  notice->raise();
}

qint64 Shell::now_ms() const { return static_cast<qint64>(services_.clock.now_unix() * 1000); }

bool Shell::export_to(const QString& path) { return game_bundle::export_to(game_, path, now_ms()); }

game_bundle::Opened Shell::open_bundle(const QString& path) { return game_bundle::open_file(game_.io, path); }

QJsonObject Shell::summary() { return game_bundle::summary_of(game_, now_ms()); }

std::vector<game_bundle::Generation> Shell::generations() {
  // The one this start is taking is listed once it is whole.
  game_.io.wait_generation();
  return game_bundle::generations(game_.data_dir());
}

bundle::Contents Shell::read_generation(const game_bundle::Generation& g) {
  bundle::Contents c = game_bundle::read_generation(game_.data_dir(), game_.save_passphrase(), g.name);
  if (c.entries.empty()) return c;
  c.date_ms = g.date_ms;
  const Platform platform{game_.clock(),   game_.random(), game_.time_client(),     game_.store_sdk(),
                          game_.ad_sdk(),  game_.data_dir(), game_.save_passphrase()};
  c.summary = game_bundle::summary_of_contents(platform, c, g.date_ms);
  return c;
}

void Shell::replace(bundle::Contents contents) {
  if (!restart_) return;
  auto held = std::make_shared<const bundle::Contents>(std::move(contents));
  const QString dir = game_.data_dir();
  const std::string passphrase = game_.save_passphrase();
  const QString backup = QStringLiteral("import-") + QString::number(now_ms());
  restart_([held, dir, passphrase, backup] {
    return game_bundle::install(dir, passphrase, *held, backup) ? QString() : saves_view::kInstallFailed;
  });
}

void Shell::restore(const QString& generation) {
  if (!restart_) return;
  const QString dir = game_.data_dir();
  const std::string passphrase = game_.save_passphrase();
  const QString backup = QStringLiteral("restore-") + QString::number(now_ms());
  restart_([generation, dir, passphrase, backup] {
    return game_bundle::restore_generation(dir, passphrase, generation, backup) ? QString()
                                                                                : saves_view::kInstallFailed;
  });
}

void Shell::tell(const QString& text) {
  if (!text.isEmpty()) services_.bus.set_alert_info_func(text);
}

}  // namespace lingfu
