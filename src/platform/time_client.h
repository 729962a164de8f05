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

class NetTimeClient final : public TimeClient {
  Q_OBJECT
 public:
  explicit NetTimeClient(QUrl endpoint, QObject* parent = nullptr);
  void request() override;
  // How long a request may take before it counts as failed.
  static constexpr int kTimeoutMs = 5000;

 private:
  QUrl endpoint_;
  QNetworkAccessManager* net_;
};

}  // namespace lingfu
