#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>

#include "platform/durable_file.h"

namespace lingfu {
namespace {

constexpr int kAnswerMs = 2000;
// The longest path a local socket takes (sun_path, less its terminating zero).
constexpr qsizetype kMaxSocketPath = 107;

// Only a peer running as this user is listened to or trusted.
bool peer_is_us(qintptr fd) {
  struct ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

}  // namespace

InstanceLock::InstanceLock(QString data_dir, QObject* parent) : QObject(parent), data_dir_(std::move(data_dir)) {}

InstanceLock::~InstanceLock() {
  if (server_) server_->close();  // removes the socket file while the lock is still ours
  if (fd_ >= 0) ::close(fd_);
}

QString InstanceLock::lock_path() const { return data_dir_ + QLatin1Char('/') + QLatin1String(kLockName); }
QString InstanceLock::socket_path() const { return data_dir_ + QLatin1Char('/') + QLatin1String(kSocketName); }

InstanceLock::Taken InstanceLock::take() {
  if (fd_ >= 0) return Taken::Ours;
  const QByteArray dir = QFile::encodeName(data_dir_);
  durable::Fd dfd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dfd) return Taken::Unavailable;
  // The lock file is never written: its name only carries the lock. Opening an existing one
  // changes nothing in the directory.
  constexpr int kOpen = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  durable::Fd fd;
  for (int attempt = 0; attempt < 2 && !fd; ++attempt) {
    fd = durable::Fd(::openat(dfd.fd, kLockName, kOpen, 0600));
    struct stat st;
    if (fd && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode)) break;
    if (!fd && errno != ELOOP && errno != EISDIR && errno != ENXIO) return Taken::Unavailable;
    fd = durable::Fd();
    // A link, a directory or a pipe in its place is kept aside, never followed.
    if (durable::move_aside(dfd.fd, kLockName).isEmpty()) return Taken::Unavailable;
  }
  if (!fd) return Taken::Unavailable;
  if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return Taken::Unavailable;
    raised_other_ = ask_to_raise();
    return Taken::Running;
  }
  fd_ = fd.fd;
  fd.fd = -1;
  listen();
  return Taken::Ours;
}

void InstanceLock::listen() {
  const QString path = socket_path();
  if (QFile::encodeName(path).size() > kMaxSocketPath) return;  // the second start then only exits
  // What a killed game left: the lock is ours, so nothing else listens there.
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    delete server_;
    server_ = nullptr;
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      const bool ours = peer_is_us(s->socketDescriptor());
      s->disconnectFromServer();
      s->deleteLater();
      if (ours) emit raise_requested();
    }
  });
}

bool InstanceLock::ask_to_raise() const {
  const QString path = socket_path();
  const QByteArray native = QFile::encodeName(path);
  struct stat st;
  if (native.size() > kMaxSocketPath || ::lstat(native.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
      st.st_uid != ::geteuid())
    return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kAnswerMs) || !peer_is_us(socket.socketDescriptor())) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(kAnswerMs);
  socket.disconnectFromServer();
  return true;
}

}  // namespace lingfu
