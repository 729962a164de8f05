/*
 * Shows the recipes as a list of buttons and, for the pressed one, its details.
 * set_has_fuzhuan_data copies the canvas tallies, rebuilds the list and closes the details;
 * on_button_pressed then works from that copy. With empty tallies it shows the recipe's
 * composition and the talismans already made from it, otherwise it sets recipe and drawing side by
 * side and stores the success rate that the build button passes on. A forming that was not
 * refused, a new recipe and a pressed made talisman lead back to set_has_fuzhuan_data.
 */
#include "ui/crafting/recipe_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_store.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/io_tool.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "ui/element_gem.h"
#include "ui/layout_tool.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/style.h"

namespace lingfu {

namespace {

QLabel* label(QWidget* parent, int font = style::kFontBody) {
  auto* l = new QLabel(parent);
  l->setFont(style::game_font(font));
  l->setWordWrap(true);
  return l;
}

// Fills the bar to num out of total. A total of 0 becomes 1, because Qt shows a 0 to 0 range as a
// busy bar, and num is capped because QProgressBar ignores a value above its maximum. The text
// comes from share_percent, so it agrees with the percentage in the label beside a composition
// bar.
QProgressBar* share_bar(QWidget* parent, int64_t num, int64_t total, const QColor& color) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, static_cast<int>(std::max<int64_t>(total, 1)));
  bar->setValue(static_cast<int>(std::min(num, std::max<int64_t>(total, 1))));
  bar->setFormat(QString::number(Fuzhuan_data::share_percent(num, total)) + QStringLiteral("%"));
  bar->setFixedHeight(60);
  style::set_bar_color(bar, color);
  return bar;
}

// A made talisman's picture as its button shows it: large enough to make out the strokes, in
// an ink frame that sets the yellow paper off the gold button. A missing picture leaves the
// frame empty.
QPixmap framed_picture(const QImage& picture) {
  // The pixmap is the picture plus the frame on both sides: 200x360 with a frame of 8 gives
  // 216x376. The picture is scaled to the inner size whatever its own is.
  const QSize inner = show_has_fuzhuan_control::kMadePictureSize;
  const int f = show_has_fuzhuan_control::kMadeFrame;
  QPixmap out(inner + QSize(2 * f, 2 * f));
  // A new QPixmap holds undefined pixels, so the fill covers all of it, not only the rim.
  out.fill(style::kInk);
  if (!picture.isNull()) {
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(f, f), inner), picture);
  }
  return out;
}

}  // namespace

// Builds every fixed widget once; later calls change only their contents and visibility. Filling
// the pane comes last because it touches the list, the details and both action buttons.
show_has_fuzhuan_control::show_has_fuzhuan_control(const Services& services, DrawCanvas& canvas,
                                                   QWidget* parent)
    : Screen(services, parent), canvas_(canvas) {
  setGeometry(0, 0, 1500, 3200);
  // Made before its siblings, since Qt stacks later children higher: the title, list and notice
  // lie on this panel.
  head_ = new QWidget(this);
  style::set_role(head_, style::kPanel);
  head_->setGeometry(kHeadRect);
  title_ = label(this, style::kFontTitle);
  style::set_role(title_, style::kTitle);
  title_->setGeometry(150, 160, 1200, 120);
  title_->setAlignment(Qt::AlignCenter);

  list_area_ = make_scroll_list(this, {.name = QStringLiteral("符篆配方")});
  list_area_->setGeometry(150, 300, 1200, 700);
  list_ = new QWidget;
  list_layout_ = new QVBoxLayout(list_);
  list_layout_->setSpacing(16);
  list_layout_->setSizeConstraint(QLayout::SetMinimumSize);
  list_layout_->addStretch();
  set_list_content(list_area_, list_);
  none_ = label(this);
  none_->setGeometry(150, 400, 1200, 300);
  none_->setAlignment(Qt::AlignCenter);

  detail_ = new QWidget(this);
  style::set_role(detail_, style::kPanel);
  detail_->setGeometry(150, 1030, 1200, 1820);
  auto* d = new QVBoxLayout(detail_);
  d->setContentsMargins(40, 30, 40, 30);
  d->setSpacing(14);
  auto* head = new QHBoxLayout;
  name_ = label(detail_, style::kFontTitle);
  mark_ = label(detail_, style::kFontSmall);
  mark_->setWordWrap(false);
  info_button_ = new QPushButton(QStringLiteral("详情"), detail_);
  info_button_->setFixedSize(200, 100);
  head->addWidget(name_, 1);
  head->addWidget(mark_);
  head->addWidget(info_button_);
  d->addLayout(head);
  info_ = label(detail_, style::kFontSmall);
  lines_ = label(detail_, style::kFontSmall);
  d->addWidget(info_);
  d->addWidget(lines_);
  rows_ = new QWidget(detail_);
  rows_layout_ = new QVBoxLayout(rows_);
  rows_layout_->setContentsMargins(0, 0, 0, 0);
  d->addWidget(rows_);
  success_ = label(detail_);
  d->addWidget(success_);
  build_ = new QPushButton(QStringLiteral("成符"), detail_);
  build_->setFixedSize(500, 150);
  d->addWidget(build_, 0, Qt::AlignHCenter);
  made_row_ = new QWidget(detail_);
  // Constructed with the widget, the layout installs itself there; later code reaches it through
  // made_row_->layout().
  new QHBoxLayout(made_row_);
  d->addWidget(made_row_);
  d->addStretch();
  detail_->hide();

  unlock_ = new QPushButton(this);
  unlock_->setGeometry(350, 2900, 800, 150);

  connect(build_, &QPushButton::clicked, this, &show_has_fuzhuan_control::_on_build_fu_button_pressed);
  connect(unlock_, &QPushButton::clicked, this, &show_has_fuzhuan_control::_on_unlock_button_pressed);
  // The record is looked up by name at each press, and nothing is sent when the name is not found.
  connect(info_button_, &QPushButton::clicked, this, [this] {
    if (const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_real_name(fuzhuan_name_))
      emit services_.bus.show_fuzhuan_main_info(*r);
  });
  set_has_fuzhuan_data();
}

