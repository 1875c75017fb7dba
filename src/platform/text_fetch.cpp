#include "platform/text_fetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

QUrl AddressUrl(const std::string& address) {
  const QUrl url(QString::fromStdString(address).trimmed(), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http") || url.host().isEmpty() ||
      !url.userInfo().isEmpty())
    return {};
  return url;
}

QNetworkAccessManager* Manager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return manager;
}

// The fetch under way; a new one gives it up.
QPointer<QNetworkReply>& Running() {
  static QPointer<QNetworkReply> reply;
  return reply;
}
// Counts the fetches started: one that another has followed never ends.
int Started = 0;

}  // namespace

bool PlainTextAnswer(const QByteArray& contentType) {
  const QByteArray type = contentType.split(';').front().trimmed().toLower();
  return type.isEmpty() || type == "text/plain";
}

bool UnpackedAnswer(const QByteArray& contentEncoding) {
  const QByteArray coding = contentEncoding.trimmed().toLower();
  return coding.isEmpty() || coding == "identity";
}

bool FetchableAddress(const std::string& address) { return AddressUrl(address).isValid(); }

void FetchText(const std::string& address, int timeoutMs, int64_t maxBytes,
               std::function<void(std::optional<std::string>)> done) {
  const int fetch = ++Started;
  if (QNetworkReply* old = Running()) {
    old->abort();
    old->deleteLater();
  }
  const QUrl url = AddressUrl(address);
  if (!url.isValid() || !QCoreApplication::instance()) {
    done(std::nullopt);
    return;
  }
  QNetworkRequest request(url);
  // A redirect is not followed: what answers is the address itself.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tonvale"));
  request.setRawHeader("Accept", "text/plain");
  // The text as it is, never packed: an answer Qt unpacked for us would be
  // unpacked whole, on this thread, past any limit on what is read.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = Manager()->get(request);
  // Qt keeps no more than this of the answer in hand; the rest waits unread.
  reply->setReadBufferSize(maxBytes);
  Running() = reply;

  struct State {
    QByteArray bytes;
    bool ended = false;
  };
  auto state = std::make_shared<State>();
  auto finish = [reply, state, done, fetch](bool ok) {
    if (state->ended || fetch != Started) return;
    state->ended = true;
    // A transfer still running (a capped or late answer) is closed; the
    // signals it still sends find the fetch ended.
    reply->abort();
    reply->deleteLater();
    if (Running() == reply) Running() = nullptr;
    if (!ok) {
      done(std::nullopt);
      return;
    }
    done(std::string(state->bytes.constData(), static_cast<size_t>(state->bytes.size())));
  };
  auto answeredWell = [reply] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300 && PlainTextAnswer(reply->rawHeader("Content-Type")) &&
           UnpackedAnswer(reply->rawHeader("Content-Encoding"));
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, maxBytes, finish, answeredWell] {
    if (!answeredWell()) return;
    state->bytes += reply->read(std::max<int64_t>(0, maxBytes - state->bytes.size()));
    // Enough: the rest is not read.
    if (state->bytes.size() >= maxBytes) finish(true);
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, maxBytes, finish, answeredWell] {
    if (reply->error() != QNetworkReply::NoError || !answeredWell()) {
      finish(false);
      return;
    }
    state->bytes += reply->read(std::max<int64_t>(0, maxBytes - state->bytes.size()));
    finish(true);
  });
  // The whole fetch, not only each pause in it, has its time.
  QTimer::singleShot(timeoutMs, reply, [finish] { finish(false); });
}
