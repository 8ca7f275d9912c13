/*
 * Runs single HTTPS exchanges with Qt's network stack and turns each into one ExchangeResult.
 * exchange checks the URL, then starts at once or, while this thread holds exchanges, queues the
 * start until the holds end. startExchange makes a fresh manager and a request with caching,
 * cookies, redirects and HTTP/2 off, plus timers parented to the reply. Every limit that fires
 * goes through Exchange::end, which stores an outcome and aborts; Qt's finished signal then
 * reaches Exchange::finished, which maps the reply or error to an outcome. The shared Exchange
 * lives on in the lambdas' captures.
 */
#include "app/account/server_connection.h"

#include "app/core/deployment.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace vantrel {
namespace {

QSslConfiguration tlsConfiguration() {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  const QString extra = qEnvironmentVariable("VANTREL_SERVER_CA");
  if (!extra.isEmpty()) {
    // The variable names a PEM file whose certificates are all added; a path that yields none
    // leaves only the defaults.
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(extra, QSsl::Pem);
    if (!authorities.isEmpty()) configuration.addCaCertificates(authorities);
  }
  // With peer verification, an untrusted or mismatched certificate fails the handshake, which
  // finished reports as TlsFailed.
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  return configuration;
}

// Errors Qt reports for a reply that arrived, e.g. for its 4xx or 5xx status; lower codes are
// failures of the connection itself.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
  // For example, a 404 arrives as ContentNotFoundError, which lies above ContentAccessDenied.
  return error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
}

struct Exchange {
  QPromise<ExchangeResult> promise;
  QNetworkAccessManager* client = nullptr;
  QNetworkReply* reply = nullptr;
  ExchangeRequest request;
  QByteArray body;
  bool encrypted = false;
  bool done = false;
  std::optional<ExchangeResult::Outcome> decided;  // set when we end the exchange ourselves

  // The done flag makes finish run once. deleteLater is used because finish runs inside the
  // reply's own signal handlers, and the timers parented to the reply go with it.
  void finish(ExchangeResult result) {
    if (done) return;
    done = true;
    client->deleteLater();  // the reply goes with it
    promise.addResult(std::move(result));
    promise.finish();
  }

  // Ends the exchange from our side; abort() closes the connection at once.
  void end(ExchangeResult::Outcome outcome) {
    // The first cause wins: a timeout after TooLarge still reports TooLarge. The abort makes the
    // reply finish, and finished then reports the stored outcome.
    if (done || decided) return;
    decided = outcome;
    reply->abort();
  }

  void finished() {
    if (done) return;
    // A decided exchange reports status 0 and no body, even when part of the body was read.
    if (decided) return finish({*decided, 0, {}});
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && isHttpStatusError(error)) {
      // The last unread bytes are appended and the size limit is checked again, because readyRead
      // may not have run for them.
      body += reply->readAll();
      if (request.limits.maxBytes > 0 && body.size() > request.limits.maxBytes)
        return finish({ExchangeResult::Outcome::TooLarge, 0, {}});
      return finish({ExchangeResult::Outcome::Reply, status.toInt(), std::move(body)});
    }
    switch (error) {
      case QNetworkReply::SslHandshakeFailedError:
        return finish({ExchangeResult::Outcome::TlsFailed, 0, {}});
      case QNetworkReply::ConnectionRefusedError:
      case QNetworkReply::HostNotFoundError:
      case QNetworkReply::TimeoutError:
      case QNetworkReply::TemporaryNetworkFailureError:
      case QNetworkReply::NetworkSessionFailedError:
      case QNetworkReply::UnknownNetworkError:
        return finish({ExchangeResult::Outcome::ConnectFailed, 0, {}});
      case QNetworkReply::RemoteHostClosedError:
        // Closed before TLS was up is a failed connection; after, the server broke the exchange.
        return finish({encrypted ? ExchangeResult::Outcome::ProtocolFailed : ExchangeResult::Outcome::ConnectFailed,
                       0,
                       {}});
      default:
        return finish({ExchangeResult::Outcome::ProtocolFailed, 0, {}});
    }
  }
};

