/*
 * Runs the battle's controls: placing defence points, choosing fuzhuan, fighting, and the panel
 * for a pause, a win or a loss. Presses mostly change the shared FightInfo, and its signals come
 * back to refresh the counters, messages and panel, so the labels are copies and FightInfo holds
 * the state. start() swaps the preparation widgets for the fighting ones. The field is a separate
 * view in the stage's scene, made by open_field(), which should run before start() so that the
 * line switches reach it. Leaving goes through retire(), which cuts the ties to FightInfo before
 * the next screen is asked for.
 */
#include "ui/battle/battle_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/flow/ad_tool.h"
#include "core/state/fight_info.h"
#include "ui/battle/battle_sound.h"
#include "ui/battle/field_view.h"
#include "ui/battle/fuzhuan_entry.h"
#include "ui/battle/result_panel.h"
#include "ui/battle/select_window.h"
#include "ui/clocked_animation.h"
#include "ui/look.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

namespace {

// QProgressBar holds whole numbers, so the lingqi share is scaled to this many steps to keep the
// bar smooth.
constexpr double kBarSteps = 1000000;

QLabel* counter(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setStyleSheet(style::text_sheet(style::kFontSmall, false, style::kTextLight));
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

QWidget* ink_strip(QWidget* parent, const QRect& at) {
  auto* w = new QWidget(parent);
  style::set_role(w, style::kPanel);
  w->setGeometry(at);
  return w;
}

// The look alone changes here; the on or off state is carried by the button's text, see
// toggle_player_line.
void set_switch(QPushButton* b, bool on) {
  style::set_role(b, on ? style::kSwitchOn : style::kSwitchOff);
}

}  // namespace

// The layer keeps no points of its own. A press goes to FightInfo, and the repaint follows from
// player_set_point_changed, so changes made elsewhere show up as well.
PlacingLayer::PlacingLayer(FightInfo& fight, QWidget* parent)
    : QWidget(parent), fight_(fight), hint_(new QLabel(this)), close_(new QPushButton(QStringLiteral("完成"), this)) {
  setObjectName(QStringLiteral("placing_layer"));
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));
  hint_->setText(QStringLiteral("点击战场放置防御点"));
  hint_->setStyleSheet(style::text_sheet(style::kFontBody, true, style::kTextLight));
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setGeometry(0, 260, 1500, 100);
  // Lets a press on the hint fall through to the layer, so a point can also be placed under the
  // text.
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  close_->setObjectName(QStringLiteral("placing_close"));
  close_->setAccessibleName(QStringLiteral("放置完成"));
  style::set_role(close_, style::kBarButton);
  close_->setGeometry(500, 2960, 500, 150);
  connect(close_, &QPushButton::clicked, this, &PlacingLayer::close_pressed);
  connect(&fight_, &FightInfo::player_set_point_changed, this, qOverload<>(&QWidget::update));
  hide();
}

void PlacingLayer::mousePressEvent(QMouseEvent* e) {
  // The layer lies on the whole canvas at its origin: its pixels are the field's.
  fight_.add_player_point(e->position());
  // Keeps the press from travelling on to the battle screen behind.
  e->accept();
}

