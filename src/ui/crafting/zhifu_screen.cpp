/*
 * Builds the crafting screen and answers for what its panes leave to it. One wide strip carries
 * the tool, canvas and recipe panes, and moving the strip by whole pane widths brings another pane
 * into view. Signals from the panes, the global state and the bus end either in the timed message
 * label or in one shared confirmation panel. ask() notes which question is open, and
 * on_check_paper_panel_button_clicked() closes the panel and acts on the answer, so a new question
 * needs a Question value, a call of ask() and a case in that switch.
 */
#include "ui/crafting/zhifu_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/clock/game_clock.h"
#include "core/flow/ad_tool.h"
#include "core/state/global.h"
#include "core/state/signal_bus.h"
#include "ui/crafting/draw_pane.h"
#include "ui/crafting/recipe_pane.h"
#include "ui/crafting/select_control.h"
#include "ui/crafting/zhiju_panel.h"
#include "ui/goods/batch_making_window.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu {

// Widgets are made first and connected last, because the connections reach into the panes through
// canvas(), bottom_panel() and panel().
ZhifuScreen::ZhifuScreen(const Services& services, QWidget* parent)
    // The screen is made before it is put on the stage: its sky joins the scene at the first show.
    : Screen(services, parent), sky_(this, nullptr, services.random, &paint_cloud_set, kCloudSets, kSkyZ) {
  setObjectName(QStringLiteral("zhifu_screen"));
  setGeometry(QRect(QPoint(0, 0), Stage::kGameSize));

  // Three panes of 1500 make the strip 4500 wide. With its x at -1500, the pane placed at 1500
  // stands at the screen's left edge.
  strip_ = new QWidget(this);
  strip_->setGeometry(0, 0, 3 * kPaneWidth, Stage::kGameSize.height());
  tools_ = new select_control(services, strip_);
  draw_ = new Draw(services, strip_);
  draw_->move(kPaneWidth, 0);
  // Takes the canvas of the draw pane, so draw_ has to exist before this line.
  recipes_ = new show_has_fuzhuan_control(services, draw_->canvas(), strip_);
  recipes_->move(2 * kPaneWidth, 0);
  slide_ = new QPropertyAnimation(strip_, "pos", this);
  slide_->setDuration(kSlideMs);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  // Playback goes through this wrapper, on the game clock; slide_ itself only holds the duration,
  // curve and end points and is not started directly.
  slide_play_ = std::make_unique<ClockedAnimation>(game_clock(), slide_);

  left_ = new QPushButton(QStringLiteral("◀"), this);
  right_ = new QPushButton(QStringLiteral("▶"), this);
  left_->setAccessibleName(QStringLiteral("上一页"));
  right_->setAccessibleName(QStringLiteral("下一页"));
  left_->setGeometry(10, 1500, 120, 220);
  right_->setGeometry(1370, 1500, 120, 220);
  close_ = new QPushButton(QStringLiteral("✕"), this);
  style::set_role(close_, style::kCloseButton);
  close_->setGeometry(1340, 30, 130, 130);

  message_ = new QLabel(this);
  style::set_role(message_, style::kSheet);
  message_->setFont(style::game_font(style::kFontBody));
  message_->setAlignment(Qt::AlignCenter);
  message_->setGeometry(250, 1250, 1000, 260);
  // A notice: presses go to what lies beneath it.
  message_->setAttribute(Qt::WA_TransparentForMouseEvents);
  message_->hide();

  panel_ = new QWidget(this);
  style::set_role(panel_, style::kSheet);
  panel_->setGeometry(200, 1150, 1100, 700);
  auto* pv = new QVBoxLayout(panel_);
  pv->setContentsMargins(60, 60, 60, 60);
  panel_text_ = new QLabel(panel_);
  panel_text_->setFont(style::game_font(style::kFontBody));
  panel_text_->setAlignment(Qt::AlignCenter);
  panel_text_->setWordWrap(true);
  pv->addWidget(panel_text_, 1);
  auto* buttons = new QHBoxLayout;
  confirm_ = new QPushButton(QStringLiteral("确定"), panel_);
  cancel_ = new QPushButton(QStringLiteral("取消"), panel_);
  for (QPushButton* b : {confirm_, cancel_}) {
    b->setFixedSize(360, 140);
    buttons->addWidget(b);
  }
  pv->addLayout(buttons);
  panel_->hide();

  // Short of ad coins, the player may watch a rewarded video for them.
  ad_request_ = [this] { services_.ad.load_ad_func(); };
  connect(left_, &QPushButton::clicked, this, &ZhifuScreen::press_left);
  connect(right_, &QPushButton::clicked, this, &ZhifuScreen::press_right);
  connect(close_, &QPushButton::clicked, this, &ZhifuScreen::_on_close_button_pressed);
  connect(confirm_, &QPushButton::clicked, this, [this] { on_check_paper_panel_button_clicked(true); });
  connect(cancel_, &QPushButton::clicked, this, [this] { on_check_paper_panel_button_clicked(false); });

  connect(&services_.global, &Global::wait_change_paper, this, &ZhifuScreen::show_check_paper_panel);
  connect(&services_.bus, &SignalBus::show_draw_info, this, &ZhifuScreen::show_message);
  DrawCanvas& canvas = draw_->canvas();
  connect(&canvas, &DrawCanvas::message, this, &ZhifuScreen::show_message);
  connect(&canvas, &DrawCanvas::zhiju_locked, tools_->panel(), &draw_zhiju_panel::locked_zhiju);
  // The sense is turned round: an expanded bottom panel hides the arrows, a folded one brings them
  // back.
  connect(draw_->bottom_panel(), &info_in_buttom_panel::expanded_changed, this,
          [this](bool expanded) { set_arrows_visible(!expanded); });
  connect(draw_->bottom_panel(), &info_in_buttom_panel::zhuling_pressed, this, &ZhifuScreen::on_zhuling_pressed);
  connect(recipes_, &show_has_fuzhuan_control::message, this, &ZhifuScreen::show_message);
  connect(recipes_, &show_has_fuzhuan_control::ad_coin_short, this, &ZhifuScreen::show_ad_no_enough);
  connect(recipes_, &show_has_fuzhuan_control::all_unlocked, this, &ZhifuScreen::show_has_all);
  connect(recipes_, &show_has_fuzhuan_control::new_recipe, this, &ZhifuScreen::show_get_fuzhuan);
  connect(recipes_, &show_has_fuzhuan_control::formed, tools_, &select_control::refresh_summary);
  connect(recipes_, &show_has_fuzhuan_control::made_fuzhuan_pressed, this,
          [this](const MadeFuzhuanPtr& record) { open_on_top(new BatchMakingWindow(services_, record)); });
  // The overlays stay above the strip.
  for (QWidget* w : {static_cast<QWidget*>(left_), static_cast<QWidget*>(right_), static_cast<QWidget*>(close_),
                     static_cast<QWidget*>(message_), panel_})
    w->raise();
}

