/*
 * Lets the player pick talismans before a stage and writes the picks straight into the shared
 * FightInfo. The constructor empties the choice and builds the tiles, whose signals lead to
 * press_picture() and press_choose(). A tile's button text doubles as its chosen mark, so it has
 * to stay in step with the core's choice. The window ends in finish(), reached either directly
 * from press_close() or through the ask box's confirmation.
 */
#include "ui/battle/select_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/battle/fight_fuzhuan.h"
#include "core/state/fight_info.h"
#include "core/state/signal_bus.h"
#include "ui/battle/ask_box.h"
#include "ui/battle/fuzhuan_entry.h"
#include "ui/scoll_tool.h"
#include "ui/scroll_list.h"
#include "ui/style.h"

namespace lingfu {

SelectWindow::SelectWindow(const Services& services)
    : Screen(services),
      list_(make_scroll_list(nullptr, {.see_through = true, .name = QStringLiteral("可选的符篆")})),
      empty_(new QLabel),
      close_(new QPushButton(QStringLiteral("✕"))) {
  auto* frame = new QWidget(this);
  QVBoxLayout* v = sheet_window("select_window", frame, kSheetRect, QMargins(50, 40, 50, 50), 30);
  auto* head = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("选择出战符篆"), frame);
  style::set_role(title, style::kTitle);
  head->addWidget(title, 1);
  close_->setParent(frame);
  close_->setObjectName(QStringLiteral("select_close"));
  close_->setAccessibleName(QStringLiteral("选择完成"));
  style::set_role(close_, style::kCloseButton);
  close_->setFixedSize(120, 120);
  head->addWidget(close_);
  v->addLayout(head);

  list_->setParent(frame);
  list_->setObjectName(QStringLiteral("select_list"));
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("select_content"));
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(24);
  grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  FightInfo& fight = services_.fight;
  // Emptied before the tiles are made, since new tiles read "使用" and must match a choice with
  // nothing in it.
  fight.has_selected_fuzhuan = {};
  for (const FightFuzhuanEntry& e : selection_entries(fight)) {
    auto* entry = new FuzhuanEntry(services_.fuzhuan_store, content);
    if (e.made)
      entry->set_dict_on_select_panel(e);
    else
      entry->set_base_on_select_pane(e);
    // The size before push_back is this tile's index: with three columns the fourth tile, i = 3,
    // opens row 1 at column 0.
    const int i = int(entries_.size());
    grid->addWidget(entry, i / kColumns, i % kColumns);
    connect(entry, &FuzhuanEntry::picture_pressed, this, &SelectWindow::press_picture);
    connect(entry, &FuzhuanEntry::action_pressed, this, &SelectWindow::press_choose);
    // The picture button takes its own mouse events, so it is tied to the list separately from the
    // tile around it.
    Scoll_tool::follow(entry->picture_button(), list_);
    Scoll_tool::follow(entry, list_);
    entries_.push_back(entry);
  }
  set_list_content(list_, content);
  v->addWidget(list_, 1);
  empty_->setParent(frame);
  empty_->setText(QStringLiteral("没有可用于战斗的符篆"));
  style::set_role(empty_, style::kEmptyNote);
  empty_->setVisible(entries_.empty());
  v->addWidget(empty_);

  ask_ = new AskBox(services_.game_clock, this, kAskRect, kAskMs);
  ask_->ok_button()->setText(QStringLiteral("确定"));
  ask_->cancel_button()->setText(QStringLiteral("再看看"));
  connect(ask_, &AskBox::confirmed, this, &SelectWindow::finish);
  connect(close_, &QPushButton::clicked, this, &SelectWindow::press_close);
}

// Leaves at most one unchosen tile with its button out, while chosen ones among the others keep
// theirs as a mark. Only visibility changes here, not the choice.
void SelectWindow::press_picture(FuzhuanEntry* entry) {
  for (FuzhuanEntry* other : entries_)
    if (other != entry && other->action_button()->text() != FuzhuanEntry::kChosenText)
      other->action_button()->hide();
  QPushButton* choose = entry->action_button();
  // isVisible() also asks whether the parents are shown, so this toggle relies on the window being
  // on screen.
  choose->setVisible(!choose->isVisible());
  // The detail window is asked for only when the button comes out, not when a second tap puts it
  // away.
  if (!choose->isVisible()) return;
  const FightFuzhuanEntry& e = entry->entry();
  // A made talisman is described by its record, a stock one by its recipe; with neither, no signal
  // goes out.
  if (e.made)
    emit services_.bus.show_fuzhuan_main_info_with_create_info(e.made_record);
  else if (e.recipe)
    emit services_.bus.show_fuzhuan_main_info(*e.recipe);
}

// Toggles the core only if it agrees with the button, then flips the text. "使用" on an unselected
// entry adds it and becomes "已选"; "已选" on an entry the core no longer holds skips the toggle and
// just goes back to "使用", so the two agree again.
void SelectWindow::press_choose(FuzhuanEntry* entry) {
  QPushButton* choose = entry->action_button();
  FightInfo& fight = services_.fight;
  const bool chosen = choose->text() == FuzhuanEntry::kChosenText;
  // The button and the choice go together: the core's toggle follows what the button says.
  if (chosen == is_selected(fight, entry->entry())) toggle_selected(fight, entry->entry());
  choose->setText(chosen ? FuzhuanEntry::kChooseText : FuzhuanEntry::kChosenText);
}

void SelectWindow::press_close() {
  const FightFuzhuanChoice& choice = services_.fight.has_selected_fuzhuan;
  // Stock and made picks are kept apart; one of either kind is enough to close without a question.
  if (!choice.base.isEmpty() || !choice.created.empty()) {
    finish();
    return;
  }
  ask_->ask(kAskTitle, kAskText, true);
}

// The signal goes first, so slots connected directly run before the window closes.
void SelectWindow::finish() {
  emit select_fz_over();
  close_screen();
}

// An open question is dismissed before anything else. Otherwise this takes the close button's
// path, so leaving by escape with nothing chosen asks too.
bool SelectWindow::escape() {
  if (ask_->asking()) {
    ask_->dismiss();
    return true;
  }
  press_close();
  return true;
}

}  // namespace lingfu