void startExchange(const std::shared_ptr<Exchange>& state) {
  // Each exchange gets a manager of its own and no parent; finish schedules its deletion.
  state->client = new QNetworkAccessManager;
  state->client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  state->client->setStrictTransportSecurityEnabled(false);
  QNetworkRequest http(state->request.url);
  http.setSslConfiguration(tlsConfiguration());
  http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  http.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  http.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  for (const auto& [name, value] : state->request.headers) http.setRawHeader(name, value);
  // Only "POST" sends the body; any other method goes out as a GET.
  if (state->request.method == "POST")
    state->reply = state->client->post(http, state->request.body);
  else
    state->reply = state->client->get(http);

  QNetworkReply* reply = state->reply;
  const ExchangeLimits limits = state->request.limits;
  auto* step = new QTimer(reply);
  step->setSingleShot(true);
  // The single-shot step timer restarts at each phase boundary, and stepMs 0 never starts it. With
  // stepMs 5000, connecting gets 5 s, the clock restarts on encrypted and again when headers
  // arrive, so reading the body gets its own 5 s.
  auto restartStep = [step, limits] {
    if (limits.stepMs > 0) step->start(limits.stepMs);
  };
  QObject::connect(step, &QTimer::timeout, reply, [state] { state->end(ExchangeResult::Outcome::TimedOut); });
  if (limits.totalMs > 0)
    QTimer::singleShot(limits.totalMs, reply, [state] { state->end(ExchangeResult::Outcome::TimedOut); });
  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  // Each progress signal, in either direction, restarts the idle clock: with idleMs 3000, more
  // than 3 s without progress ends the exchange as TimedOut.
  auto stillMoving = [idle, limits] {
    if (limits.idleMs > 0) idle->start(limits.idleMs);
  };
  QObject::connect(idle, &QTimer::timeout, reply, [state] { state->end(ExchangeResult::Outcome::TimedOut); });
  stillMoving();
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply, stillMoving);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, stillMoving);
  auto* connecting = new QTimer(reply);
  connecting->setSingleShot(true);
  QObject::connect(connecting, &QTimer::timeout, reply,
                   [state] { state->end(ExchangeResult::Outcome::ConnectFailed); });
  // Only encrypted stops this timer, so a TLS connection that is not up within connectMs ends as
  // ConnectFailed rather than TimedOut.
  if (limits.connectMs > 0) connecting->start(limits.connectMs);
  restartStep();

  QObject::connect(reply, &QNetworkReply::encrypted, reply, [state, connecting, restartStep, stillMoving] {
    state->encrypted = true;
    connecting->stop();
    restartStep();
    stillMoving();
    // stillWanted is asked only here, once the handshake is done; a false answer aborts the
    // exchange as Cancelled.
    if (state->request.stillWanted && !state->request.stillWanted()) state->end(ExchangeResult::Outcome::Cancelled);
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, restartStep);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, stillMoving);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] {
    if (state->done || state->decided) return;
    // The body is gathered as it arrives, so maxBytes can stop a large download early.
    state->body += state->reply->readAll();
    if (state->request.limits.maxBytes > 0 && state->body.size() > state->request.limits.maxBytes)
      state->end(ExchangeResult::Outcome::TooLarge);
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [state] { state->finished(); });
}

// Exchanges held back while the program's first frame is made (see holdExchanges).
struct ExchangeHold {
  // holds counts the unreleased holdExchanges calls, thread is the thread of the latest call, and
  // waiting keeps the queued starts in order.
  int holds = 0;
  QThread* thread = nullptr;
  std::vector<std::function<void()>> waiting;
};

ExchangeHold& exchangeHold() {
  static ExchangeHold hold;
  return hold;
}

}  // namespace

QUrl serverFileUrl(const QString& file) {
  QUrl base(deployment::serverUrl(), QUrl::StrictMode);
  if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() ||
      !base.userInfo().isEmpty())
    return {};
  QString path = base.path();
  if (!path.endsWith('/')) path += '/';
  base.setPath(path + QStringLiteral("vantrel/api/v1/") + file);
  base.setQuery(QString());
  base.setFragment(QString());
  return base;
}

std::function<void()> holdExchanges(const DelayTimer& timer) {
  ExchangeHold& hold = exchangeHold();
  ++hold.holds;
  hold.thread = QThread::currentThread();
  // Each returned function takes effect once, so the expiry and an explicit call together drop
  // holds by one.
  auto released = std::make_shared<bool>(false);
  auto release = [released] {
    if (std::exchange(*released, true)) return;
    ExchangeHold& hold = exchangeHold();
    if (--hold.holds > 0) return;
    // Queued exchanges start only when the last hold ends, in the order they were queued; the list
    // is swapped out before the calls run.
    for (auto& go : std::exchange(hold.waiting, {})) go();
  };
  timerOr(timer, QCoreApplication::instance())(kExchangeHoldLimit, release);
  return release;
}

int heldExchanges() { return static_cast<int>(exchangeHold().waiting.size()); }

QFuture<ExchangeResult> exchange(ExchangeRequest request) {
  auto state = std::make_shared<Exchange>();
  state->request = std::move(request);
  state->promise.start();
  QFuture<ExchangeResult> future = state->promise.future();
  const QUrl& url = state->request.url;
  // A bad URL finishes the future at once as ConnectFailed, and no manager is created.
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
    state->done = true;
    state->promise.addResult(ExchangeResult{ExchangeResult::Outcome::ConnectFailed, 0, {}});
    state->promise.finish();
    return future;
  }

  ExchangeHold& hold = exchangeHold();
  // Only exchanges from the holding thread wait; those of other threads start at once.
  if (hold.holds > 0 && QThread::currentThread() == hold.thread) {
    hold.waiting.push_back([state] { startExchange(state); });
    return future;
  }
  startExchange(state);
  return future;
}

}  // namespace vantrel