// Matches on the button's text, which is the recipe's name; null when that recipe is not in the
// current list.
QPushButton* show_has_fuzhuan_control::recipe_button(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->text() == name) return b;
  return nullptr;
}

// Empties what the last chosen recipe put into the details. made_buttons_ must be cleared along
// with the row, as it points to the same buttons. Rebuilding the list does not call this: the old
// rows stay in the hidden details until the next choice, so a made button's click does not clear
// its own row.
void show_has_fuzhuan_control::clear_rows() {
  clear_layout(rows_layout_);
  clear_layout(made_row_->layout());
  made_buttons_.clear();
  made_row_->hide();
}

// Run this after the canvas or the unlocked recipes change, or the list and the comparison keep
// showing the earlier state. It ends with no recipe open and the build button hidden; only a
// comparison shows that button again.
void show_has_fuzhuan_control::set_has_fuzhuan_data() {
  draw_info_ = canvas_.all_draw_info;
  clear_layout(list_layout_);
  list_layout_->addStretch();
  buttons_.clear();
  detail_->hide();
  none_->hide();
  all_fuzhuan_data_ = services_.bag.get_has_fuzhuan_info();
  // A comparison hides this button, so each rebuild brings it back, with the price read anew.
  unlock_->show();
  unlock_->setText(QStringLiteral("本次消耗：广告币×") +
                   QString::number(services_.bag.open_new_fuzhuan_need_ad_num));
  build_->hide();
  std::vector<const FuzhuanRecord*> shown;
  if (draw_info_.empty()) {
    title_->setText(QStringLiteral("所有已解锁符篆"));
    shown = all_fuzhuan_data_;
    none_->setText(kNoRecipeText);
  } else {
    title_->setText(QStringLiteral("可能绘制的符篆"));
    // Only the bag and the paper's level go into this choice; how well the drawing fits is worked
    // out once a recipe is pressed.
    shown = Forming::check_kechengxing_fuzhuan(services_.bag, canvas_.paper_level());
    // An empty list under a drawing would leave the player guessing why.
    none_->setText(kNoPossibleText);
  }
  none_->setVisible(shown.empty());
  for (const FuzhuanRecord* r : shown) {
    auto* b = new QPushButton(r->fuzhuan_name, list_);
    b->setCheckable(true);
    style::set_role(b, style::kTab);
    b->setFixedHeight(130);
    Scoll_tool::follow(b, list_area_);
    // The handler keeps the bare record pointer, so the records must outlive these buttons.
    connect(b, &QPushButton::clicked, this, [this, r] { on_button_pressed(r); });
    // Inserts above the closing stretch, which keeps the buttons packed at the top. With two
    // buttons and the stretch the count is 3, so the third button goes in at index 2.
    list_layout_->insertWidget(list_layout_->count() - 1, b);
    buttons_.append(b);
  }
}

