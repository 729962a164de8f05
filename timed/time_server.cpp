#include "time_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {
// After this many answers with nobody waiting, what the allocator still holds goes back.
constexpr quint64 kTrimAfter = 1000;
constexpr int kEvents = 64;

bool head_complete(const char* p, qsizetype n) {
  const QByteArrayView v(p, n);
  return v.contains("\r\n\r\n") || v.contains("\n\n");
}
}  // namespace

TimeServer::TimeServer(QObject* parent, NowMs now_ms, NowMs steady_ms)
    : QObject(parent),
      now_ms_(now_ms ? std::move(now_ms) : [] { return QDateTime::currentMSecsSinceEpoch(); }),
      steady_ms_(steady_ms ? std::move(steady_ms)
                           : [] { return QDeadlineTimer::current(Qt::CoarseTimer).deadline(); }) {}

TimeServer::~TimeServer() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    (void)!::write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  for (int fd = 0; fd < static_cast<int>(conns_.size()); ++fd)
    if (conns_[static_cast<size_t>(fd)].open) ::close(fd);
  for (int fd : {stop_fd_, epoll_fd_, listen_fd_})
    if (fd >= 0) ::close(fd);
}

int TimeServer::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

bool TimeServer::listen(quint16 port) {
  const auto fail = [this](const char* what) {
    error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    if (listen_fd_ >= 0) ::close(listen_fd_);
    listen_fd_ = -1;
    return false;
  };
  if (listen_fd_ >= 0) {
    error_ = QStringLiteral("already listening");
    return false;
  }
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return fail("socket");
  const int on = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("bind");
  // A connection is handed over once its request has arrived: one wake-up per answer, and a
  // client that says nothing costs no descriptor until the kernel gives up holding it back.
  const int defer_s = 1;
  ::setsockopt(listen_fd_, IPPROTO_TCP, TCP_DEFER_ACCEPT, &defer_s, sizeof defer_s);
  if (::listen(listen_fd_, SOMAXCONN) != 0) return fail("listen");
  socklen_t len = sizeof addr;
  if (::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return fail("getsockname");
  port_ = ntohs(addr.sin_port);
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epoll_fd_ < 0) return fail("epoll_create1");
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd_ < 0) return fail("eventfd");
  for (const int fd : {listen_fd_, stop_fd_}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) != 0) return fail("epoll_ctl");
  }
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    errno = EAGAIN;
    return fail("thread");
  }
  return true;
}

void TimeServer::run() {
  epoll_event events[kEvents];
  for (;;) {
    int timeout = -1;
    {
      std::lock_guard lock(mutex_);
      if (waiting_ > 0 || served_since_trim_ >= kTrimAfter) timeout = kSweepMs;
    }
    const int n = ::epoll_wait(epoll_fd_, events, kEvents, timeout);
    if (n < 0 && errno != EINTR) return;
    std::lock_guard lock(mutex_);
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == stop_fd_) return;
      if (fd == listen_fd_) {
        accept_all();
      } else if (fd >= 0 && static_cast<size_t>(fd) < conns_.size() && conns_[static_cast<size_t>(fd)].open) {
        serve(fd, conns_[static_cast<size_t>(fd)]);
      }
    }
    if ((waiting_ > 0 || served_since_trim_ >= kTrimAfter) && steady_ms_() - last_sweep_ >= kSweepMs) sweep_locked();
  }
}

void TimeServer::accept_all() {
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN, or out of descriptors: the rest wait in the backlog
    }
    if (static_cast<size_t>(fd) >= conns_.size()) conns_.resize(static_cast<size_t>(fd) + 1);
    Conn& c = conns_[static_cast<size_t>(fd)];
    c = Conn{};
    c.open = true;
    // The request is often there already; otherwise the connection waits in the epoll set.
    if (!serve(fd, c)) wait_for_more(fd, c);
  }
}

void TimeServer::wait_for_more(int fd, Conn& c) {
  if (c.deadline != 0) return;  // waiting already
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP;
  ev.data.fd = fd;
  if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    close_conn(fd);
    return;
  }
  c.deadline = steady_ms_() + kIdleMs;
  c.prev = last_;
  c.next = -1;
  if (last_ >= 0)
    conns_[static_cast<size_t>(last_)].next = fd;
  else
    first_ = fd;
  last_ = fd;
  ++waiting_;
}

bool TimeServer::serve(int fd, Conn& c) {
  char buf[kMaxHead + 1];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n <= 0) {  // the peer went (or an error): nothing to answer
      close_conn(fd);
      return true;
    }
    const bool whole = c.head.isEmpty() ? head_complete(buf, n) : false;
    if (!whole || c.head.size() + n > kMaxHead) {
      // In pieces (rare): gather them.
      c.head.append(buf, n);
      if (c.head.size() > kMaxHead) {
        close_conn(fd);
        return true;
      }
      if (!head_complete(c.head.constData(), c.head.size())) continue;
    }
    const QByteArray out = answer(c.head.isEmpty() ? QByteArray::fromRawData(buf, n) : c.head);
    // A fresh socket's send buffer holds the whole answer; whatever follows the head is dropped.
    ::send(fd, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ++served_since_trim_;  // a sweep after a run of answers gives memory back once nobody waits
    close_conn(fd);
    return true;
  }
}

QByteArray TimeServer::answer(const QByteArray& head) const {
  QByteArray status = "200 OK";
  QByteArray body;
  if (head.startsWith("GET ")) {
    body = "{\"data\":{\"t\":\"" + QByteArray::number(now_ms_()) + "\"}}";
  } else {
    status = "405 Method Not Allowed";
    body = "{\"error\":\"only GET\"}";
  }
  return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body;
}

void TimeServer::unlink(Conn& c) {
  if (c.deadline == 0) return;
  if (c.prev >= 0)
    conns_[static_cast<size_t>(c.prev)].next = c.next;
  else
    first_ = c.next;
  if (c.next >= 0)
    conns_[static_cast<size_t>(c.next)].prev = c.prev;
  else
    last_ = c.prev;
  c.prev = c.next = -1;
  c.deadline = 0;
  --waiting_;
}

void TimeServer::close_conn(int fd) {
  Conn& c = conns_[static_cast<size_t>(fd)];
  unlink(c);  // closing the descriptor also takes it out of the epoll set
  c.head = QByteArray();
  c.open = false;
  ::close(fd);
}

void TimeServer::sweep() {
  std::lock_guard lock(mutex_);
  sweep_locked();
}

void TimeServer::sweep_locked() {
  const qint64 now = steady_ms_();
  last_sweep_ = now;
  // The list is in order of arrival, so of deadlines too.
  while (first_ >= 0 && conns_[static_cast<size_t>(first_)].deadline <= now) close_conn(first_);
  if (waiting_ > 0) return;
  if (served_since_trim_ >= kTrimAfter) {
    // After a burst: the table of descriptors and what the allocator kept go back.
    served_since_trim_ = 0;
    conns_.clear();
    conns_.shrink_to_fit();
    ::malloc_trim(0);
  }
}