ZhifuScreen::~ZhifuScreen() = default;

// offset_ takes the target at once, while the strip may still be moving, so a press during a slide
// is judged by where the strip is going. Pressing right at 0 and then left halfway finds offset_
// at -1500 and turns back to 0.
void ZhifuScreen::slide_to(int offset) {
  offset_ = offset;
  // The running slide ends before its values change. The new one then starts from the strip's
  // present position, so a reversed slide does not jump.
  slide_play_->stop();
  slide_->setDuration(Stage::motion_ms(this, kSlideMs));
  slide_->setStartValue(strip_->pos());
  slide_->setEndValue(QPoint(offset, 0));
  slide_play_->start();
}

// Does nothing at offset 0, the leftmost pane.
void ZhifuScreen::press_left() {
  if (offset_ == -kPaneWidth) {
    // The tool pane does not refresh itself when it comes into view, so its level row and cards
    // are read anew before the slide.
    tools_->panel()->set_zhiju_info();
    slide_to(0);
  } else if (offset_ == -2 * kPaneWidth) {
    slide_to(-kPaneWidth);
  }
}

// Does nothing at -3000, the rightmost pane. The recipes are filled in before the strip moves, so
// they slide in already up to date.
void ZhifuScreen::press_right() {
  if (offset_ == -kPaneWidth) {
    recipes_->set_has_fuzhuan_data();
    slide_to(-2 * kPaneWidth);
  } else if (offset_ == 0) {
    slide_to(-kPaneWidth);
  }
}

void ZhifuScreen::set_arrows_visible(bool visible) {
  left_->setVisible(visible);
  right_->setVisible(visible);
}