// Tints the field and draws the placed points in gold, with the player's fixed position in jade
// for orientation.
void PlacingLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(20, 30, 70, 70));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(style::kGold, 8));
  p.setBrush(QColor(232, 190, 104, 60));
  for (const QPointF& pt : fight_.player_set_point) p.drawEllipse(pt, 36, 36);
  p.setPen(QPen(style::kJade, 8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(FightInfo::kPlayerPos, 50, 50);
}

// The build order matters: the two build functions create the widgets that the refresh calls at
// the end fill, and siblings created later lie on top, which puts the result panel and the placing
// layer above the bars and buttons.
BattleScreen::BattleScreen(const Services& services, QWidget* parent)
    : Screen(services, parent),
      world_(std::make_unique<BattleWorld>(services.game_clock, services.fight)),
      flash_animation_(new QPropertyAnimation(this, "flash", this)),
      exp_animation_(new QPropertyAnimation(this, "exp_grow", this)),
      flash_clock_(std::make_unique<ClockedAnimation>(services.game_clock, flash_animation_)),
      exp_clock_(std::make_unique<ClockedAnimation>(services.game_clock, exp_animation_)) {
  setObjectName(QStringLiteral("battle_screen"));
  // The field is drawn beneath the stage: this screen paints no ground.
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));
  flash_animation_->setDuration(kFlashMs);
  flash_animation_->setStartValue(0.0);
  flash_animation_->setEndValue(1.0);
  exp_animation_->setDuration(kExpGrowMs);
  exp_animation_->setStartValue(0.0);
  exp_animation_->setEndValue(1.0);

  build_top();
  build_bottom();

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("battle_message"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setGeometry(kMessageRect);
  message_->setAttribute(Qt::WA_TransparentForMouseEvents);
  message_->hide();

  result_ = new ResultPanel(services_.game_clock, this, kResultRect);
  connect(result_->close_button(), &QPushButton::clicked, this, &BattleScreen::press_close);
  connect(result_->restart_button(), &QPushButton::clicked, this, &BattleScreen::press_restart);
  connect(result_->exit_button(), &QPushButton::clicked, this, &BattleScreen::press_exit);
  connect(result_->ad_button(), &QPushButton::clicked, this, &BattleScreen::press_ad);

  placing_ = new PlacingLayer(services_.fight, this);
  connect(placing_, &PlacingLayer::close_pressed, this, &BattleScreen::close_placing);

  FightInfo& f = services_.fight;
  connect(&f, &FightInfo::player_set_point_changed, this, &BattleScreen::refresh_points);
  connect(&f, &FightInfo::enemy_num_changed, this, &BattleScreen::refresh_enemies);
  // The fraction is cut off, not rounded: a wait of 2.9 shows as 2. Each change goes through
  // show_message and so replays the pop.
  connect(&f, &FightInfo::wait_time_changed, this,
          [this] { show_message(QString::number(int64_t(std::trunc(services_.fight.wait_time)))); });
  connect(&f, &FightInfo::show_info, this, &BattleScreen::show_message);
  connect(&f, &FightInfo::getted_exp_changed, this, &BattleScreen::show_exp);
  connect(&f, &FightInfo::player_lingqi_change, this, &BattleScreen::refresh_lingqi);
  connect(&f, &FightInfo::pause_game, this, &BattleScreen::on_pause_game);
  connect(&f, &FightInfo::restart_game, this, &BattleScreen::on_restart_game);

  level_label_->setText(QStringLiteral("LEVEL ") + QString::number(f.level_num.value_or(1)));
  // The signals tell of changes only, so the present values are read once by hand.
  refresh_points();
  refresh_enemies();
  refresh_lingqi();
  rebuild_bar();
  // Before the fight only the defence point counters and the button row show.
  for (QWidget* w : std::initializer_list<QWidget*>{enemy_counters_, player_line_, enemy_line_, bar_area_, exp_row_, lingqi_bar_,
                     lingqi_label_, pause_})
    w->hide();
}

// The animations act on this screen's properties, so their clocks stop while the screen is still
// whole. A selection window left open is closed too, since it serves this screen's bar.
BattleScreen::~BattleScreen() {
  flash_clock_->stop();
  exp_clock_->stop();
  if (select_) select_->close_screen();
}

