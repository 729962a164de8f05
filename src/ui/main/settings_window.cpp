/*
 * Puts the game's settings and the care of whole-game saves on one scrolling sheet. refresh()
 * copies the texts from settings_view() into the upper rows after a press or a music change.
 * Export goes from the file dialog straight to export_to(); import and the kept generations both
 * read a bundle first and meet in open_preview(), where nothing is replaced until the player
 * confirms. The save actions share one note line, written by tell_saves(), and need
 * services_.whole_game, which may be null.
 */
#include "ui/main/settings_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStandardPaths>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/tools/time_tool.h"
#include "core/view/bundle_preview.h"
#include "core/view/saves_view.h"
#include "core/view/settings_view.h"
#include "ui/main/access_section.h"
#include "ui/scroll_list.h"
#include "platform/clock.h"
#include "ui/saves/bundle_preview_window.h"
#include "ui/saves/whole_game.h"
#include "ui/stage.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// A parchment row: its texts on the left, its button on the right.
QWidget* settings_row(QWidget* parent, const QString& heading, std::initializer_list<QLabel*> texts,
                      QPushButton* button) {
  // The labels and the button may come without a parent; setParent() gives them to the row, which
  // then owns them. The text column has stretch 1 and the button 0, so spare width goes to the
  // texts, which wrap.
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
  title_ = title;
  // The rows scroll below the title when a large text size makes them taller than the stage.
  rows_area_ = make_scroll_list(frame_, {.see_through = true, .name = QStringLiteral("设置项")});
  rows_area_->setObjectName(QStringLiteral("settings_rows"));
  rows_ = new QWidget;
  auto* r = new QVBoxLayout(rows_);
  r->setContentsMargins(0, 0, 0, 0);
  r->setSpacing(40);
  r->addWidget(settings_row(frame_, QStringLiteral("背景音乐"), {music_state_, music_hint_}, music_button_));
  r->addWidget(settings_row(frame_, QStringLiteral("动态奖励"), {dongtai_}, dongtai_button_));
  r->addWidget(settings_row(frame_, QStringLiteral("离线奖励"), {offline_}, offline_button_));
  access_ = new AccessSection(frame_);
  r->addWidget(access_);
  build_saves_section(r);
  r->addStretch(1);
  set_list_content(rows_area_, rows_);
  v->addWidget(rows_area_, 1);

  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(kFrameRect.width() - 140, 40, 100, 100);
  close_button_->raise();
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);

  // No refresh() here: the music row is redrawn through music_state_change, connected below, so a
  // change made elsewhere shows too. The two reward buttons refresh by hand.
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
  // The rows hold wrapping labels, so their height depends on the width they get: the frame's
  // width less its side margins. With margins of 50 and 60, a title of 100, a spacing of 40 and
  // rows of 2000, the need is 2250.
  const QMargins m = frame_->layout()->contentsMargins();
  const int inner = kFrameRect.width() - m.left() - m.right();
  const int rows_need = rows_->hasHeightForWidth() ? rows_->heightForWidth(inner) : rows_->sizeHint().height();
  const int need = m.top() + m.bottom() + title_->sizeHint().height() + frame_->layout()->spacing() + rows_need;
  // Never lower than the plain frame; past kMaxFrameHeight the rows scroll.
  const int h = std::clamp(need, kFrameRect.height(), kMaxFrameHeight);
  // At least 50 pixels stay free above and below. kMaxFrameHeight must be no more than the stage's
  // height less 100, or the bounds of this clamp would cross.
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

// --- The whole game: export, import, the kept generations ---