// Messages are not queued: a later one overwrites the text of the one still showing. The label is
// raised above an open question too, whose buttons stay usable because the label lets presses
// through.
void ZhifuScreen::show_message(const QString& text) {
  message_->setText(text);
  message_->show();
  message_->raise();
  message_timer_.start();
}

void ZhifuScreen::hide_message() {
  message_timer_.stop();
  message_->hide();
}

// Holds one question at a time. Asking while another is open replaces it, and the earlier one's
// branch in the answer switch does not run.
void ZhifuScreen::ask(Question q, const QString& text) {
  question_ = q;
  panel_text_->setText(text);
  panel_->show();
  panel_->raise();
}

void ZhifuScreen::show_check_paper_panel() { ask(Question::PaperChange, kPaperQuestion); }

void ZhifuScreen::_on_close_button_pressed() { ask(Question::Close, kCloseQuestion); }

// Tries the innermost thing first: an open question is declined, then an expanded bottom panel is
// folded, and only then is leaving asked about. It returns true on each of these paths.
bool ZhifuScreen::escape() {
  if (question_ != Question::None) {
    on_check_paper_panel_button_clicked(false);
  } else if (draw_->bottom_panel()->isVisible() && draw_->bottom_panel()->expanded()) {
    draw_->bottom_panel()->toggle();
  } else {
    _on_close_button_pressed();
  }
  return true;
}

void ZhifuScreen::show_ad_no_enough() { ask(Question::AdCoins, kAdQuestion); }

// Has no action behind it: both buttons simply close the panel.
void ZhifuScreen::show_has_all(const QString& text) { ask(Question::AllUnlocked, text); }

// If the lookup finds no record, the question shows the name as it was passed in, and confirming
// it then shows nothing further.
void ZhifuScreen::show_get_fuzhuan(const QString& fnn) {
  asked_recipe_ = Fuzhuan_data::get_fuzhuan_data_by_name(fnn);
  const QString name = asked_recipe_ ? asked_recipe_->fuzhuan_name : fnn;
  ask(Question::NewRecipe, QStringLiteral("恭喜获得《") + name + QStringLiteral("》制作方法\n是否查看符篆信息？"));
}

void ZhifuScreen::show_lingqi_no_enough() {
  info_in_buttom_panel* bottom = draw_->bottom_panel();
  // Collapsed first, so the panel does not cover the question.
  if (bottom->expanded()) bottom->toggle();
  ask(Question::Energy, kEnergyQuestion);
}

// A refused press leads to the energy question. Confirming that calls real_start_zhuling() rather
// than press_zhuling(), so the player is not asked a second time.
void ZhifuScreen::on_zhuling_pressed() {
  if (!draw_->canvas().press_zhuling()) show_lingqi_no_enough();
}

void ZhifuScreen::on_check_paper_panel_button_clicked(bool confirmed) {
  // The question is cleared and the panel hidden before the branch runs, so a branch that leads to
  // a new ask() does not have its question wiped afterwards. With no question open, the call falls
  // through to None.
  const Question q = question_;
  question_ = Question::None;
  panel_->hide();
  switch (q) {
    case Question::PaperChange:
      if (confirmed) services_.global.reset_select_paper_name();
      break;
    case Question::Close:
      if (confirmed) {
        // The selection is reset before closed() goes out, so directly connected listeners already
        // find it cleared.
        services_.global.reset_all_select_info();
        emit closed();
        close_screen();
      }
      break;
    case Question::AdCoins:
      if (confirmed && ad_request_) ad_request_();
      break;
    case Question::NewRecipe:
      if (confirmed && asked_recipe_) emit services_.bus.show_fuzhuan_main_info(*asked_recipe_);
      // Dropped on either answer, so the record does not outlast its question.
      asked_recipe_ = nullptr;
      break;
    case Question::Energy:
      if (confirmed) {
        info_in_buttom_panel* bottom = draw_->bottom_panel();
        // show_lingqi_no_enough() folded the panel to uncover the question. toggle() flips the
        // state, so it is called only when the panel is really folded.
        if (!bottom->expanded()) bottom->toggle();
        draw_->canvas().real_start_zhuling();
      }
      break;
    case Question::AllUnlocked:
    case Question::None:
      break;
  }
}

}  // namespace lingfu
