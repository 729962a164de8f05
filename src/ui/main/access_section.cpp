/*
 * A settings card that displays and changes the stage's Look without keeping values of its own. A
 * button press calls Look, Look signals a real change, and refresh redraws every value and button
 * state from it. The Look is found when the card is first shown inside a stage; until then look_
 * is null, presses do nothing and defaults are displayed.
 */
#include "ui/main/access_section.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/look.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

constexpr QSize kStepButton{130, 110};
constexpr QSize kSwitchButton{260, 110};

// The glyph alone says little to a screen reader, so the accessible name carries the action. The
// padding is cleared so that the sign fits the small fixed size.
QPushButton* step_button(const QString& glyph, const QString& name, const char* object, QWidget* parent) {
  auto* b = new QPushButton(glyph, parent);
  b->setObjectName(QString::fromLatin1(object));
  b->setAccessibleName(name);
  b->setFixedSize(kStepButton);
  b->setStyleSheet(QStringLiteral("padding: 0px;"));  // the sign alone, centred
  return b;
}

}  // namespace

// Compares with the first two table entries, so 100 gives 标准, 115 gives 较大 and 130 gives 特大.
// Anything above the second entry shares the last name; a longer table would need more names here.
QString AccessSection::text_size_name(int percent) {
  if (percent <= Look::kTextSizes[0]) return QStringLiteral("标准");
  if (percent <= Look::kTextSizes[1]) return QStringLiteral("较大");
  return QStringLiteral("特大");
}

AccessSection::AccessSection(QWidget* parent)
    : QWidget(parent),
      scale_(xiulian_label({}, nullptr, style::kFontBody, style::kTextDark, true)),
      scale_down_(step_button(QStringLiteral("－"), QStringLiteral("缩小界面"), "access_scale_down", this)),
      scale_up_(step_button(QStringLiteral("＋"), QStringLiteral("放大界面"), "access_scale_up", this)),
      text_(xiulian_label({}, nullptr, style::kFontBody, style::kTextDark, true)),
      text_down_(step_button(QStringLiteral("－"), QStringLiteral("减小文字"), "access_text_down", this)),
      text_up_(step_button(QStringLiteral("＋"), QStringLiteral("增大文字"), "access_text_up", this)),
      motion_(xiulian_label({}, nullptr, style::kFontSmall, style::kGoldDeep)),
      motion_button_(new QPushButton(this)) {
  setObjectName(QStringLiteral("access_section"));
  style::set_role(this, style::kCard);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(40, 30, 40, 30);
  v->setSpacing(16);
  v->addWidget(xiulian_label(QStringLiteral("显示与操作"), this, style::kFontBody + 4, style::kTextDark, true));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(16);
  auto heading = [this](const QString& t) { return xiulian_label(t, this, style::kFontBody, style::kTextDark); };
  for (QLabel* l : {scale_, text_}) {
    // These labels were created without a parent; from here on the section owns them.
    l->setParent(this);
    l->setAlignment(Qt::AlignCenter);
  }
  grid->addWidget(heading(QStringLiteral("界面缩放")), 0, 0);
  grid->addWidget(scale_down_, 0, 1);
  grid->addWidget(scale_, 0, 2);
  grid->addWidget(scale_up_, 0, 3);
  grid->addWidget(heading(QStringLiteral("文字大小")), 1, 0);
  grid->addWidget(text_down_, 1, 1);
  grid->addWidget(text_, 1, 2);
  grid->addWidget(text_up_, 1, 3);
  grid->addWidget(heading(QStringLiteral("减少动态")), 2, 0);
  motion_button_->setObjectName(QStringLiteral("access_motion"));
  motion_button_->setFixedSize(kSwitchButton);
  // Spans the three columns that hold minus, value and plus in the rows above, centred under them.
  grid->addWidget(motion_button_, 2, 1, 1, 3, Qt::AlignCenter);
  motion_->setParent(this);
  motion_->setWordWrap(true);
  grid->addWidget(motion_, 3, 0, 1, 4);
  // The heading column takes the spare width, pushing the controls to the right. The minimum of
  // 200 for the value column keeps the buttons from shifting when a short text replaces a longer
  // one.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 0);
  grid->setColumnMinimumWidth(2, 200);
  v->addLayout(grid);

  connect(scale_down_, &QPushButton::clicked, this, [this] { if (look_) look_->step_ui_scale(-1); });
  connect(scale_up_, &QPushButton::clicked, this, [this] { if (look_) look_->step_ui_scale(+1); });
  connect(text_down_, &QPushButton::clicked, this, [this] { if (look_) look_->step_text_size(-1); });
  connect(text_up_, &QPushButton::clicked, this, [this] { if (look_) look_->step_text_size(+1); });
  connect(motion_button_, &QPushButton::clicked, this, [this] {
    if (look_) look_->set_reduced_motion(!look_->reduced_motion());
  });
  // Gives the labels their text before any Look is known: 100%, 标准, and all four step buttons
  // disabled.
  refresh();
}

void AccessSection::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Connects once only: later shows return here, otherwise each would add another set of
  // connections and refresh would run several times per change.
  if (look_) return;
  Stage* stage = Stage::of(this);
  // Outside a stage look_ stays null, so the next show tries again.
  if (!stage) return;
  look_ = &stage->look();
  connect(look_, &Look::ui_scale_changed, this, &AccessSection::refresh);
  connect(look_, &Look::text_size_changed, this, &AccessSection::refresh);
  connect(look_, &Look::reduced_motion_changed, this, &AccessSection::refresh);
  // The Look may already differ from the defaults drawn by the constructor, and no signal will
  // report that.
  refresh();
}

void AccessSection::refresh() {
  const int scale = look_ ? look_->ui_scale() : 100;
  const int text = look_ ? look_->text_size() : 100;
  const bool still = look_ && look_->reduced_motion();
  scale_->setText(QStringLiteral("%1%").arg(scale));
  scale_->setAccessibleName(QStringLiteral("界面缩放 %1%").arg(scale));
  text_->setText(text_size_name(text));
  text_->setAccessibleName(QStringLiteral("文字大小 %1").arg(text_size_name(text)));
  // At an end of its table a button is disabled: at 200% the scale can only go down, at 100% only
  // up.
  scale_down_->setEnabled(look_ && look_->can_step_ui_scale(-1));
  scale_up_->setEnabled(look_ && look_->can_step_ui_scale(+1));
  text_down_->setEnabled(look_ && look_->can_step_text_size(-1));
  text_up_->setEnabled(look_ && look_->can_step_text_size(+1));
  motion_->setText(still ? QStringLiteral("当前开启：背景静止，提示不淡入淡出")
                         : QStringLiteral("当前关闭"));
  // The button names what a press will do, while the line under it tells the present state, so the
  // two read as opposites.
  motion_button_->setText(still ? QStringLiteral("关闭") : QStringLiteral("开启"));
  motion_button_->setAccessibleName(still ? QStringLiteral("关闭减少动态") : QStringLiteral("开启减少动态"));
  style::set_role(motion_button_, still ? style::kSwitchOn : style::kSwitchOff);
}

}  // namespace lingfu
