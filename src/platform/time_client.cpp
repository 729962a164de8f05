#include "platform/time_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace lingfu {

NetTimeClient::NetTimeClient(QUrl endpoint, int timeout_ms, QObject* parent)
    : TimeClient(parent),
      endpoint_(std::move(endpoint)),
      timeout_ms_(timeout_ms),
      net_(new QNetworkAccessManager(this)) {}

void NetTimeClient::request() {
  QNetworkRequest req(endpoint_);
  // A redirect is an answer like any other: it is read, not followed.
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = net_->get(req);

  // One deadline for the whole exchange, so a server that trickles bytes cannot hold it open.
  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  deadline->start(timeout_ms_);

  connect(reply, &QNetworkReply::readyRead, reply, [reply] {
    if (reply->bytesAvailable() > kMaxBody) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    // The HTTP status is not consulted: an error page that carries the time is still an answer.
    // Failures below HTTP (refused, closed early, timed out, aborted, proxy) leave no answer.
    const QNetworkReply::NetworkError err = reply->error();
    const bool transport_failed = err != QNetworkReply::NoError && err < QNetworkReply::ContentAccessDenied;
    if (transport_failed || reply->bytesAvailable() > kMaxBody) {
      emit answered(QByteArray());
      return;
    }
    emit answered(reply->readAll());
  });
}

}  // namespace lingfu
