/*
 * Shows the scrolling map of stages, with a talent panel and an ask box over it, and starts the
 * stage the player confirms. The one ask box serves both the start question and plain notices, and
 * asked_stage_ tells them apart: it holds the stage being asked about, or 0 for a notice. A
 * confirmed stage leads through start_stage(), which closes the screen, hands the level to
 * FightInfo and emits stage_started. The talent panel takes the place of the map and top bar while
 * it is open, and escape() peels these layers off one at a time.
 */
#include "ui/battle/stage_screen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "core/state/fight_info.h"
#include "core/state/signal_bus.h"
#include "ui/battle/ask_box.h"
#include "ui/battle/talent_panel.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

namespace {

// The map's ground: a night path climbing through the clouds, the stages on it.
class StageMap : public QWidget {
 public:
  explicit StageMap(QWidget* parent) : QWidget(parent) {
    setFixedSize(Stage::kGameSize.width(), StageScreen::kMapHeight);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setClipRegion(e->region());
    // The gradient spans the whole map, not the exposed strip, so parts painted at different
    // scroll positions join without a seam.
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(10, 12, 34));
    sky.setColorAt(0.6, QColor(30, 36, 78));
    sky.setColorAt(1, QColor(58, 70, 110));
    p.fillRect(rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath route;
    for (int n = 1; n <= StageScreen::kStageCount; ++n) {
      // The route asks stage_rect() for its points, as the buttons do for their places, so a
      // change there moves both together.
      const QPointF c = StageScreen::stage_rect(n).center();
      if (n == 1)
        route.moveTo(c);
      else
        route.lineTo(c);
    }
    p.setPen(QPen(QColor(232, 190, 104, 150), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(route);
    // The thin dashes go on after the broad stroke, or it would cover them.
    p.setPen(QPen(QColor(250, 244, 228, 90), 8, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(route);
  }
};

}  // namespace

// The child widgets are made in the initializer list because later ones need earlier ones as
// parents: the buttons sit in top_bar_, and the marker sits on talent_button_.
StageScreen::StageScreen(const Services& services)
    : Screen(services),
      top_bar_(new QWidget(this)),
      map_area_(make_scroll_list(this, {.bar = false, .fit = false, .name = QStringLiteral("通天仙路关卡地图")})),
      yuansu_button_(new QPushButton(QStringLiteral("元素"), top_bar_)),
      talent_button_(new QPushButton(QStringLiteral("天赋"), top_bar_)),
      talent_marker_(new QLabel(talent_button_)),
      close_(new QPushButton(QStringLiteral("✕"), top_bar_)),
      talent_panel_(new TalentPanel(services.fight, this)),
      ask_(new AskBox(services.game_clock, this, kAskRect, kAskMs)) {
  setObjectName(QStringLiteral("stage_screen"));
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));
  setStyleSheet(QStringLiteral("#stage_screen { background: rgb(10, 12, 34); }"));

  top_bar_->setObjectName(QStringLiteral("stage_top_bar"));
  style::set_role(top_bar_, style::kSheet);
  top_bar_->setGeometry(kTopBarRect);
  auto* title = new QLabel(QStringLiteral("通天仙路"), top_bar_);
  style::set_role(title, style::kTitle);
  title->setGeometry(60, 50, 520, 130);
  yuansu_button_->setObjectName(QStringLiteral("stage_yuansu"));
  yuansu_button_->setAccessibleName(QStringLiteral("元素亲和"));
  talent_button_->setObjectName(QStringLiteral("stage_talent"));
  talent_button_->setAccessibleName(QStringLiteral("天赋"));
  for (QPushButton* b : {yuansu_button_, talent_button_}) style::set_role(b, style::kBarButton);
  yuansu_button_->setGeometry(620, 55, 280, 120);
  talent_button_->setGeometry(930, 55, 280, 120);
  talent_marker_->setObjectName(QStringLiteral("stage_talent_marker"));
  talent_marker_->setGeometry(236, 6, 36, 36);
  talent_marker_->setStyleSheet(QStringLiteral("background: rgb(220, 40, 30); border-radius: 18px;"));
  // Lets a tap on the red dot through to the talent button under it.
  talent_marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  close_->setObjectName(QStringLiteral("stage_close"));
  close_->setAccessibleName(QStringLiteral("关闭仙途"));
  style::set_role(close_, style::kCloseButton);
  close_->setGeometry(1330, 55, 120, 120);

  map_area_->setObjectName(QStringLiteral("stage_map"));
  map_area_->setGeometry(kMapRect);
  auto* map = new StageMap(map_area_);
  for (int n = 1; n <= kStageCount; ++n) {
    auto* b = new QPushButton(QString::number(n), map);
    b->setObjectName(QStringLiteral("stage_%1").arg(n));
    b->setAccessibleName(QStringLiteral("第%1关").arg(n));
    style::set_role(b, style::kNavButton);
    b->setGeometry(stage_rect(n));
    // With xianlu_level at 3, stages 1 to 3 can be pressed. The level is read here, at
    // construction, so a later change does not unlock a button by itself.
    b->setEnabled(n <= services_.fight.xianlu_level);
    // A stage still locked reads as stone, not jade.
    b->setStyleSheet(QStringLiteral("QPushButton:disabled { background: rgb(66, 70, 92); color: rgb(140, 142, 158);"
                                    " border-color: rgb(100, 102, 118); }"));
    // `n` is captured by value: each button keeps its own number after the loop has moved on.
    connect(b, &QPushButton::clicked, this, [this, n] { press_stage(n); });
    Scoll_tool::follow(b, map_area_);
    stage_buttons_.push_back(b);
  }
  set_list_content(map_area_, map);

  talent_panel_->setGeometry(kTalentRect);
  talent_panel_->hide();
  connect(talent_panel_, &TalentPanel::add_pressed, this, &StageScreen::add_point);
  connect(talent_panel_, &TalentPanel::close_pressed, this, &StageScreen::close_talents);
  connect(yuansu_button_, &QPushButton::clicked, this, [this] { emit services_.bus.show_yuansu_main_info(); });
  connect(talent_button_, &QPushButton::clicked, this, &StageScreen::open_talents);
  connect(close_, &QPushButton::clicked, this, &Screen::close_screen);
  // Confirming a notice arrives here as well; asked_stage_ is 0 then and nothing starts.
  connect(ask_, &AskBox::confirmed, this, [this] {
    if (asked_stage_ > 0) start_stage();
  });
  refresh_marker();
  scroll_home();
}

QRect StageScreen::stage_rect(int stage) {
  // Stage 1 at the foot of the map, each next one higher, swinging from side to side.
  constexpr int kSize = 200;
  // Centres are 260 apart in height and buttons 200 tall, so neighbours never overlap. The sine
  // keeps x within 320 to 1180. Stage 1 is at x = 750, 450 above the foot; stage 2 gives 430 *
  // sin(0.9), about 337, so x = 1087 and 710 above the foot.
  const int y = kMapHeight - 450 - (stage - 1) * 260;
  const int x = 750 + int(std::lround(430 * std::sin((stage - 1) * 0.9)));
  return QRect(x - kSize / 2, y - kSize / 2, kSize, kSize);
}

QString StageScreen::confirm_title(int64_t n) { return QStringLiteral("LEVEL : ") + QString::number(n); }

// The count is worked out here and not read from the fight: 40 for stage 1, 85 for stage 10. It
// has to change along with the number of enemies the battle really sends.
QString StageScreen::confirm_text(int64_t n) {
  return QStringLiteral("敌人数量：") + QString::number(5 * n + 35) + QStringLiteral("\n\n开始战斗？");
}

// Scrolls home on each showing, so a place scrolled to earlier is not kept.
void StageScreen::showEvent(QShowEvent* e) {
  Screen::showEvent(e);
  scroll_home();
}

void StageScreen::scroll_home() {
  QScrollBar* bar = map_area_->verticalScrollBar();
  // The range follows the viewport's size, which a screen not shown yet has not been told.
  bar->setRange(0, std::max(0, kMapHeight - kMapRect.height()));
  // setValue() clamps to the current range, so it has to come after setRange(); before it, the
  // position could be cut short.
  bar->setValue(kHomeScroll);
}

// Called at construction and after a point is spent. Code that changes the free points elsewhere
// has to call it again for the dot to follow.
void StageScreen::refresh_marker() { talent_marker_->setVisible(services_.fight.free_points() > 0); }

// Without a talisman to fight with, the player gets a notice and asked_stage_ is cleared, so
// confirming it cannot start a stage asked about earlier.
void StageScreen::press_stage(int stage) {
  FightInfo& fight = services_.fight;
  if (!fight.check_has_fight_fuzhuan()) {
    asked_stage_ = 0;
    ask_->ask(kCheckTitle, kCheckText, false);
    return;
  }
  asked_stage_ = stage;
  ask_->ask(confirm_title(stage), confirm_text(stage), true);
}

// The stage is copied and cleared first, so a second confirmation finds 0 and does nothing. The
// level is set before stage_started goes out, so listeners find it in place. Members are still
// used after close_screen(), which therefore must not destroy the screen at once.
void StageScreen::start_stage() {
  const int64_t level = asked_stage_;
  asked_stage_ = 0;
  scroll_home();
  close_screen();
  services_.fight.set_level_info(level);
  emit stage_started(level);
}

// The panel is filled before it is shown, so it does not open on old figures.
void StageScreen::open_talents() {
  talent_panel_->fill();
  map_area_->hide();
  top_bar_->hide();
  talent_panel_->show();
  talent_panel_->raise();
}

// Undoes open_talents(); the two have to hide and show the same widgets, or part of the screen
// stays missing.
void StageScreen::close_talents() {
  talent_panel_->hide();
  map_area_->show();
  top_bar_->show();
}

// When the fight refuses the point, nothing is redrawn and a notice comes up over the panel, with
// asked_stage_ at 0. On success the marker is checked again, as the last free point may just have
// gone.
void StageScreen::add_point(const QString& key) {
  if (!services_.fight.add_point(key)) {
    asked_stage_ = 0;
    ask_->ask(kPointTitle, kPointText, false);
    return;
  }
  refresh_marker();
  talent_panel_->fill();
}

// The box comes first because a refused point opens it over the talent panel. Dismissing it leaves
// asked_stage_ as it was, which does no harm since each ask() here is preceded by setting it anew.
// With neither layer open, the base class decides.
bool StageScreen::escape() {
  if (ask_->asking()) {
    ask_->dismiss();
    return true;
  }
  if (talent_panel_->isVisible()) {
    close_talents();
    return true;
  }
  return Screen::escape();
}

}  // namespace lingfu