namespace lingfu {

void SettingsWindow::build_saves_section(QVBoxLayout* v) {
  auto hint = [](const QString& text) { return xiulian_label(text, nullptr, style::kFontSmall, style::kGoldDeep); };
  export_button_ = new QPushButton(QStringLiteral("导出"));
  import_button_ = new QPushButton(QStringLiteral("导入"));
  v->addWidget(settings_row(frame_, saves_view::kExportTitle, {hint(saves_view::kExportHint)}, export_button_));
  v->addWidget(settings_row(frame_, saves_view::kImportTitle, {hint(saves_view::kImportHint)}, import_button_));
  saves_note_ = xiulian_label({}, frame_, style::kFontSmall, style::kGold);
  saves_note_->setWordWrap(true);
  saves_note_->setAlignment(Qt::AlignCenter);
  saves_note_->hide();
  v->addWidget(saves_note_);

  auto* card = new QWidget(frame_);
  style::set_role(card, style::kCard);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(40, 30, 40, 30);
  col->setSpacing(12);
  col->addWidget(xiulian_label(saves_view::kBackupsTitle, card, style::kFontBody + 4, style::kTextDark, true));
  QLabel* backups_hint = hint(saves_view::kBackupsHint);
  backups_hint->setParent(card);
  col->addWidget(backups_hint);
  backup_list_ = make_scroll_list(card, {.see_through = true, .name = QStringLiteral("存档备份列表")});
  // Fixed, so a long list scrolls inside its card instead of making the sheet's rows taller.
  backup_list_->setFixedHeight(640);
  col->addWidget(backup_list_);
  v->addWidget(card);

  // Export needs only the service; import also needs can_replace(). The answer is taken once for
  // the button, so open_preview() asks again.
  const bool can = services_.whole_game && services_.whole_game->can_replace();
  export_button_->setEnabled(services_.whole_game != nullptr);
  import_button_->setEnabled(can);
  connect(export_button_, &QPushButton::clicked, this, &SettingsWindow::choose_export);
  connect(import_button_, &QPushButton::clicked, this, &SettingsWindow::choose_import);
  refresh_backups();
}

void SettingsWindow::refresh_backups() {
  // These point into the old list, which is replaced at the end, so they are dropped first.
  restore_buttons_.clear();
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(16);
  const std::vector<game_bundle::Generation> kept =
      services_.whole_game ? services_.whole_game->generations() : std::vector<game_bundle::Generation>{};
  const bool can = services_.whole_game && services_.whole_game->can_replace();
  for (const saves_view::BackupRow& row : saves_view::backup_rows(kept, Time_tool::kZoneOffset)) {
    auto* line = new QWidget(list);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(xiulian_label(row.label, line, style::kFontSmall, style::kTextDark), 1);
    auto* restore = new QPushButton(QStringLiteral("恢复"), line);
    restore->setFixedSize(220, 100);
    restore->setEnabled(can);
    h->addWidget(restore);
    restore_buttons_.push_back(restore);
    // Finds the generation behind the row by its name and copies it, since `kept` ends with this
    // method and the button lives on. Row names must come from `kept`, as the result is
    // dereferenced directly.
    const game_bundle::Generation g = *std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.name == row.name; });
    connect(restore, &QPushButton::clicked, this, [this, g] {
      // Read at the press, not when the list is built. Contents with no entries count as
      // unreadable, and no preview opens.
      bundle::Contents c = services_.whole_game->read_generation(g);
      if (c.entries.empty()) return tell_saves(saves_view::kBackupUnreadable);
      open_preview(std::move(c), g.name);
    });
    rows->addWidget(line);
  }
  if (kept.empty()) rows->addWidget(xiulian_label(saves_view::kNoBackups, list, style::kFontSmall, style::kGoldDeep));
  rows->addStretch(1);
  set_list_content(backup_list_, list);  // the list before goes with it
}

// One line serves export, import and restore: each message replaces the last, and an empty text
// hides it.
void SettingsWindow::tell_saves(const QString& text) {
  saves_note_->setText(text);
  saves_note_->setVisible(!text.isEmpty());
}