void BattleScreen::build_top() {
  level_label_ = new QLabel(this);
  level_label_->setObjectName(QStringLiteral("battle_level"));
  level_label_->setStyleSheet(style::text_sheet(style::kFontTitle, true, style::kGold));
  level_label_->setAlignment(Qt::AlignCenter);
  level_label_->setGeometry(400, 40, 700, 120);
  level_label_->setAttribute(Qt::WA_TransparentForMouseEvents);

  pause_ = new QPushButton(QStringLiteral("暂停"), this);
  pause_->setObjectName(QStringLiteral("battle_pause"));
  pause_->setAccessibleName(QStringLiteral("暂停"));
  style::set_role(pause_, style::kBarButton);
  pause_->setGeometry(1230, 40, 230, 120);

  point_counters_ = ink_strip(this, QRect(40, 180, 1420, 110));
  point_limit_ = counter(point_counters_, "battle_point_limit");
  point_limit_->setGeometry(40, 10, 640, 90);
  point_count_ = counter(point_counters_, "battle_point_count");
  point_count_->setGeometry(740, 10, 640, 90);

  // Lies on the same rectangle as the point counters. One strip shows at a time: the points before
  // the fight, the enemies from start() on.
  enemy_counters_ = ink_strip(this, QRect(40, 180, 1420, 110));
  total_enemy_ = counter(enemy_counters_, "battle_total_enemy");
  total_enemy_->setGeometry(30, 10, 450, 90);
  last_enemy_ = counter(enemy_counters_, "battle_last_enemy");
  last_enemy_->setGeometry(490, 10, 450, 90);
  has_enemy_ = counter(enemy_counters_, "battle_has_enemy");
  has_enemy_->setGeometry(950, 10, 450, 90);

  player_line_ = new QPushButton(kPlayerLineShow, this);
  player_line_->setObjectName(QStringLiteral("battle_player_line"));
  enemy_line_ = new QPushButton(kEnemyLineShow, this);
  enemy_line_->setObjectName(QStringLiteral("battle_enemy_line"));
  // Both switches begin as off, with a text that offers to show the line; start() turns them on.
  for (QPushButton* b : {player_line_, enemy_line_}) {
    b->setAccessibleName(b->text());
    set_switch(b, false);
    b->setStyleSheet(style::text_sheet(style::kFontSmall, true));
  }
  player_line_->setGeometry(40, 310, 520, 110);
  enemy_line_->setGeometry(940, 310, 520, 110);
  connect(player_line_, &QPushButton::clicked, this, &BattleScreen::toggle_player_line);
  connect(enemy_line_, &QPushButton::clicked, this, &BattleScreen::toggle_enemy_line);
}

