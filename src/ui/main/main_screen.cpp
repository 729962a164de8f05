/*
 * Runs the player's hub, where one game-clock timer drives the regular work and the buttons open
 * the other screens. Each second on_second() hands the beat to the cultivation panel, then to the
 * clock status and the main tick; network-time answers come in through on_time_answer() and end in
 * the same clock status. The bag, the shop and the cultivation screen share the work panel, which
 * takes the place of the cultivation area and the bottom bar. Crafting hides this screen, while
 * stages, sharing and settings open on top of it.
 */
#include "ui/main/main_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock/game_clock.h"
#include "core/state/global.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "platform/time_client.h"
#include "ui/battle/stage_screen.h"
#include "ui/crafting/zhifu_screen.h"
#include "ui/cultivation/xiulian_main.h"
#include "ui/cultivation/xiulian_panel.h"
#include "ui/main/settings_window.h"
#include "ui/main/share_window.h"
#include "ui/main/work_panel.h"
#include "ui/shop/bag_screen.h"
#include "ui/shop/shop_screen.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

MainScreen::MainScreen(const Services& services, Stage* stage)
    : Screen(services, stage),
      tick_(services.global, services.bus, services.clock, services.time_client),
      second_timer_(services.game_clock, std::chrono::milliseconds(kSecondMs), [this] { on_second(); }),
      sky_(this, stage, services.random),
      cultivation_area_(new QWidget(this)),
      work_panel_(new WorkPanel(this)) {
  setObjectName(QStringLiteral("main_screen"));
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));

  build_header();
  cultivation_area_->setGeometry(kCultivationRect);
  auto* cultivation_layout = new QVBoxLayout(cultivation_area_);
  cultivation_layout->setContentsMargins(0, 0, 0, 0);
  // The panel lives as long as this screen and cultivates on its second.
  xiulian_panel_ = new XiulianPanel(services_, cultivation_area_);
  cultivation_layout->addWidget(xiulian_panel_);
  connect(this, &MainScreen::second_passed, xiulian_panel_, &XiulianPanel::on_second);
  connect(xiulian_panel_, &XiulianPanel::progress_pressed, this, &MainScreen::show_xiulian_zhilu_panel);

  build_nav();
  build_bottom_bar();

  work_panel_->setGeometry(kWorkPanelRect);
  connect(work_panel_, &WorkPanel::close_pressed, this, &MainScreen::close_work_panel);
  // These connections come before the request below, so no answer is missed and a change that
  // clock_status_.requested() reports reaches the label.
  connect(&services_.time_client, &TimeClient::answered, this, &MainScreen::on_time_answer);
  // The thirtieth tick's re-check closes saving and sends a request.
  connect(&services_.global, &Global::time_check_fail, this, [this] { clock_status_.requested(); });
  connect(&clock_status_, &ClockStatus::changed, this, &MainScreen::show_clock_status);

  services_.time_client.request();
  clock_status_.requested();
  second_timer_.start();
}

MainScreen::~MainScreen() = default;

void MainScreen::build_header() {
  auto* title = new QLabel(QStringLiteral("灵符"), this);
  title->setFont(style::game_font(style::kFontHuge, true));
  style::set_role(title, style::kHugeTitle);
  title->setGeometry(70, 50, 400, 160);

  clock_status_label_ = new QLabel(this);
  clock_status_label_->setObjectName(QStringLiteral("clock_status"));
  clock_status_label_->setStyleSheet(style::text_sheet(style::kFontSmall, false, style::kParchmentDeep));
  clock_status_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  clock_status_label_->setGeometry(kClockStatusRect);
  // Only shown, never in the way of a press.
  clock_status_label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Sets the first text directly, as `changed` is connected only later in the constructor. The
  // label must exist by now.
  show_clock_status();
}

void MainScreen::show_clock_status() {
  const QString text = clock_status_.text();
  clock_status_label_->setText(text);
  clock_status_label_->setVisible(!text.isEmpty());
}

void MainScreen::build_nav() {
  struct Nav {
    QPushButton** button;
    const char* text;
    void (MainScreen::*action)();
  };
  // Each entry pairs the member that receives the button with the method its press calls. A
  // further button needs an entry here and a new count in kGap.
  const Nav navs[] = {{&bag_button_, "背包", &MainScreen::open_bag},
                      {&shop_button_, "商店", &MainScreen::open_shop},
                      {&zhifu_button_, "制符", &MainScreen::open_zhifu},
                      {&xiantu_button_, "仙途", &MainScreen::open_xiantu}};
  // Four buttons leave five equal gaps. On a stage 1500 wide that is (1500 - 4 * 300) / 5 = 60, so
  // the buttons start at 60, 420, 780 and 1140 and the last ends 60 before the edge.
  constexpr int kGap = (Stage::kGameSize.width() - 4 * kNavSize) / 5;
  int x = kGap;
  for (const Nav& n : navs) {
    auto* b = new QPushButton(QString::fromUtf8(n.text), this);
    style::set_role(b, style::kNavButton);
    b->setGeometry(x, kNavTop, kNavSize, kNavSize);
    connect(b, &QPushButton::clicked, this, n.action);
    *n.button = b;
    x += kNavSize + kGap;
  }
}