namespace {

constexpr int kDialogFontPx = 15;

// Builds the dialog without showing it: the caller connects fileSelected first and then calls
// open(), which does not block. The dialog deletes itself on closing, so it must not be used after
// that.
QFileDialog* bundle_dialog(QWidget* over, const QString& title, const QString& at, QFileDialog::AcceptMode mode) {
  auto* d = new QFileDialog(over ? over->window() : nullptr, title, at, saves_view::kBundleFilter);
  d->setOption(QFileDialog::DontUseNativeDialog);
  d->setAcceptMode(mode);
  d->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without a suffix gets this one: save becomes save.lfb.
  d->setDefaultSuffix(QStringLiteral("lfb"));
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowModality(Qt::WindowModal);
  // A window of the desktop's, not of the stage: desktop-sized text, not the game's.
  QFont font = d->font();
  font.setPixelSize(kDialogFontPx);
  d->setFont(font);
  d->resize(720, 480);
  return d;
}

QString documents_dir() {
  // The system may name a folder that does not exist, or none at all; both fail isDir() and give
  // the home folder.
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

}  // namespace

void SettingsWindow::choose_export() {
  // Both choosers share file_dialog_, so while it is set a press on either button does nothing.
  if (!services_.whole_game || file_dialog_) return;
  // The clock's value is multiplied before the cast, so a fraction of a second is kept: 1.5 would
  // become 1500, not 1000.
  const qint64 now = static_cast<qint64>(services_.clock.now_unix() * 1000);
  file_dialog_ = bundle_dialog(this, saves_view::kExportTitle,
                               documents_dir() + '/' + saves_view::export_file_name(now, Time_tool::kZoneOffset),
                               QFileDialog::AcceptSave);
  connect(file_dialog_, &QFileDialog::fileSelected, this, [this](const QString& path) {
    tell_saves(services_.whole_game->export_to(path) ? saves_view::exported_text(QFileInfo(path).fileName())
                                                     : saves_view::kExportFailed);
  });
  file_dialog_->open();
}

void SettingsWindow::choose_import() {
  if (!services_.whole_game || file_dialog_) return;
  file_dialog_ = bundle_dialog(this, saves_view::kImportTitle, documents_dir(), QFileDialog::AcceptOpen);
  connect(file_dialog_, &QFileDialog::fileSelected, this, [this](const QString& path) {
    // A refused bundle ends in the note line. For an accepted one, the empty generation name
    // passed on tells open_preview() that this is an import and not a restore.
    game_bundle::Opened o = services_.whole_game->open_bundle(path);
    if (!o.ok()) return tell_saves(bundle::refusal_text(o.refusal));
    open_preview(std::move(o.contents), {});
  });
  file_dialog_->open();
}

void SettingsWindow::open_preview(bundle::Contents contents, const QString& generation) {
  // The state of the button that led here may be out of date, so this is asked again before
  // anything is shown. The caller must have made sure that whole_game is set.
  if (!services_.whole_game->can_replace()) return tell_saves(saves_view::kCannotReplace);
  tell_saves({});
  if (preview_) preview_->deleteLater();
  // Built from contents.summary before the contents are moved away below; the other way round it
  // would read what is left after the move.
  BundlePreviewView view =
      BundlePreviewView::build(services_.whole_game->summary(), contents.summary, Time_tool::kZoneOffset);
  if (!generation.isEmpty()) {
    view.title = saves_view::kRestoreTitle;
    view.warning = saves_view::kRestoreWarning;
    if (!view.rows.empty()) view.rows.front().bundle = saves_view::kBackupColumn;
  }
  // Over everything on the stage, the settings window included.
  QWidget* stage = Stage::of(this);
  auto* window = new BundlePreviewWindow(view, stage ? stage : parentWidget());
  preview_ = window;
  window->move((window->parentWidget()->width() - window->width()) / 2,
               (window->parentWidget()->height() - window->height()) / 2);
  // The contents must outlast this method, until the player confirms. The shared pointer lets the
  // handler keep them without copying the whole bundle.
  auto held = std::make_shared<bundle::Contents>(std::move(contents));
  // replace() is handed the contents by move, so they serve one confirmation. For a restore only
  // the generation is passed on; the contents read earlier were for the preview.
  connect(window, &BundlePreviewWindow::confirmed, this, [this, held, generation] {
    if (generation.isEmpty())
      services_.whole_game->replace(std::move(*held));
    else
      services_.whole_game->restore(generation);
  });
  window->show();
  window->raise();
}

}  // namespace lingfu