void BattleScreen::build_bottom() {
  exp_row_ = new QWidget(this);
  exp_row_->setObjectName(QStringLiteral("battle_exp_row"));
  exp_row_->setGeometry(40, 2180, 1420, 220);
  exp_row_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* exp_caption = new QLabel(QStringLiteral("获得经验"), exp_row_);
  exp_caption->setStyleSheet(style::text_sheet(style::kFontBody, true, style::kGold));
  exp_caption->setGeometry(0, 60, 300, 100);
  exp_value_ = new QLabel(QStringLiteral("0"), exp_row_);
  exp_value_->setObjectName(QStringLiteral("battle_exp"));
  exp_value_->setGeometry(300, 0, 1120, 220);
  exp_value_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The gold style of the value is set nowhere but in set_exp_grow, so it is called once here for
  // the time before any experience arrives.
  set_exp_grow(1);

  lingqi_bar_ = new QProgressBar(this);
  lingqi_bar_->setObjectName(QStringLiteral("battle_lingqi_bar"));
  lingqi_bar_->setTextVisible(false);
  lingqi_bar_->setRange(0, int(kBarSteps));
  lingqi_bar_->setGeometry(40, 2420, 1420, 90);
  style::set_bar_color(lingqi_bar_, style::kJade);
  lingqi_label_ = new QLabel(this);
  lingqi_label_->setObjectName(QStringLiteral("battle_lingqi"));
  lingqi_label_->setStyleSheet(style::text_sheet(style::kFontSmall, true, style::kTextLight));
  lingqi_label_->setAlignment(Qt::AlignCenter);
  // The same rectangle as the bar; being created later, the label is drawn over it.
  lingqi_label_->setGeometry(40, 2420, 1420, 90);
  lingqi_label_->setAttribute(Qt::WA_TransparentForMouseEvents);

  bar_area_ = make_scroll_list(this, {.along = Qt::Horizontal, .bar = false, .see_through = true});
  bar_area_->setObjectName(QStringLiteral("battle_fuzhuan_bar"));
  bar_area_->setGeometry(0, 2520, 1500, 680);
  bar_content_ = new QWidget;
  bar_content_->setObjectName(QStringLiteral("battle_bar_content"));
  bar_layout_ = new QHBoxLayout(bar_content_);
  bar_layout_->setContentsMargins(30, 0, 30, 0);
  bar_layout_->setSpacing(24);
  bar_layout_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  set_list_content(bar_area_, bar_content_);

  button_row_ = new QWidget(this);
  button_row_->setObjectName(QStringLiteral("battle_buttons"));
  // Overlaps the lower part of the fuzhuan bar, which is no conflict because the bar is hidden
  // during preparation and this row is hidden by start().
  button_row_->setGeometry(40, 2900, 1420, 180);
  auto* row = new QHBoxLayout(button_row_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(40);
  place_ = new QPushButton(QStringLiteral("放置防御点"), button_row_);
  place_->setObjectName(QStringLiteral("battle_place"));
  choose_ = new QPushButton(QStringLiteral("选择符篆"), button_row_);
  choose_->setObjectName(QStringLiteral("battle_choose"));
  start_ = new QPushButton(QStringLiteral("开始战斗"), button_row_);
  start_->setObjectName(QStringLiteral("battle_start"));
  for (QPushButton* b : {place_, choose_, start_}) {
    b->setAccessibleName(b->text());
    style::set_role(b, style::kBarButton);
    b->setMinimumHeight(160);
    row->addWidget(b);
  }
  connect(place_, &QPushButton::clicked, this, &BattleScreen::open_placing);
  connect(choose_, &QPushButton::clicked, this, &BattleScreen::open_select);
  connect(start_, &QPushButton::clicked, this, &BattleScreen::start);
  connect(pause_, &QPushButton::clicked, this, &BattleScreen::press_pause);
}

// The counts decide which steps are offered. With a limit of 3, no point placed shows only the
// placing button, one or two show both, and three leave only the choosing button. A missing limit
// counts as 0, so nothing can be placed.
void BattleScreen::refresh_points() {
  const FightInfo& f = services_.fight;
  const int64_t limit = f.player_can_set_point.value_or(0);
  const auto placed = int64_t(f.player_set_point.size());
  point_limit_->setText(QStringLiteral("防御点上限：") + QString::number(limit));
  point_count_->setText(QStringLiteral("已放置：") + QString::number(placed));
  place_->setVisible(placed < limit);
  choose_->setVisible(placed > 0);
}

void BattleScreen::refresh_enemies() {
  const FightInfo& f = services_.fight;
  total_enemy_->setText(QStringLiteral("敌人总数：") + QString::number(f.total_enemy_num));
  last_enemy_->setText(QStringLiteral("待出现：") + QString::number(f.last_enemy_num));
  has_enemy_->setText(QStringLiteral("场上：") + QString::number(f.has_enemy_num));
}

// An empty or missing pool gives an empty bar instead of a division by zero; 50 left of 200 gives
// 250000 steps. The clamp holds for the bar alone, and the label shows the numbers as they are.
void BattleScreen::refresh_lingqi() {
  const FightInfo& f = services_.fight;
  const int64_t pool = f.player_all_lingqi.value_or(0);
  const int64_t available = f.available_lingqi();
  lingqi_bar_->setValue(pool > 0 ? int(std::clamp(double(available) / double(pool), 0.0, 1.0) * kBarSteps) : 0);
  lingqi_label_->setText(QStringLiteral("灵气值：%1/%2").arg(available).arg(pool));
}

// The button row gives way so that presses reach the field. close_placing brings back the row but
// not the pause button, which waits for start().
void BattleScreen::open_placing() {
  button_row_->hide();
  pause_->hide();
  placing_->show();
  placing_->raise();
}

void BattleScreen::close_placing() {
  placing_->hide();
  button_row_->show();
}

SelectWindow* BattleScreen::select_window() const { return select_; }

void BattleScreen::open_select() {
  // One selection window at a time; a second press while it is open does nothing.
  if (select_) return;
  select_ = new SelectWindow(services_);
  connect(select_, &SelectWindow::select_fz_over, this, &BattleScreen::rebuild_bar);
  open_on_top(select_);
}

// Makes the bar anew from the fight's entries instead of patching it, so any earlier FuzhuanEntry
// pointer is stale afterwards. Runs at construction and after each select_fz_over.
void BattleScreen::rebuild_bar() {
  for (FuzhuanEntry* e : bar_entries_) {
    // deleteLater acts only when control returns to the event loop, so the old entries are hidden
    // now or they would stand beside the new ones.
    e->hide();
    e->deleteLater();
  }
  bar_entries_.clear();
  FightInfo& f = services_.fight;
  for (const FightFuzhuanEntry& e : bar_entries(f)) {
    auto* entry = new FuzhuanEntry(services_.fuzhuan_store, bar_content_);
    // A made fuzhuan and a base one fill the entry through different setters.
    if (e.made)
      entry->set_fuzhuan_by_dict(e);
    else
      entry->set_fuzhuan_base(e);
    bar_layout_->addWidget(entry);
    connect(entry, &FuzhuanEntry::picture_pressed, this, &BattleScreen::press_bar_picture);
    connect(entry, &FuzhuanEntry::action_pressed, this, &BattleScreen::use);
    bar_entries_.push_back(entry);
  }
  // With an empty bar the fight cannot be started from here.
  start_->setVisible(!bar_entries_.empty());
}

// Goes from preparation to fighting. The lines are toggled only if their text still offers to show
// them, so a line that is already on is not switched off. The toggles come before start_fight(),
// so the field view has its line settings when the fight begins.
void BattleScreen::start() {
  point_counters_->hide();
  button_row_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{enemy_counters_, player_line_, enemy_line_, bar_area_, pause_}) w->show();
  if (player_line_->text() == kPlayerLineShow) toggle_player_line();
  if (enemy_line_->text() == kEnemyLineShow) toggle_enemy_line();
  services_.fight.start_fight();
  exp_row_->show();
  lingqi_bar_->show();
  lingqi_label_->show();
}

