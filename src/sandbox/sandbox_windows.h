#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lingfu::sandbox {

// The look of the stand-in store: its own light windows, plainly not the game's.
const QString& sandbox_stylesheet();

// A small window of the sandbox over the game window: parented to it (so it stays above and
// goes with it) and centred on it. Without a host it is a window of its own.
void place_over(QWidget* window, QWidget* host);

// The store's login: a nickname and 登录. An empty nickname is refused in the window itself.
class LoginWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxNickname = 16;
  static inline const QString kEmptyHint = QStringLiteral("请输入昵称");

  explicit LoginWindow(QWidget* host);
  QLineEdit* nickname_edit() const { return nickname_; }
  QPushButton* login_button() const { return login_; }
  QLabel* hint() const { return hint_; }

 signals:
  void logged_in(const QString& nickname);
  // Closed without logging in.
  void cancelled();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void on_login();
  QLineEdit* nickname_;
  QPushButton* login_;
  QLabel* hint_;
  bool done_ = false;
};

// A rewarded "video": a countdown with a progress bar. The close button skips it before the
// end; at the end the video counts as watched and the button closes it. Pressing the picture
// is a click on the ad.
class VideoWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStepMs = 100;
  static inline const QString kSkipText = QStringLiteral("跳过");
  static inline const QString kCloseText = QStringLiteral("关闭");

  VideoWindow(const QString& provider, int length_ms, QWidget* host);

  // One step of the countdown (the timer's handler; tests stop `timer()` and call it).
  void advance(int ms = kStepMs);
  bool watched() const { return watched_; }
  QTimer& timer() { return timer_; }
  QPushButton* close_button() const { return close_; }
  QPushButton* video_area() const { return video_; }
  QProgressBar* progress_bar() const { return bar_; }
  QLabel* countdown_label() const { return countdown_; }

 signals:
  void finished_watching();
  void closed();
  void clicked_ad();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void refresh();
  void on_close_pressed();
  int length_ms_;
  int elapsed_ms_ = 0;
  bool watched_ = false;
  bool closed_ = false;
  QTimer timer_;
  QLabel* countdown_;
  QPushButton* video_;
  QProgressBar* bar_;
  QPushButton* close_;
};

// The store's moments feed: a few posts of other players and a close button.
class MomentsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MomentsWindow(QWidget* host);
  QPushButton* close_button() const { return close_; }

 private:
  QPushButton* close_;
};

}  // namespace lingfu::sandbox
