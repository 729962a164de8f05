#include "time_server.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {
// A request head larger than this is not a plain GET; the connection is dropped.
constexpr qsizetype kMaxHead = 8 * 1024;
constexpr int kIdleMs = 5000;
}  // namespace

TimeServer::TimeServer(QObject* parent, NowMs now_ms)
    : QObject(parent),
      now_ms_(now_ms ? std::move(now_ms) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
  });
}

bool TimeServer::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void TimeServer::serve(QTcpSocket* socket) {
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  // A client that never finishes its request is let go.
  QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
  auto head = std::make_shared<QByteArray>();
  auto answered = std::make_shared<bool>(false);
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, answered] {
    // One answer per connection; whatever follows it is dropped unread.
    if (*answered) {
      socket->readAll();
      return;
    }
    head->append(socket->readAll());
    if (head->size() > kMaxHead) {
      socket->abort();
      return;
    }
    if (!head->contains("\r\n\r\n") && !head->contains("\n\n")) return;
    QByteArray status = "200 OK";
    QByteArray body;
    if (head->startsWith("GET ")) {
      body = "{\"data\":{\"t\":\"" + QByteArray::number(now_ms_()) + "\"}}";
    } else {
      status = "405 Method Not Allowed";
      body = "{\"error\":\"only GET\"}";
    }
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
    *answered = true;
    head->clear();
    socket->disconnectFromHost();
  });
}