// The text is the state: while it offers to show, the line is hidden. It is read before being
// changed, and both the role and the signal use that first reading. Changing the text elsewhere
// would flip the next press.
void BattleScreen::toggle_player_line() {
  const bool show = player_line_->text() == kPlayerLineShow;
  player_line_->setText(show ? kPlayerLineHide : kPlayerLineShow);
  player_line_->setAccessibleName(player_line_->text());
  set_switch(player_line_, show);
  emit show_player_line(show);
}

// Works as toggle_player_line does, but with the enemy line's own texts and signal.
void BattleScreen::toggle_enemy_line() {
  const bool show = enemy_line_->text() == kEnemyLineShow;
  enemy_line_->setText(show ? kEnemyLineHide : kEnemyLineShow);
  enemy_line_->setAccessibleName(enemy_line_->text());
  set_switch(enemy_line_, show);
  emit show_enemy_line(show);
}

// A press on the picture spends nothing; it uncovers the action button, and that button's press
// leads to use().
void BattleScreen::press_bar_picture(FuzhuanEntry* entry) {
  entry->action_button()->show();
  // Shown, the bar may be dragged by its pictures.
  Scoll_tool::follow(entry->picture_button(), bar_area_);
}

// Without enough lingqi the entry stays as it was. After any other outcome the count is shown
// again, and an entry with none left leaves the bar.
void BattleScreen::use(FuzhuanEntry* entry) {
  const FightUse used = use_fight_fuzhuan(services_.fight, entry->entry());
  if (used == FightUse::NoLingqi) return;
  entry->refresh_count();
  if (entry->entry().has_num <= 0) remove_from_bar(entry);
}

