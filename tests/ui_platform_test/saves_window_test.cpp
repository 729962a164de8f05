// The whole game through the settings window: export, play on, import after the preview; the
// bundles the reader refuses; a restore from the backup list; and a damaged document at start
// restored from the newest generation through the notice. The game is started again by the
// window over the same directory, as app/main.cpp does.
#include <fcntl.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <map>

#include "core/game_bundle.h"
#include "core/view/saves_view.h"
#include "platform/save_bundle.h"
#include "ui/main/settings_window.h"
#include "ui/saves/bundle_preview_window.h"
#include "ui/saves/damaged_notice_window.h"
#include "ui/stage.h"
#include "ui_platform_test/sandbox_fixture.h"

namespace lingfu::testing {
namespace {

QStringList texts_of(QWidget* w) {
  QStringList out;
  for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
  return out;
}

// Every file of the game with its bytes (the kept generations aside).
std::map<QString, QByteArray> files_of(const QString& dir) {
  std::map<QString, QByteArray> out;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    const QString rel = QDir(dir).relativeFilePath(p);
    if (rel.startsWith("backups/") || rel.startsWith("store_sandbox/")) continue;
    QFile f(p);
    out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  }
  return out;
}

struct SavesWindowTest : SandboxFixture {
  QTemporaryDir outside;  // where the player keeps bundles, away from the game
  // The window starts the game again as app/main.cpp lets it: the old game goes first.
  void open_restartable() {
    open_start();
    window->set_restarter([this](const std::function<void()>& while_closed) -> Game& {
      t.game.reset();
      while_closed();
      t.game = t.reopen();
      return *t.game;
    });
  }
  // Through the start screen's check to the main screen (the first time with the login).
  void reach_main() {
    answer_time();
    ticks(3);
    if (sandbox::LoginWindow* w = store->login_window(); w && w->isVisible()) {
      w->nickname_edit()->setFocus();
      w->nickname_edit()->insert(QStringLiteral("青云子"));
      click(w->login_button());
    }
    ASSERT_NE(main, nullptr);
  }
  // After a replacement: the window's fresh game on its start screen.
  void follow_restart() {
    settle();
    settle();
    main = nullptr;
    start = window->stage()->findChild<StartScreen*>();
    ASSERT_NE(start, nullptr);
    start->tick_timer().stop();
    QObject::connect(start, &StartScreen::main_screen_opened, [this](MainScreen* m) {
      main = m;
      m->second_timer().stop();
    });
    reach_main();
  }
  SettingsWindow* open_settings() {
    click(main->settings_button());
    auto* s = window->stage()->findChild<SettingsWindow*>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Types the path into the settings window's file dialog and presses Enter there, as a
  // player does.
  void choose_file(SettingsWindow* s, const QString& path) {
    QFileDialog* d = s->file_dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(path);  // pasted: the path's completion list stays shut
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(s->file_dialog(), nullptr);
  }
  BundlePreviewWindow* preview_of(SettingsWindow* s) { return qobject_cast<BundlePreviewWindow*>(s->preview()); }
  void set_level(int level) {
    game().player.player_curr_level = level;
    game().player.save_player_info();
    settle();
  }
};

TEST_F(SavesWindowTest, ExportPlayOnThenImportAfterThePreviewBringsBackTheExportedGame) {
  open_restartable();
  reach_main();
  set_level(4);
  const QString file = outside.filePath("exported.lfb");

  SettingsWindow* s = open_settings();
  click(s->export_button());
  choose_file(s, file);
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(s->saves_note()->text(), saves_view::exported_text("exported.lfb"));
  EXPECT_TRUE(s->saves_note()->isVisible());

  // Play on: a realm further and a minute of the game's own time.
  set_level(6);
  for (int i = 0; i < 60; ++i) main->on_second();
  settle();
  EXPECT_EQ(game().player.player_curr_level, 6);

  click(s->import_button());
  choose_file(s, file);
  BundlePreviewWindow* preview = preview_of(s);
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->isVisible());
  const QStringList rows = texts_of(preview);
  EXPECT_TRUE(rows.contains(PlayerInfo::realm_name(6))) << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains(PlayerInfo::realm_name(4))) << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("仙途"))) << rows.join('|').toStdString();
  click(preview->confirm_button());
  follow_restart();

  EXPECT_EQ(game().player.player_curr_level, 4);
  // The game it replaced is kept, listed first in the backup list.
  const auto kept = game_bundle::generations(t.dir);
  ASSERT_FALSE(kept.empty());
  bool import_kept = false;
  for (const auto& g : kept) import_kept = import_kept || g.name.startsWith("import-");
  EXPECT_TRUE(import_kept);
}

