#include "ui/main/settings_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/view/settings_view.h"
#include "ui/main/access_section.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// A parchment row: its texts on the left, its button on the right.
QWidget* settings_row(QWidget* parent, const QString& heading, std::initializer_list<QLabel*> texts,
                      QPushButton* button) {
  auto* row = new QWidget(parent);
  style::set_role(row, style::kCard);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(40, 30, 40, 30);
  auto* col = new QVBoxLayout;
  col->setSpacing(12);
  col->addWidget(xiulian_label(heading, row, style::kFontBody + 4, style::kTextDark, true));
  for (QLabel* t : texts) {
    t->setParent(row);
    t->setWordWrap(true);
    col->addWidget(t);
  }
  h->addLayout(col, 1);
  button->setParent(row);
  // At least 320 wide, wider when a larger text size needs it.
  button->setFixedHeight(120);
  button->setMinimumWidth(320);
  button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  h->addWidget(button, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

SettingsWindow::SettingsWindow(const Services& services, QWidget* parent)
    : Screen(services, parent),
      frame_(new QWidget(this)),
      music_state_(xiulian_label({}, nullptr, style::kFontBody, style::kTextDark)),
      music_hint_(xiulian_label({}, nullptr, style::kFontSmall, style::kGoldDeep)),
      music_button_(new QPushButton),
      dongtai_(xiulian_label({}, nullptr, style::kFontBody, style::kTextDark)),
      dongtai_button_(new QPushButton(QStringLiteral("打开动态"))),
      offline_(xiulian_label({}, nullptr, style::kFontBody, style::kTextDark)),
      offline_button_(new QPushButton(QStringLiteral("兑换"))),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)) {
  close_button_->setAccessibleName(QStringLiteral("关闭设置"));
  QVBoxLayout* v = sheet_window("settings_window", frame_, kFrameRect, {50, 50, 50, 60}, 40);
  auto* title = new QLabel(QStringLiteral("设置"), frame_);
  style::set_role(title, style::kTitle);
  title->setAlignment(Qt::AlignCenter);
  v->addWidget(title);
  v->addWidget(settings_row(frame_, QStringLiteral("背景音乐"), {music_state_, music_hint_}, music_button_));
  v->addWidget(settings_row(frame_, QStringLiteral("动态奖励"), {dongtai_}, dongtai_button_));
  v->addWidget(settings_row(frame_, QStringLiteral("离线奖励"), {offline_}, offline_button_));
  access_ = new AccessSection(frame_);
  v->addWidget(access_);
  v->addStretch(1);

  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(kFrameRect.width() - 140, 40, 100, 100);
  close_button_->raise();
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);

  connect(music_button_, &QPushButton::clicked, this, [this] { services_.global.change_music_state(); });
  connect(&services_.global, &Global::music_state_change, this, &SettingsWindow::refresh);
  connect(dongtai_button_, &QPushButton::clicked, this, [this] {
    open_dongtai(services_.store_sdk, services_.bag);
    refresh();
  });
  connect(offline_button_, &QPushButton::clicked, this, [this] {
    services_.bag.duihuan_lixian_jiangli();
    refresh();
  });
  refresh();
}

void SettingsWindow::showEvent(QShowEvent* e) {
  Screen::showEvent(e);
  // As tall as the rows need at the player's text size, round the same middle; measured once
  // the stage's sheet reaches the rows.
  frame_->ensurePolished();
  const int need =
      frame_->hasHeightForWidth() ? frame_->heightForWidth(kFrameRect.width()) : frame_->sizeHint().height();
  const int h = std::clamp(need, kFrameRect.height(), kMaxFrameHeight);
  const int top = std::clamp(kFrameRect.center().y() - h / 2, 50, Stage::kGameSize.height() - 50 - h);
  frame_->setGeometry(kFrameRect.x(), top, kFrameRect.width(), h);
}

void SettingsWindow::refresh() {
  const SettingsView v = settings_view(services_.global, services_.bag);
  music_state_->setText(v.music_state);
  music_hint_->setText(v.music_hint);
  music_button_->setText(v.music_button);
  dongtai_->setText(v.dongtai);
  offline_->setText(v.offline);
  offline_button_->setEnabled(v.can_exchange);
}

}  // namespace lingfu
