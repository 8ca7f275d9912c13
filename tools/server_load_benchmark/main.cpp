// Load on a vantrel-server of its own on 127.0.0.1: N simulated programs, each signed in first (not
// measured), then polling its inbox and now and then signing out and in again, one new TLS
// connection per request as the program makes them. Prints requests per second, latency
// percentiles by action, errors and the server's peak memory.
//
//   vantrel_server_load_benchmark [--clients N] [--seconds S] [--pause-ms MS] [--polls P] [--max-requests R]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>

#include "json/json.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using Json = vantrel::Json;

struct Settings {
  int clients = 200;
  int seconds = 60;
  int pauseMs = 100;        // between one client's requests
  long maxRequests = 2000000;
  int pollsPerSignIn = 20;
  int devicesPerAccount = 3;  // the server's device limit
  QString serverCpus;         // empty: wherever the system puts it
};

struct Tally {
  std::vector<double> latencyMs;
  std::map<std::string, std::vector<double>> byAction;
  long requests = 0;
  std::map<std::string, long> errors;
};

class Load {
 public:
  Load(Settings settings, QString url, const QString& authority) : s_(settings), url_(std::move(url)) {
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_.addCaCertificates(QSslCertificate::fromPath(authority));
    // Each program has a network manager of its own: one shared by all would hold them to its six
    // connections to a host, and the figures would be its queue rather than the server.
    for (int c = 0; c < s_.clients; ++c) clients_.push_back(std::make_unique<QNetworkAccessManager>());
  }

  // Posts one action as program `client`; `done` hears the reply object, or null on any failure (counted).
  void post(int client, const Json& body, const QByteArray& token, bool counted, std::function<void(const Json&)> done) {
    const bool push = body["action"].get<std::string>().starts_with("push_");
    QNetworkRequest request(QUrl(url_ + "/vantrel/api/v1/" + (push ? "notifications.php" : "index.php")));
    request.setSslConfiguration(tls_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=utf-8");
    request.setRawHeader("Connection", "close");  // the program never reuses a connection
    if (!token.isEmpty()) request.setRawHeader("authorization", "Bearer " + token);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QNetworkReply* reply = clients_[client % clients_.size()]->post(request, QByteArray::fromStdString(body.dump()));
    ++inFlight_;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, clock, counted, done, body] {
      --inFlight_;
      reply->deleteLater();
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      Json json = Json::parse(reply->readAll().toStdString(), nullptr, false);
      if (counted) {
        tally.latencyMs.push_back(clock->nsecsElapsed() / 1e6);
        tally.byAction[body["action"].get<std::string>()].push_back(tally.latencyMs.back());
        ++tally.requests;
      }
      if (status < 200 || status > 299 || !json.is_object()) {
        if (counted) ++tally.errors[body["action"].get<std::string>() + " " + std::to_string(status) + " " +
                                    reply->errorString().toStdString()];
        json = nullptr;
      }
      done(json);
    });
  }

  // One simulated program: sign in, poll, sign out, again, until time is up.
  void run(int client) {
    if (stopped()) return;
    signIn(client, true, [this, client](const QByteArray& token) {
      if (token.isEmpty()) return later([this, client] { run(client); });
      poll(client, token, s_.pollsPerSignIn);
    });
  }

  void signIn(int client, bool counted, std::function<void(const QByteArray&)> done) {
    const std::string mobile = mobileOf(client / s_.devicesPerAccount);
    post(client, {{"action", "login"}, {"mobile", mobile}, {"password", "secret1"}, {"device_name", "Load client"}}, {}, counted,
         [done](const Json& reply) { done(reply.is_null() ? QByteArray() : QByteArray::fromStdString(reply["token"])); });
  }

  void poll(int client, const QByteArray& token, int left) {
    later([this, client, token, left] {
      if (left == 0 || stopped()) {
        return post(client, {{"action", "logout"}}, token, true, [this, client](const Json&) {
          later([this, client] { run(client); });
        });
      }
      post(client, {{"action", "push_inbox"}}, token, true, [this, client, token, left](const Json&) { poll(client, token, left - 1); });
    });
  }

  void later(std::function<void()> next) { QTimer::singleShot(s_.pauseMs, std::move(next)); }

  static std::string mobileOf(int account) {
    char mobile[16];
    std::snprintf(mobile, sizeof mobile, "+91%010lld", 9100000000LL + account);
    return mobile;
  }

  bool stopped() const { return !running || tally.requests >= s_.maxRequests; }

  Tally tally;
  bool running = true;
  int inFlight_ = 0;

 private:
  Settings s_;
  QString url_;
  QSslConfiguration tls_;
  std::vector<std::unique_ptr<QNetworkAccessManager>> clients_;
};

qint64 peakMemoryKb(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toLongLong();
  return -1;
}

// Sleeps between events: processEvents() with a time alone returns at once when nothing is pending,
// and the loop would spin a processor (beside the server, when they share them) for the whole wait.
void waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  QTimer wake;  // so the deadline is seen when no event comes
  wake.start(50);
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

