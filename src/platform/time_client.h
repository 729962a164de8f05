#pragma once
#include <QByteArray>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

namespace lingfu {

// Asks the network time service for the time. The answer's body arrives later, on the main
// thread, through `answered`; a failed request answers with an empty body.
class TimeClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void request() = 0;

 signals:
  void answered(const QByteArray& body);
};

// One plain GET per request. Every request answers exactly once: with the body the server sent
// (whatever its HTTP status), or empty when no whole answer came back in time.
class NetTimeClient final : public TimeClient {
  Q_OBJECT
 public:
  // How long a request may take in all before it counts as failed.
  static constexpr int kTimeoutMs = 5000;
  // A time answer is a few dozen bytes; a body past this is not one.
  static constexpr qint64 kMaxBody = 64 * 1024;

  explicit NetTimeClient(QUrl endpoint, int timeout_ms = kTimeoutMs, QObject* parent = nullptr);
  void request() override;

 private:
  QUrl endpoint_;
  int timeout_ms_;
  QNetworkAccessManager* net_;
};

}  // namespace lingfu
