/*
 * Lays out the opening screen and turns the signals of StartFlow into changes on it; no step of
 * the start is decided here. begin() sets the flow going and a timer ticks it once a second. When
 * the flow asks for the bar to fill, the notice gives way to an animation, and when the check
 * passes, the screen stops ticking and asks to be replaced.
 */
#include "ui/main/start_screen.h"

#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "core/clock/game_clock.h"
#include "core/state/global.h"
#include "ui/main/main_screen.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

StartScreen::StartScreen(const Services& services, Stage* stage)
    : Screen(services, stage),
      flow_(services.store_sdk, services.time_client, services.global, services.clock),
      sky_(this, stage, services.random) {
  setObjectName(QStringLiteral("start_screen"));
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));

  auto* title = new QLabel(QStringLiteral("灵符"), this);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(style::text_sheet(220, true, style::kGold));
  title->setGeometry(kTitleRect);
  auto* subtitle = new QLabel(QStringLiteral("修 仙 · 画 符 · 御 敌"), this);
  subtitle->setAlignment(Qt::AlignCenter);
  subtitle->setGeometry(kSubtitleRect);

  build_notice();

  status_ = new QLabel(QStringLiteral("正在进入仙途……"), this);
  status_->setAlignment(Qt::AlignCenter);
  status_->setGeometry(kStatusRect);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setGeometry(kBarRect);
  style::set_bar_color(bar_, style::kJade);
  fill_ = new QPropertyAnimation(bar_, "value", this);
  fill_->setDuration(kFillMs);
  // The animation is started and stopped through this wrapper, not directly, so that it follows
  // the game clock.
  fill_play_ = std::make_unique<ClockedAnimation>(game_clock(), fill_);

  auto* advice = new QLabel(QStringLiteral("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
                                           "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。"),
                            this);
  advice->setAlignment(Qt::AlignCenter);
  advice->setWordWrap(true);
  advice->setStyleSheet(style::text_sheet(style::kFontSmall));
  advice->setGeometry(kAdviceRect);

  connect(&flow_, &StartFlow::fill_bar, this, &StartScreen::fill_bar);
  connect(&flow_, &StartFlow::check_passed, this, &StartScreen::open_main_screen);

  // Ticks start with construction, so the flow may be ticked before begin() has been called.
  tick_timer_.start();
}

StartScreen::~StartScreen() = default;

void StartScreen::begin() {
  if (begun_) return;
  // Set before the flow starts, so even a call made from within flow_.begin() is turned away.
  begun_ = true;
  flow_.begin();
}

void StartScreen::build_notice() {
  notice_ = new QWidget(this);
  style::set_role(notice_, style::kPanel);
  notice_->setAttribute(Qt::WA_StyledBackground);
  notice_->setGeometry(kNoticeRect);
  auto* layout = new QVBoxLayout(notice_);
  layout->setContentsMargins(90, 70, 90, 70);
  layout->setSpacing(40);
  auto* heading = new QLabel(QStringLiteral("公 告"), notice_);
  style::set_role(heading, style::kTitle);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  auto* text = new QLabel(QStringLiteral("道友安好！\n\n"
                                         "· 功法每秒吸纳灵气，放置亦可修炼。\n"
                                         "· 封印灵石解封后可助修炼，亦是坊市通货。\n"
                                         "· 观看激励视频可获得广告币与灵石。\n"
                                         "· 存档仅在校准网络时间后写入。\n\n"
                                         "祝道友早日飞升。"),
                          notice_);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(text, 1);
}

void StartScreen::on_tick() { flow_.tick(); }

void StartScreen::fill_bar() {
  notice_->hide();
  fill_play_->stop();
  // Starts from the value now shown, so a repeated request does not jump back: a bar at 40 runs
  // from 40 to 100. Stopping comes first so the range is not changed during a run.
  fill_->setStartValue(bar_->value());
  fill_->setEndValue(bar_->maximum());
  fill_play_->start();
}

void StartScreen::open_main_screen() {
  // The timer stops before the signal goes out, so the flow is not ticked again while this screen
  // is being replaced. The emit stays last, and no member is touched after it.
  tick_timer_.stop();
  emit main_screen_wanted();
}

}  // namespace lingfu