const char kUsage[] =
    "Usage: vantrel_server_load_benchmark [--clients N] [--seconds S] [--pause-ms MS] [--polls P]\n"
    "                                     [--max-requests R] [--server-cpus LIST]\n"
    "\n"
    "Starts a vantrel-server of its own on 127.0.0.1 and loads it with N simulated programs (default\n"
    "200), each signed in first, then polling its inbox every MS milliseconds (default 100) and signing\n"
    "out and in again after P polls (default 20), one new TLS connection per request, for S seconds\n"
    "(default 60) or R requests. Prints requests per second, latency percentiles by action (the\n"
    "inbox polls are the new-connection polls), errors and the server's peak memory. With --server-cpus,\n"
    "the server runs on those processors only (a taskset list such as 4-7), so the client can be kept\n"
    "off them.\n";

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Settings s;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); i += 2) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (args[i] == "--server-cpus" && i + 1 < args.size()) {
      s.serverCpus = args[i + 1];
      continue;
    }
    bool ok = false;
    const int value = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    if (!ok) {
      std::fprintf(stderr, "vantrel_server_load_benchmark: %s needs a number\n\n%s", args[i].toUtf8().constData(), kUsage);
      return 2;
    }
    if (args[i] == "--clients") s.clients = std::clamp(value, 1, 5000);
    else if (args[i] == "--seconds") s.seconds = std::clamp(value, 1, 3600);
    else if (args[i] == "--pause-ms") s.pauseMs = std::clamp(value, 0, 60000);
    else if (args[i] == "--max-requests") s.maxRequests = std::max(value, 1);
    else if (args[i] == "--polls") s.pollsPerSignIn = std::clamp(value, 1, 100000);
    else {
      std::fprintf(stderr, "vantrel_server_load_benchmark: unknown option %s\n\n%s", args[i].toUtf8().constData(), kUsage);
      return 2;
    }
  }

  QTemporaryDir data;
  QProcess server;
  const QStringList serverArgs{"--data", data.path(), "--port", "0"};
  if (s.serverCpus.isEmpty())
    server.start(QStringLiteral(VANTREL_SERVER_PROGRAM), serverArgs);
  else
    server.start("taskset", QStringList{"-c", s.serverCpus, QStringLiteral(VANTREL_SERVER_PROGRAM)} + serverArgs);
  server.waitForReadyRead(120000);
  const QList<QByteArray> ready = server.readLine().trimmed().split(' ');
  if (ready.size() != 3 || ready[0] != "ready") {
    std::fprintf(stderr, "the server did not start: %s\n", server.readAllStandardError().constData());
    return 1;
  }
  Load load(s, QString::fromUtf8(ready[1]), QString::fromUtf8(ready[2]));

  // One account for every three programs, so no sign-in meets the device limit.
  const int accounts = (s.clients + s.devicesPerAccount - 1) / s.devicesPerAccount;
  int registered = 0;
  for (int a = 0; a < accounts; ++a)
    load.post(a, {{"action", "register"}, {"mobile", Load::mobileOf(a)}, {"password", "secret1"}, {"name", "Load"},
               {"accepted_terms", true}, {"terms_version", "1"}, {"privacy_version", "1"}},
              {}, false, [&](const Json& reply) { registered += !reply.is_null(); });
  waitUntil([&] { return load.inFlight_ == 0; }, 600000);
  if (registered != accounts) {
    std::fprintf(stderr, "only %d of %d accounts registered\n", registered, accounts);
    return 1;
  }

  // Every program signs in first; the measured time starts with all of them polling.
  std::vector<QByteArray> tokens(s.clients);
  for (int c = 0; c < s.clients; ++c) load.signIn(c, false, [&tokens, c](const QByteArray& token) { tokens[c] = token; });
  waitUntil([&] { return load.inFlight_ == 0; }, 600000);
  if (std::count(tokens.begin(), tokens.end(), QByteArray()) > 0) {
    std::fprintf(stderr, "not every program could sign in\n");
    return 1;
  }
  QElapsedTimer elapsed;
  elapsed.start();
  for (int c = 0; c < s.clients; ++c) load.poll(c, tokens[c], s.pollsPerSignIn);
  waitUntil([&] { return load.stopped(); }, s.seconds * 1000);
  load.running = false;
  const double seconds = elapsed.nsecsElapsed() / 1e9;
  waitUntil([&] { return load.inFlight_ == 0; }, 60000);  // the last requests, not counted in the rate

  auto percentile = [](std::vector<double>& ms, double p) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(p * ms.size()))];
  };
  long errors = 0;
  for (const auto& [what, count] : load.tally.errors) errors += count;
  std::printf("clients %d, %d s, pause %d ms, %d polls per sign-in, %d accounts\n", s.clients, s.seconds, s.pauseMs,
              s.pollsPerSignIn, accounts);
  std::printf("requests %ld in %.1f s: %.1f requests/s\n", load.tally.requests, seconds, load.tally.requests / seconds);
  std::printf("latency p50 %.1f ms, p99 %.1f ms\n", percentile(load.tally.latencyMs, 0.5),
              percentile(load.tally.latencyMs, 0.99));
  for (auto& [action, ms] : load.tally.byAction)
    std::printf("  %-11s %6zu requests, p50 %.1f ms, p99 %.1f ms\n", action.c_str(), ms.size(), percentile(ms, 0.5),
                percentile(ms, 0.99));
  std::printf("errors %ld\n", errors);
  for (const auto& [what, count] : load.tally.errors) std::printf("  %ld x %s\n", count, what.c_str());
  std::printf("server peak memory %.1f MB\n", peakMemoryKb(server.processId()) / 1024.0);
  server.terminate();
  server.waitForFinished(30000);
  return errors == 0 ? 0 : 1;
}