// Reached through a signal of the entry itself, so the widget must outlive this call: it leaves
// the list and the view now and is deleted later.
void BattleScreen::remove_from_bar(FuzhuanEntry* entry) {
  bar_entries_.erase(std::remove(bar_entries_.begin(), bar_entries_.end(), entry), bar_entries_.end());
  entry->hide();
  entry->deleteLater();
}

void BattleScreen::set_flash(qreal f) {
  flash_ = f;
  // A pop: large and bright at the start, settling to its size.
  const int size = int(kMessageFontSize * (1.5 - 0.5 * f));
  QColor c = style::kGold;
  c.setAlphaF(0.55 + 0.45 * (1 - f));
  message_->setStyleSheet(style::text_sheet(size, true, c));
}

// A message and the result panel share the middle of the screen, so the panel goes. set_flash(0)
// puts the text at its starting size before the clock's first step, even when a former message is
// still settling.
void BattleScreen::show_message(const QString& text) {
  result_->hide();
  message_->setText(text);
  message_->show();
  message_->raise();
  set_flash(0);
  flash_clock_->start();
}

void BattleScreen::set_exp_grow(qreal g) {
  exp_grow_ = g;
  // At g = 0 the product is 0, which is no valid font size, so 1 is the smallest.
  const int size = std::max(1, int(exp_font_size_ * g));
  exp_value_->setStyleSheet(style::text_sheet(size, true, style::kGold));
}

void BattleScreen::show_exp() {
  const int64_t exp = services_.fight.geted_exp;
  exp_value_->setText(QString::number(exp));
  // 99999 still takes the usual size, and 100000, with its sixth digit, takes the other. The
  // choice comes before set_exp_grow(0), which multiplies it.
  exp_font_size_ = exp > 99999 ? kExpFontSizeLarge : kExpFontSize;
  set_exp_grow(0);
  exp_clock_->start();
}

// The panel is not opened here: on_pause_game does that when FightInfo emits pause_game.
void BattleScreen::press_pause() { services_.fight.pause(); }

// Copies the numbers as they stand now. On a win this runs before complete_stage(), so the panel
// first holds the experience from before the reward.
void BattleScreen::fill_stats() {
  const FightInfo& f = services_.fight;
  result_->total_kills_label()->setText(QStringLiteral("总击杀数：") + QString::number(f.player_kill_enemy_num));
  result_->total_hurts_label()->setText(QStringLiteral("受伤总数：") + QString::number(f.enemy_hurt_player_num));
  result_->kills_label()->setText(QStringLiteral("当前击杀：") + QString::number(f.player_kill_enemy_num_curr));
  result_->hurts_label()->setText(QStringLiteral("当前受伤：") + QString::number(f.enemy_hurt_player_num_curr));
  result_->exp_gained_label()->setText(QStringLiteral("已获得经验：") + QString::number(f.geted_exp));
  result_->set_exp(f.has_exp, f.max_exp);
  result_->exp_label()->setText(QStringLiteral("LEVEL:%1   %2/%3").arg(f.player_level).arg(f.has_exp).arg(f.max_exp));
}

