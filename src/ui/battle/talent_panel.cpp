/*
 * Builds the talent sheet once and afterwards only rewrites its texts, bar values and button
 * states from the FightInfo it refers to. Nothing here watches that object, so fill() has to run
 * again after a change for the panel to show it. Clicks change no state here: they leave as
 * add_pressed, with the talent's key, or as close_pressed. The position of a talent in kTalents
 * ties together its grid rows, its entries in the three widget arrays and its level field. The
 * FightInfo is held by reference and must outlive the panel.
 */
#include "ui/battle/talent_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/state/fight_info.h"
#include "ui/style.h"

namespace lingfu {

namespace {
QLabel* text_label(QWidget* parent, const char* name, int size = style::kFontBody) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setStyleSheet(style::text_sheet(size, false, style::kTextLight));
  return l;
}
}  // namespace

TalentPanel::TalentPanel(FightInfo& fight, QWidget* parent) : QWidget(parent), fight_(fight) {
  setObjectName(QStringLiteral("talent_panel"));
  style::set_role(this, style::kSheet);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(70, 60, 70, 60);
  v->setSpacing(36);

  auto* head = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("天赋"), this);
  style::set_role(title, style::kTitle);
  head->addWidget(title, 1);
  close_ = new QPushButton(QStringLiteral("✕"), this);
  close_->setObjectName(QStringLiteral("talent_close"));
  close_->setAccessibleName(QStringLiteral("关闭天赋"));
  style::set_role(close_, style::kCloseButton);
  close_->setFixedSize(120, 120);
  head->addWidget(close_);
  v->addLayout(head);

  level_ = text_label(this, "talent_player_level");
  used_ = text_label(this, "talent_used_points");
  v->addWidget(level_);
  v->addWidget(used_);
  exp_bar_ = new QProgressBar(this);
  exp_bar_->setObjectName(QStringLiteral("talent_exp_bar"));
  exp_bar_->setTextVisible(false);
  exp_bar_->setFixedHeight(70);
  style::set_bar_color(exp_bar_, style::kJade);
  v->addWidget(exp_bar_);
  exp_label_ = text_label(this, "talent_exp_text", style::kFontSmall);
  v->addWidget(exp_label_);
  hp_ = text_label(this, "talent_hp");
  v->addWidget(hp_);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(30);
  grid->setVerticalSpacing(44);
  // Each talent takes two grid rows, with the name and the add button spanning both and the bar
  // standing above the level text. Talent 2, for example, uses rows 4 and 5.
  for (int i = 0; i < int(kTalents.size()); ++i) {
    const QString key = QString::fromLatin1(kTalents[i].key);
    auto* name = new QLabel(QString::fromUtf8(kTalents[i].name), this);
    name->setStyleSheet(style::text_sheet(style::kFontBody, true, style::kGold));
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("talent_bar_") + key);
    bar->setRange(0, kBarMax);
    bar->setTextVisible(false);
    bar->setFixedHeight(56);
    style::set_bar_color(bar, style::kGold);
    auto* level = text_label(this, "talent_level", style::kFontSmall);
    level->setObjectName(QStringLiteral("talent_level_") + key);
    auto* add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("talent_add_") + key);
    add->setAccessibleName(QStringLiteral("加点：") + name->text());
    style::set_role(add, style::kBarButton);
    add->setFixedSize(150, 120);
    // The key is captured by value because it is local to this pass of the loop, while the click
    // comes later.
    connect(add, &QPushButton::clicked, this, [this, key] { emit add_pressed(key); });
    grid->addWidget(name, 2 * i, 0, 2, 1);
    grid->addWidget(bar, 2 * i, 1);
    grid->addWidget(level, 2 * i + 1, 1);
    grid->addWidget(add, 2 * i, 2, 2, 1);
    bars_[i] = bar;
    levels_[i] = level;
    adds_[i] = add;
  }
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);
  v->addStretch(1);
  connect(close_, &QPushButton::clicked, this, &TalentPanel::close_pressed);
  // Comes last because fill() writes through the label, bar and button pointers set above.
  fill();
}

// The pointers stand in the order of kTalents, so reordering one list means reordering the other.
// The index is not checked and must be 0 to 5.
int64_t TalentPanel::talent_level_of(int i) const {
  const int64_t* levels[] = {&fight_.speed_level, &fight_.hurt_level,   &fight_.size_level,
                             &fight_.point_level, &fight_.replay_level, &fight_.chuantou_level};
  return *levels[i];
}

// Compares keys exactly, case included, and gives nullptr for a key that is not in kTalents.
QPushButton* TalentPanel::add_button(const QString& key) const {
  for (int i = 0; i < int(kTalents.size()); ++i)
    if (key == QLatin1String(kTalents[i].key)) return adds_[i];
  return nullptr;
}

void TalentPanel::fill() {
  level_->setText(QStringLiteral("玩家等级：") + QString::number(fight_.player_level));
  used_->setText(QStringLiteral("已用天赋点：") + QString::number(fight_.has_used_point));
  const int64_t need = fight_.set_curr_level_need_exp();
  // The bar counts in whole steps of a range an int holds; the text carries the exact figures.
  const double scale = need > 1000000000 ? double(need) / 1000000000 : 1.0;
  // The range goes first, since QProgressBar ignores a value outside its current one. With
  // 4000000000 needed the scale is 4, so the range ends at 1000000000 and 1000000000 held shows as
  // 250000000.
  exp_bar_->setRange(0, int(double(need) / scale));
  exp_bar_->setValue(int(double(std::clamp<int64_t>(fight_.has_exp, 0, need)) / scale));
  exp_label_->setText(QStringLiteral("经验值 ：%1/%2").arg(fight_.has_exp).arg(need));
  hp_->setText(QStringLiteral("玩家血量：%1  （随等级增加）").arg(FightInfo::full_hp_of(fight_.player_level)));
  for (int i = 0; i < int(kTalents.size()); ++i) {
    const int64_t level = talent_level_of(i);
    // Capped while still 64 bits wide, before the cast to int: level 250 gives a full bar, and the
    // text below still says 250.
    bars_[i]->setValue(int(std::min<int64_t>(level, kBarMax)));
    levels_[i]->setText(QStringLiteral("当前等级：") + QString::number(level));
    adds_[i]->setEnabled(fight_.can_add_point(QString::fromLatin1(kTalents[i].key)));
  }
}

}  // namespace lingfu
