#include "platform/time_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lingfu {

NetTimeClient::NetTimeClient(QUrl endpoint, QObject* parent)
    : TimeClient(parent), endpoint_(std::move(endpoint)), net_(new QNetworkAccessManager(this)) {}

void NetTimeClient::request() {
  QNetworkRequest req(endpoint_);
  req.setTransferTimeout(kTimeoutMs);
  // The answer is small; anything bigger is not a time answer.
  req.setMaximumRedirectsAllowed(0);
  QNetworkReply* reply = net_->get(req);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    // The status is not consulted: an error page that carries the time is still an answer.
    QByteArray body = reply->read(64 * 1024);
    emit answered(body);
  });
}

}  // namespace lingfu