// The recipe must not be null. The tallies copied at the last rebuild choose the branch: empty
// ones end at the early return, others go on to the comparison.
void show_has_fuzhuan_control::on_button_pressed(const FuzhuanRecord* recipe) {
  clear_rows();
  detail_->show();
  // A click toggles a checkable button, so pressing the chosen recipe again would uncheck it;
  // setting all of them keeps just the open recipe marked.
  for (QPushButton* b : buttons_) b->setChecked(b->text() == recipe->fuzhuan_name);
  fuzhuan_name_ = recipe->fuzhuan_name;
  name_->setText(recipe->fuzhuan_name);
  info_->setText(recipe->fuzhuan_info);
  mark_->setText(recipe->is_for_fight ? QStringLiteral("【战斗】") : QStringLiteral("【解封】"));
  lines_->setText(QStringLiteral("出售价格：") + numeral(recipe->fuzhuan_price_level) + QStringLiteral("级灵石×") +
                  QString::number(recipe->fuzhuan_price_num) + QStringLiteral(" 符笔等级：") +
                  numeral(recipe->need_fubi_level) + QStringLiteral("级") + QStringLiteral("符纸等级：") +
                  numeral(recipe->need_fuzhi_level) + QStringLiteral("级") + QStringLiteral("符墨等级：") +
                  numeral(recipe->need_lingye_level) + QStringLiteral("级 "));
  const int64_t total = recipe->total_amount();
  if (draw_info_.empty()) {
    success_->hide();
    for (const FuzhuanInfoEntry& e : Fuzhuan_data::get_fuzhuan_info(*recipe)) {
      auto* row = new QHBoxLayout;
      auto* gem = new ElementGem(rows_, 80);
      gem->set_color(e.color);
      auto* name = label(rows_);
      name->setText(e.name);
      auto* num = label(rows_);
      num->setText(QString::number(Fuzhuan_data::share_percent(e.num, total)) + QStringLiteral("%  ") +
                   QString::number(e.num));
      row->addWidget(gem);
      row->addWidget(name);
      row->addWidget(share_bar(rows_, e.num, total, e.color), 1);
      row->addWidget(num);
      rows_layout_->addLayout(row);
    }
    // Null means there is nothing to show, and the row stays hidden as clear_rows left it.
    if (const MadeFuzhuanList* made =
            services_.fuzhuan_store.get_all_maked_fuzhuan_by_name(recipe->fuzhuan_name)) {
      made_row_->show();
      for (const MadeFuzhuanPtr& m : *made) {
        auto* b = new QPushButton(made_row_);
        const QPixmap picture = framed_picture(services_.fuzhuan_store.load_picture(*m));
        b->setIcon(picture);
        // Without an icon size Qt would shrink the picture to the style's small default. The
        // minimum height is then 376 + 40 = 416.
        b->setIconSize(picture.size());
        b->setMinimumHeight(picture.height() + 40);
        b->setText(m->fuzhuan_name + QStringLiteral("·") + m->fuzhuan_level + QStringLiteral("\n已有：") +
                   QString::number(m->fuzhuan_has_num));
        // The signal goes out before the rebuild, so the list takes in what directly connected
        // receivers have changed.
        connect(b, &QPushButton::clicked, this, [this, m] {
          emit made_fuzhuan_pressed(m);
          set_has_fuzhuan_data();
        });
        made_row_->layout()->addWidget(b);
        made_buttons_.append(b);
      }
    }
    return;
  }
  unlock_->hide();
  success_->show();
  build_->show();
  compared_ = Forming::get_fuzhuan_and_draw_info(*recipe, draw_info_);
  success_rate_ = Forming::success_value(compared_);
  // The drawing's total is needed before its first bar can be made, hence two passes. Each side is
  // measured against its own total: 10 of 40 in the recipe and 30 of 120 drawn both fill a
  // quarter.
  int64_t drawn = 0;
  for (const FuzhuanCompareEntry& e : compared_) drawn += e.d_num;
  for (const FuzhuanCompareEntry& e : compared_) {
    auto* row = new QHBoxLayout;
    auto* num = label(rows_, style::kFontSmall);
    num->setText(QString::number(e.num));
    // Each row has its own layout; the fixed widths keep the columns in line from row to row while
    // the two bars share the rest.
    num->setFixedWidth(110);
    auto* gem = new ElementGem(rows_, 80);
    gem->set_color(e.color);
    auto* name = label(rows_, style::kFontSmall);
    name->setText(e.name);
    name->setFixedWidth(110);
    auto* d_num = label(rows_, style::kFontSmall);
    d_num->setText(QString::number(e.d_num));
    d_num->setFixedWidth(110);
    row->addWidget(num);
    row->addWidget(share_bar(rows_, e.num, total, e.color), 1);
    row->addWidget(gem);
    row->addWidget(name);
    row->addWidget(share_bar(rows_, e.d_num, drawn, e.color), 1);
    row->addWidget(d_num);
    rows_layout_->addLayout(row);
  }
  success_->setText(Forming::success_text(success_rate_));
  // The button keeps its state from the previous recipe, so both the enabling and the text are set
  // for either outcome.
  const bool can = success_rate_ > 0;
  build_->setEnabled(can);
  build_->setText(can ? QStringLiteral("成符") : QStringLiteral("无法成符"));
}

// Uses the name and rate left by the last comparison. The message is sent in every case; a refusal
// leaves the open details as they are, anything else announces formed and rebuilds the list.
void show_has_fuzhuan_control::_on_build_fu_button_pressed() {
  const Forming::Result r = Forming::build(services_.io, services_.fuzhuan_store, services_.global, canvas_,
                                           fuzhuan_name_, success_rate_);
  emit message(r.message);
  if (r.refused) return;
  emit formed();
  set_has_fuzhuan_data();
}

// The result is either one of two fixed notices or the new recipe's name. Only a new recipe
// changes the list, so only then is it rebuilt.
void show_has_fuzhuan_control::_on_unlock_button_pressed() {
  const QString result = services_.bag.open_new_fuzhuan();
  if (result == BagInfo::kNotEnoughAdCoin) {
    emit ad_coin_short();
  } else if (result == BagInfo::kAllFuzhuanOpen) {
    emit all_unlocked(result);
  } else {
    emit new_recipe(result);
    set_has_fuzhuan_data();
  }
}

}  // namespace lingfu
