/*
 * Builds the windows with which the sandbox plays the store and the ad provider: a login, a timed
 * video and a feed of fixed posts. Each constructor lays out its widgets, sets its size and then
 * calls place_over, which styles the window, ties it to the host and centres it. Results leave the
 * login and video windows only as signals. A flag set before the signal goes out keeps a later
 * close from reporting a second outcome. The windows delete themselves when closed, so a pointer
 * kept to one must notice that it has gone.
 */
#include "sandbox/sandbox_windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lingfu::sandbox {

// The rules find their widgets by object name and by the dynamic "role" property. Qt does not
// match a property again when it changes after the style is applied, so roles are set before
// place_over brings in this sheet.
const QString& sandbox_stylesheet() {
  static const QString sheet = QStringLiteral(R"(
    QWidget#sandbox_window { background: #f4f6fa; }
    QLabel { color: #1d2433; font-size: 15px; }
    QLabel[role="title"] { font-size: 19px; font-weight: bold; color: #0f5bd8; }
    QLabel[role="hint"] { color: #c0392b; font-size: 13px; }
    QLabel[role="small"] { color: #6a7386; font-size: 12px; }
    QLineEdit { background: white; border: 1px solid #b9c2d3; border-radius: 6px; padding: 6px 8px;
                font-size: 15px; color: #1d2433; }
    QPushButton { background: #0f5bd8; color: white; border: none; border-radius: 6px;
                  padding: 8px 16px; font-size: 15px; }
    QPushButton:pressed { background: #0b47aa; }
    QPushButton[role="video"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #243b6b,
                                stop:1 #6b3b8c); color: #fdf3d8; border-radius: 0; font-size: 22px; }
    QPushButton[role="skip"] { background: rgba(0, 0, 0, 150); border-radius: 14px; padding: 4px 14px;
                               font-size: 13px; }
    QWidget#video_window { background: black; }
    QWidget#video_window QLabel { color: #f0f0f0; font-size: 13px; }
    QProgressBar { background: #3a3f4b; border: none; height: 6px; }
    QProgressBar::chunk { background: #f5b400; }
    QFrame[role="post"] { background: white; border-radius: 8px; }
  )");
  return sheet;
}

// The window must already have its final size, because the centring reads it. A 340x240 window
// over a 450x800 host at (100, 50) takes the host's centre (324, 449) and lands at (154, 329).
void place_over(QWidget* window, QWidget* host) {
  window->setStyleSheet(sandbox_stylesheet());
  if (host) {
    // setParent replaces the window flags, so the present ones are passed again, or the video
    // would lose its frameless look. Qt::Dialog keeps it a window instead of a child drawn inside
    // the host. Reparenting also resets the position, so the move comes after.
    window->setParent(host, window->windowFlags() | Qt::Dialog);
    const QRect h = host->geometry();
    const QSize s = window->size();
    window->move(h.center() - QPoint(s.width() / 2, s.height() / 2));
  } else {
    window->setWindowFlag(Qt::Dialog);
  }
  // close() therefore ends the window's life, and nobody else should delete it afterwards.
  window->setAttribute(Qt::WA_DeleteOnClose);
}

namespace {

// A null role leaves the property unset, so only the general QLabel rule applies.
QLabel* label(const QString& text, const char* role, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  if (role) l->setProperty("role", QString::fromLatin1(role));
  l->setWordWrap(true);
  return l;
}

}  // namespace

LoginWindow::LoginWindow(QWidget* host) {
  setObjectName(QStringLiteral("sandbox_window"));
  setWindowTitle(QStringLiteral("应用商店 · 账号登录"));
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(12);
  layout->addWidget(label(QStringLiteral("应用商店 · 账号登录"), "title", this));
  layout->addWidget(label(QStringLiteral("登录后即可进入游戏（沙盒账号，仅保存在本机）"), "small", this));
  nickname_ = new QLineEdit(this);
  nickname_->setPlaceholderText(QStringLiteral("昵称"));
  nickname_->setMaxLength(kMaxNickname);
  layout->addWidget(nickname_);
  hint_ = label(QString(), "hint", this);
  hint_->hide();
  layout->addWidget(hint_);
  login_ = new QPushButton(QStringLiteral("登录"), this);
  login_->setDefault(true);
  layout->addWidget(login_);
  connect(login_, &QPushButton::clicked, this, &LoginWindow::on_login);
  // This is a plain QWidget and not a QDialog, so the default button does not receive Enter by
  // itself; the field has to pass it on.
  connect(nickname_, &QLineEdit::returnPressed, this, &LoginWindow::on_login);
  resize(340, 240);
  place_over(this, host);
  setWindowModality(Qt::WindowModal);
}

// A name of spaces alone trims to nothing and is refused with the window left open. done_ is set
// before close(), or closeEvent would report a cancel on top of the login.
void LoginWindow::on_login() {
  const QString name = nickname_->text().trimmed();
  if (name.isEmpty()) {
    hint_->setText(kEmptyHint);
    hint_->show();
    nickname_->setFocus();
    return;
  }
  done_ = true;
  emit logged_in(name);
  close();
}

void LoginWindow::closeEvent(QCloseEvent* e) {
  if (!done_) {
    done_ = true;
    emit cancelled();
  }
  QWidget::closeEvent(e);
}

// The length is at least one step: 0 becomes 100 ms. A progress bar with the range 0 to 0 would
// show a busy indicator instead of progress.
VideoWindow::VideoWindow(const QString& provider, int length_ms, QWidget* host)
    : length_ms_(std::max(length_ms, kStepMs)) {
  setObjectName(QStringLiteral("video_window"));
  setWindowTitle(provider);
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(12, 10, 12, 10);
  countdown_ = new QLabel(this);
  top->addWidget(countdown_, 1);
  close_ = new QPushButton(kSkipText, this);
  close_->setProperty("role", QStringLiteral("skip"));
  top->addWidget(close_);
  layout->addLayout(top);

  video_ = new QPushButton(QStringLiteral("▶\n%1\n\n云海仙境 · 限时福利\n点击了解详情").arg(provider), this);
  video_->setProperty("role", QStringLiteral("video"));
  video_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(video_, 1);

  bar_ = new QProgressBar(this);
  bar_->setRange(0, length_ms_);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(6);
  layout->addWidget(bar_);

  connect(close_, &QPushButton::clicked, this, &VideoWindow::on_close_pressed);
  connect(video_, &QPushButton::clicked, this, &VideoWindow::clicked_ad);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, [this] { advance(); });

  resize(host ? host->size() : QSize(450, 800));
  place_over(this, host);
  setWindowModality(Qt::WindowModal);
  refresh();
  // The countdown runs from construction, not from the first show.
  timer_.start();
}

// At 100 ms a step, a 5000 ms video ends on the 50th call. The sum is capped at the length, and
// the first line makes further calls do nothing once the video is watched or closed, so
// finished_watching goes out once.
void VideoWindow::advance(int ms) {
  if (watched_ || closed_) return;
  elapsed_ms_ = std::min(elapsed_ms_ + ms, length_ms_);
  if (elapsed_ms_ >= length_ms_) {
    watched_ = true;
    timer_.stop();
    refresh();
    emit finished_watching();
    return;
  }
  refresh();
}

void VideoWindow::refresh() {
  bar_->setValue(elapsed_ms_);
  if (watched_) {
    countdown_->setText(QStringLiteral("奖励已获得"));
    close_->setText(kCloseText);
  } else {
    // Rounds up to whole seconds: 4900 ms left reads 5 and 1 ms left reads 1, so the text does not
    // promise 0 seconds while time remains.
    const int left = (length_ms_ - elapsed_ms_ + 999) / 1000;
    countdown_->setText(QStringLiteral("%1 秒后可获得奖励").arg(left));
  }
}

void VideoWindow::on_close_pressed() { close(); }

// closed() follows a skip as well as a full viewing; a listener tells them apart by watched() or
// by an earlier finished_watching().
void VideoWindow::closeEvent(QCloseEvent* e) {
  // However it goes (the button, the window manager), the provider reports one closing.
  if (!closed_) {
    closed_ = true;
    timer_.stop();
    emit closed();
  }
  QWidget::closeEvent(e);
}

// Unlike the other two windows this one sets no modality, so the host stays usable while it is
// open.
MomentsWindow::MomentsWindow(QWidget* host) {
  setObjectName(QStringLiteral("sandbox_window"));
  setWindowTitle(QStringLiteral("应用商店 · 动态"));
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 16, 18, 16);
  layout->setSpacing(10);
  layout->addWidget(label(QStringLiteral("玩家动态"), "title", this));
  const char* posts[][2] = {{"青云子", "今日终于筑基成功，灵气如潮！"},
                            {"画符小童", "五行符一笔画成，极品！"},
                            {"守山人", "仙途第三关的妖兽太多了，求破阵之法。"}};
  for (const auto& post : posts) {
    auto* frame = new QFrame(this);
    frame->setProperty("role", QStringLiteral("post"));
    auto* pl = new QVBoxLayout(frame);
    pl->addWidget(label(QString::fromUtf8(post[0]), "small", frame));
    pl->addWidget(label(QString::fromUtf8(post[1]), nullptr, frame));
    layout->addWidget(frame);
  }
  close_ = new QPushButton(QStringLiteral("关闭"), this);
  layout->addWidget(close_);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  resize(360, 420);
  place_over(this, host);
}

}  // namespace lingfu::sandbox
