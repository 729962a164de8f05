#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A tiny HTTP server that answers every GET with the current time:
//   {"data":{"t":"<milliseconds since the epoch>"}}
// One answer per connection, then it closes. The answering runs on a thread of its own, over one
// epoll set (the listening socket and every connection still waiting for its request); a
// client that has not finished its request after kIdleMs is let go by one sweep for all of
// them, so a burst of clients leaves no timer, buffer or object behind.
class TimeServer : public QObject {
  Q_OBJECT
 public:
  using NowMs = std::function<qint64()>;
  static constexpr int kIdleMs = 5000;
  static constexpr int kSweepMs = 1000;
  // A request head larger than this is not a plain GET; the connection is dropped.
  static constexpr int kMaxHead = 8 * 1024;

  // `now_ms` gives the time answered (the wall clock by default); `steady_ms` the clock the
  // idle limit is measured on (a monotonic clock by default; tests hand in their own). Both are
  // called on the server's thread.
  explicit TimeServer(QObject* parent = nullptr, NowMs now_ms = {}, NowMs steady_ms = {});
  ~TimeServer() override;
  // Listens on loopback only. Port 0 picks a free port.
  bool listen(quint16 port);
  quint16 port() const { return port_; }
  QString error() const { return error_; }

  // Closes every connection that has waited kIdleMs or longer for its request. The server's
  // thread sweeps every kSweepMs while any connection waits; tests call it after moving
  // their clock.
  void sweep();
  // Connections accepted and not yet answered or let go.
  int waiting() const;

 private:
  struct Conn {
    qint64 deadline = 0;
    int prev = -1, next = -1;  // the waiting list, oldest first (fds)
    bool open = false;
    QByteArray head;  // only when a request came in pieces
  };
  void run();
  void sweep_locked();
  void accept_all();
  // Reads what `fd` has; answers and closes once the head is whole. False: keep waiting.
  bool serve(int fd, Conn& c);
  void wait_for_more(int fd, Conn& c);
  void close_conn(int fd);
  void unlink(Conn& c);
  QByteArray answer(const QByteArray& head) const;

  NowMs now_ms_, steady_ms_;
  int listen_fd_ = -1, epoll_fd_ = -1, stop_fd_ = -1;
  quint16 port_ = 0;
  QString error_;
  std::thread thread_;
  mutable std::mutex mutex_;  // the table below: the server's thread, and `sweep` from outside
  qint64 last_sweep_ = 0;
  std::vector<Conn> conns_;  // by fd
  int first_ = -1, last_ = -1;
  int waiting_ = 0;
  quint64 served_since_trim_ = 0;
};