TEST_F(SavesWindowTest, ADamagedBundleAndOneOfTenGibibytesAreRefusedWithTheirMessagesAndNothingChanges) {
  open_restartable();
  reach_main();
  set_level(3);
  const QString damaged = outside.filePath("damaged.lfb");
  {
    // A real bundle with one byte changed in its middle.
    ASSERT_TRUE(game_bundle::export_to(game(), damaged, 1));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    f.seek(0);
    f.write(bytes);
  }
  const QString huge = outside.filePath("huge.lfb");
  {
    const int fd = ::open(QFile::encodeName(huge).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, qint64{10} << 30), 0);
    ::close(fd);
  }
  const struct {
    QString file;
    bundle::Refusal refusal;
  } cases[] = {{damaged, bundle::Refusal::Damaged}, {huge, bundle::Refusal::TooLarge}};

  SettingsWindow* s = open_settings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    game().io.flush();
    const auto before = files_of(t.dir);
    click(s->import_button());
    choose_file(s, c.file);
    EXPECT_EQ(s->saves_note()->text(), bundle::refusal_text(c.refusal));
    EXPECT_TRUE(s->saves_note()->isVisible());
    EXPECT_EQ(s->preview(), nullptr);
    EXPECT_EQ(files_of(t.dir), before);
    EXPECT_EQ(game().player.player_curr_level, 3);
  }
  shot("settings_import_refused");
}

TEST_F(SavesWindowTest, TheBackupListRestoresAKeptGenerationAfterItsPreview) {
  open_restartable();
  reach_main();
  set_level(2);
  close_game();
  t.clock.advance(3600);
  open_restartable();  // this start keeps the game at the second realm
  reach_main();
  set_level(5);

  SettingsWindow* s = open_settings();
  const auto kept = game_bundle::generations(t.dir);
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(s->restore_buttons().size(), kept.size());
  EXPECT_TRUE(texts_of(s->backup_list()).join('|').contains(QStringLiteral("启动时")));
  shot("settings_saves");

  click(s->restore_buttons()[0]);
  BundlePreviewWindow* preview = preview_of(s);
  ASSERT_NE(preview, nullptr);
  const QStringList rows = texts_of(preview);
  EXPECT_TRUE(rows.contains(saves_view::kRestoreTitle));
  EXPECT_TRUE(rows.contains(PlayerInfo::realm_name(2))) << rows.join('|').toStdString();
  EXPECT_TRUE(rows.contains(PlayerInfo::realm_name(5))) << rows.join('|').toStdString();
  shot("backup_restore_preview");
  click(preview->confirm_button());
  follow_restart();
  EXPECT_EQ(game().player.player_curr_level, 2);
}

TEST_F(SavesWindowTest, ADamagedGlobalDocumentAtStartIsRestoredFromTheNewestGenerationThroughTheNotice) {
  open_restartable();
  reach_main();
  set_level(3);
  // The music switch lives in the global document: turned away from its first state.
  game().global.change_music_state();
  const bool music = game().global.music_state;
  settle();
  close_game();
  t.clock.advance(60);
  t.store_sdk = &t.store;  // the sandboxes went with the window
  t.ad_sdk = &t.ad;
  t.reopen();  // a start that keeps the good game, then goes
  const QString global = t.dir + "/auto_load_gs/global";
  for (const char* ext : {".sav", ".bak"}) {
    QFile::remove(global + ext);
    QFile f(global + ext);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("torn");
  }
  t.clock.advance(60);
  open_restartable();
  reach_main();

  auto* notice = qobject_cast<DamagedNoticeWindow*>(window->shell().damaged_notice());
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->isVisible());
  EXPECT_TRUE(notice->text_label()->text().contains(QStringLiteral("离线时长与设置")))
      << notice->text_label()->text().toStdString();
  EXPECT_NE(game().global.music_state, music);
  shot("damaged_notice");
  click(notice->restore_button());
  follow_restart();

  EXPECT_EQ(game().global.music_state, music);
  EXPECT_EQ(game().player.player_curr_level, 3);
  EXPECT_EQ(window->shell().damaged_notice(), nullptr);
}

}  // namespace
}  // namespace lingfu::testing