void MainScreen::build_bottom_bar() {
  bottom_bar_ = new QWidget(this);
  bottom_bar_->setGeometry(kBottomBarRect);
  share_button_ = new QPushButton(QStringLiteral("分享"), bottom_bar_);
  settings_button_ = new QPushButton(QStringLiteral("设置"), bottom_bar_);
  for (QPushButton* b : {share_button_, settings_button_}) style::set_role(b, style::kBarButton);
  share_button_->setGeometry(80, 30, 380, 130);
  settings_button_->setGeometry(kBottomBarRect.width() - 460, 30, 380, 130);
  connect(share_button_, &QPushButton::clicked, this, &MainScreen::open_share);
  connect(settings_button_, &QPushButton::clicked, this, &MainScreen::open_settings);
}

void MainScreen::on_second() {
  emit second_passed();
  // Before the tick, so a re-check sent by this tick waits from now.
  clock_status_.second();
  tick_.tick();
}

// The answer is first handled against the global state and the clock; what comes of it goes to the
// clock status, whose change redraws the label.
void MainScreen::on_time_answer(const QByteArray& body) {
  clock_status_.answered(handle_time_answer(services_.global, services_.clock, body, TimeScreen::Main));
}

// The cultivation area and the bottom bar hidden here come back in close_work_panel(), so a way
// out of the work panel must go through it.
void MainScreen::open_in_work_panel(QWidget* screen) {
  work_panel_->set_screen(screen);
  // Covered by the sheet: hidden, so it costs no painting. It keeps ticking.
  cultivation_area_->hide();
  work_panel_->show();
  work_panel_->raise();
  bottom_bar_->hide();
}

// The panel is hidden before it is cleared, so the screen's removal is not seen. open_zhifu()
// calls this whether or not a screen is open, so it has to work on an empty panel too.
void MainScreen::close_work_panel() {
  work_panel_->hide();
  cultivation_area_->show();
  bottom_bar_->show();
  work_panel_->clear();
}

bool MainScreen::escape() {
  // false tells the caller that there was nothing open here to close.
  if (!work_panel_->isVisible()) return false;
  // A small window of the opened screen goes first, then the screen itself.
  if (!escape_inside(work_panel_)) close_work_panel();
  return true;
}

void MainScreen::open_bag() { open_in_work_panel(new BagScreen(services_)); }

void MainScreen::open_shop() { open_in_work_panel(new ShopScreen(services_)); }

void MainScreen::show_xiulian_zhilu_panel() { open_in_work_panel(new xiulian_main(services_)); }

void MainScreen::open_zhifu() {
  // The check comes before anything is closed or built, so a refused press leaves an open bag or
  // shop as it was.
  if (!services_.player.can_open_zhifu()) {
    services_.bus.set_alert_info_func(kLingqiShortText);
    return;
  }
  // Closed first, so the player comes back from crafting to the cultivation panel and not to an
  // old work screen.
  close_work_panel();
  auto* zhifu = new ZhifuScreen(services_);
  // This screen stays hidden (and keeps ticking) until the player leaves the crafting screen.
  connect(zhifu, &ZhifuScreen::closed, this, &QWidget::show);
  open_on_top(zhifu);
  hide();
}

void MainScreen::open_xiantu() {
  if (!services_.player.can_open_xiantu()) {
    services_.bus.set_alert_info_func(kLingqiShortText);
    return;
  }
  // One at a time: the keyboard still reaches this screen's buttons beneath it.
  if (stage_screen_) return;
  // On top, with this screen in view (and ticking) beneath it.
  auto* stages = new StageScreen(services_);
  // A QPointer, so it turns null when the stage screen is deleted, and the button works again.
  stage_screen_ = stages;
  connect(stages, &StageScreen::stage_started, this, &MainScreen::battle_wanted);
  open_on_top(stages);
}

void MainScreen::open_share() { open_on_top(new ShareWindow(services_)); }

SettingsWindow* MainScreen::open_settings() {
  auto* w = new SettingsWindow(services_);
  open_on_top(w);
  return w;
}

}  // namespace lingfu
