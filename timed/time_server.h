#pragma once
#include <QObject>
#include <QTcpServer>
#include <functional>

// A tiny HTTP server that answers every GET with the current time:
//   {"data":{"t":"<milliseconds since the epoch>"}}
class TimeServer : public QObject {
  Q_OBJECT
 public:
  using NowMs = std::function<qint64()>;
  explicit TimeServer(QObject* parent = nullptr, NowMs now_ms = {});
  // Listens on loopback only. Port 0 picks a free port.
  bool listen(quint16 port);
  quint16 port() const { return server_.serverPort(); }
  QString error() const { return server_.errorString(); }

 private:
  void serve(class QTcpSocket* socket);
  QTcpServer server_;
  NowMs now_ms_;
};