// One signal covers three cases, tested in this order: no health left is a loss, even if the last
// enemy fell at the same time; no enemy waiting or on the field is a win; anything else is a plain
// pause. Missing health counts as 0 and so as a loss. The panel is reused, so each branch sets
// both what it shows and what it hides.
void BattleScreen::on_pause_game() {
  FightInfo& f = services_.fight;
  if (f.player_hp.value_or(0) <= 0) {
    view_ = View::Fail;
    result_->title_label()->setText(kFailTitle);
    result_->hint_label()->setText(kFailHint);
    result_->hint_label()->show();
    result_->stats()->hide();
    result_->close_button()->hide();
    message_->hide();
    result_->ad_button()->show();
  } else {
    fill_stats();
    result_->hint_label()->hide();
    result_->stats()->show();
    result_->ad_button()->hide();
    if (f.last_enemy_num == 0 && f.has_enemy_num == 0) {
      view_ = View::Completed;
      result_->title_label()->setText(kDoneTitle);
      // Closing the panel resumes the fight, which makes sense only for a pause, so a win and a
      // loss hide this button.
      result_->close_button()->hide();
      // Taken before complete_stage() is called, so that the old value is still at hand for the
      // bar's movement. When that call returns nothing, the figures from fill_stats stay as they
      // are.
      const int64_t from = f.has_exp;
      if (const std::optional<bool> gained = f.complete_stage()) {
        result_->move_exp(*gained ? 0 : from, f.has_exp, f.max_exp);
        result_->exp_label()->setText(QStringLiteral("LEVEL:%1%2%3/%4")
                                          .arg(f.player_level)
                                          .arg(*gained ? QStringLiteral("   ") : QStringLiteral("↑    "))
                                          .arg(f.has_exp)
                                          .arg(f.max_exp));
      }
    } else {
      view_ = View::Paused;
      result_->title_label()->setText(QStringLiteral("通天仙路L") + QString::number(f.level_num.value_or(1)));
      result_->close_button()->show();
    }
  }
  result_->restart_button()->show();
  result_->exit_button()->show();
  // Comes last, when the texts and buttons for the case are settled.
  result_->play_show();
}

void BattleScreen::on_restart_game() {
  result_->hide();
  view_ = View::None;
}

void BattleScreen::press_close() {
  result_->hide();
  services_.fight.resume();
}

// Needs the screen to be on a stage, because the view is put into the stage's scene; without one,
// or when the field is already open, the call does nothing.
void BattleScreen::open_field(MusicPlayer* music) {
  if (field_view_ || !stage()) return;
  field_view_ = std::make_unique<FieldView>(stage()->scene(), *world_, services_.fight, nullptr);
  connect(this, &BattleScreen::show_player_line, field_view_.get(), &FieldView::set_show_player_line);
  connect(this, &BattleScreen::show_enemy_line, field_view_.get(), &FieldView::set_show_enemy_line);
  // Reduced motion: no numbers float off the bodies.
  const Look& look = stage()->look();
  field_view_->set_float_texts_shown(!look.reduced_motion());
  // The setting is read once above and then followed here. Naming the view as the context ends the
  // connection when the view is destroyed, so the captured pointer is not used after that.
  connect(&look, &Look::reduced_motion_changed, field_view_.get(),
          [view = field_view_.get()](bool on) { view->set_float_texts_shown(!on); });
  sound_ = std::make_unique<BattleSound>(*world_, services_.global, music);
}

void BattleScreen::retire() {
  // The screen goes at the end of the turn; until then neither it nor its field may follow a
  // stage that is no longer theirs (a restart's new field is already listening), and the old
  // field leaves the scene at once.
  field_view_.reset();
  // The view and the sound were both built on *world_, so they go first; the world itself lives on
  // until the screen is destroyed.
  sound_.reset();
  FightInfo& f = services_.fight;
  QObject::disconnect(&f, nullptr, world_.get(), nullptr);
  QObject::disconnect(&f, nullptr, this, nullptr);
  f.detach_field(world_.get());
}

// retire() comes first so that signals sent during the reset no longer reach this screen or its
// world. The new battle is asked for last, once the level info is fresh.
void BattleScreen::press_restart() {
  retire();
  services_.fight.reset_level_info();
  emit restart_wanted();
}

// Leaves the level info as it is; only a restart resets it here.
void BattleScreen::press_exit() {
  retire();
  emit exit_wanted();
}

void BattleScreen::press_ad() { services_.ad.load_fight_ad(); }

// The base class has the first say, then an open placing layer is closed as its own button would
// do. False tells the caller that nothing here used the key.
bool BattleScreen::escape() {
  if (Screen::escape()) return true;
  if (placing_->isVisible()) {
    close_placing();
    return true;
  }
  return false;
}

}  // namespace lingfu
