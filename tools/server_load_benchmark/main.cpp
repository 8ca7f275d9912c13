// Load on a vantrel-server of its own on 127.0.0.1: N simulated programs, each signed in first (not
// measured), then polling its inbox and now and then signing out and in again, one new TLS
// connection per request as the program makes them. Prints requests per second, latency
// percentiles by action, "busy" answers (tried again), errors and the server's peak memory. With
// --attacks, measures instead the server's memory under two attacks a neighbour can make; with
// --small-records, how long plain requests wait while clients send their requests in tiny TLS records.
//
//   vantrel_server_load_benchmark [--clients N] [--seconds S] [--pause-ms MS] [--polls P] [--max-requests R]
//   vantrel_server_load_benchmark --attacks [--clients N] [--seconds S]
//   vantrel_server_load_benchmark --small-records [--clients N] [--seconds S] [--record-bytes B]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "json/json.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <sched.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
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
  bool attacks = false;
  bool smallRecords = false;
  int recordBytes = 1;  // of request data in each TLS record, with --small-records
};

struct Tally {
  std::vector<double> latencyMs;
  std::map<std::string, std::vector<double>> byAction;
  long requests = 0;
  std::map<std::string, long> errors;
  std::map<std::string, long> busy;  // "The service is busy" answers, tried again as a person would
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
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, clock, counted, done, body, client, token] {
      --inFlight_;
      reply->deleteLater();
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      Json json = Json::parse(reply->readAll().toStdString(), nullptr, false);
      // The server refuses at once the password checks it could not start within a few seconds.
      if (status == 503) {
        const std::string action = body["action"].get<std::string>();
        if (counted) {
          ++tally.busy[action];
          return done(nullptr);
        }
        ++inFlight_;  // the setup waits for it still
        return later([this, client, body, token, done] {
          --inFlight_;
          post(client, body, token, false, done);
        });
      }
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

// A figure of /proc/PID/status in KiB: "VmHWM:" the peak, "VmRSS:" now.
qint64 memoryKb(qint64 pid, const char* field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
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

// A vantrel-server of its own, on a data folder of its own.
struct Server {
  QTemporaryDir data;
  QProcess process;
  QString url;
  QString authority;

  bool start(const QString& cpus) {
    const QStringList arguments{"--data", data.path(), "--port", "0"};
    if (cpus.isEmpty())
      process.start(QStringLiteral(VANTREL_SERVER_PROGRAM), arguments);
    else
      process.start("taskset", QStringList{"-c", cpus, QStringLiteral(VANTREL_SERVER_PROGRAM)} + arguments);
    process.waitForReadyRead(120000);
    const QList<QByteArray> ready = process.readLine().trimmed().split(' ');
    if (ready.size() != 3 || ready[0] != "ready") {
      std::fprintf(stderr, "the server did not start: %s\n", process.readAllStandardError().constData());
      return false;
    }
    url = QString::fromUtf8(ready[1]);
    authority = QString::fromUtf8(ready[2]);
    return true;
  }
  qint64 memoryMb(const char* field) const { return memoryKb(process.processId(), field) / 1024; }
  ~Server() {
    process.terminate();
    process.waitForFinished(30000);
  }
};

// Attacking TLS connections. Left alone they read next to nothing of what the server sends.
class Attackers {
 public:
  explicit Attackers(const Server& server) : server_(server) {}

  // Opens `count` connections; `began` is called on each once its handshake is done.
  void open(int count, const std::function<void(QSslSocket&)>& began) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(server_.authority));
    const QUrl url(server_.url);
    for (int i = 0; i < count; ++i) {
      auto socket = std::make_unique<QSslSocket>();
      socket->setSslConfiguration(tls);
      socket->setReadBufferSize(4096);  // what the server sends stays in the system's buffers
      QSslSocket* raw = socket.get();
      QObject::connect(raw, &QSslSocket::encrypted, raw, [raw, began, this] {
        ++ready;
        began(*raw);
      });
      QObject::connect(raw, &QSslSocket::disconnected, raw, [this] { ++ended; });
      raw->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port()));
      sockets.push_back(std::move(socket));
    }
  }
  void close() {
    for (auto& socket : sockets) socket->abort();
    sockets.clear();
  }

  std::vector<std::unique_ptr<QSslSocket>> sockets;
  int ready = 0;
  int ended = 0;

 private:
  const Server& server_;
};

// Waits for the server to give its memory back: until its resident size has not fallen for three
// seconds, at most thirty.
qint64 keptMb(const Server& server) {
  QElapsedTimer quiet;
  quiet.start();
  qint64 lowest = server.memoryMb("VmRSS:");
  waitUntil([&] {
    const qint64 now = server.memoryMb("VmRSS:");
    if (now < lowest) {
      lowest = now;
      quiet.restart();
    }
    return quiet.elapsed() > 3000;
  }, 30000);
  return lowest;
}

QByteArray requestBytes(const QByteArray& file, const QByteArray& body) {
  return "POST /vantrel/api/v1/" + file + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
         "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Sixteen sign-ins, each with 3 MiB of empty lists: within the sum of bodies in progress, and
// cheap to send, but each list costs the parser tens of bytes.
int attackWithBodies(const Settings& s) {
  Server server;
  if (!server.start(s.serverCpus)) return 1;
  const qint64 before = server.memoryMb("VmRSS:");
  QByteArray lists = "[]";
  while (lists.size() < 3 * 1024 * 1024 - 4096) lists += ",[]";
  const QByteArray request = requestBytes(
      "index.php", R"({"action":"login","mobile":"+919800000000","password":"secret1","x":[)" + lists + "]}");
  constexpr int kBodies = 16;
  Attackers attackers(server);
  attackers.open(kBodies, [&request](QSslSocket& socket) { socket.write(request); });
  // The answers' statuses, read as they come.
  std::map<int, int> statuses;
  int finished = 0;
  for (auto& socket : attackers.sockets) {
    QSslSocket* raw = socket.get();
    raw->setReadBufferSize(0);
    QObject::connect(raw, &QSslSocket::readyRead, raw, [&, raw, received = QByteArray()]() mutable {
      received += raw->readAll();
      if (received.contains("\r\n\r\n") && received.startsWith("HTTP/")) {
        ++statuses[received.split(' ').value(1).toInt()];
        received = "-";
        ++finished;
      }
    });
  }
  waitUntil([&] { return finished + attackers.ended >= kBodies; }, 300000);
  const qint64 peak = server.memoryMb("VmHWM:");
  attackers.close();
  std::printf("%d sign-ins with 3 MiB of [[],[],...]: answered", kBodies);
  for (const auto& [status, count] : statuses) std::printf(" %d x %d,", count, status);
  std::printf(" %d closed; server peak %lld MB, kept %lld MB (%lld MB before)\n", kBodies - finished, peak,
              keptMb(server), before);
  return 0;
}

// Clients that pipeline requests and never read the answers, for `seconds`.
int attackWithPipelines(const Settings& s) {
  Server server;
  if (!server.start(s.serverCpus)) return 1;
  const qint64 before = server.memoryMb("VmRSS:");
  QByteArray batch;
  while (batch.size() < 64 * 1024) batch += requestBytes("index.php", R"({"action":"policies"})");
  Attackers attackers(server);
  attackers.open(s.clients, [&batch](QSslSocket& socket) {
    // Kept topped up, so the client holds little while the server could take all it is sent.
    auto topUp = [&socket, &batch] {
      if (socket.encryptedBytesToWrite() + socket.bytesToWrite() < batch.size()) socket.write(batch);
    };
    QObject::connect(&socket, &QSslSocket::encryptedBytesWritten, &socket, topUp);
    topUp();
  });
  waitUntil([&] { return attackers.ready + attackers.ended >= s.clients; }, 120000);
  const int connected = attackers.ready;
  waitUntil([] { return false; }, s.seconds * 1000);
  const qint64 peak = server.memoryMb("VmHWM:");
  const int ended = attackers.ended;
  attackers.close();
  std::printf("%d clients pipelining for %d s, never reading: %d connected, %d closed by the server; server peak %lld MB, "
              "kept %lld MB (%lld MB before)\n",
              s.clients, s.seconds, connected, ended, peak, keptMb(server), before);
  return 0;
}

// A blocking TLS client on OpenSSL, which can choose how much data each of its records holds.
class RecordClient {
 public:
  RecordClient(quint16 port, SSL_CTX* tls) {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limit{10, 0};  // a client that waits longer has failed
    ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(descriptor_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, descriptor_);
    connected_ = SSL_connect(ssl_) == 1;
  }
  ~RecordClient() {
    SSL_free(ssl_);
    ::close(descriptor_);
  }
  bool connected() const { return connected_; }
  // Sends `bytes` in records of `record` bytes each.
  bool send(const QByteArray& bytes, qsizetype record) {
    for (qsizetype at = 0; at < bytes.size(); at += record) {
      std::size_t wrote = 0;
      if (SSL_write_ex(ssl_, bytes.constData() + at, std::min(record, bytes.size() - at), &wrote) != 1) return false;
    }
    return true;
  }
  // The status of the next answer, 0 when none came whole.
  int answer() {
    QByteArray received;
    for (;;) {
      if (const qsizetype end = received.indexOf("\r\n\r\n"); end >= 0) {
        const qsizetype length = received.indexOf("Content-Length: ");
        const qsizetype body = length < 0 ? 0 : received.mid(length + 16, 12).split('\r').value(0).toLongLong();
        if (received.size() >= end + 4 + body) return received.mid(9, 3).toInt();
      }
      char bytes[16 * 1024];
      std::size_t got = 0;
      if (SSL_read_ex(ssl_, bytes, sizeof bytes, &got) != 1) return 0;
      received.append(bytes, static_cast<qsizetype>(got));
    }
  }

 private:
  int descriptor_ = -1;
  SSL* ssl_ = nullptr;
  bool connected_ = false;
};

// N clients send requests with 60 KiB bodies in records of B bytes, one after another on a
// connection kept open, for S seconds; meanwhile plain requests, each on a new connection, are
// timed one after another.
int attackWithSmallRecords(const Settings& s) {
  Server server;
  if (!server.start(s.serverCpus)) return 1;
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* tls = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(tls, QFile::encodeName(server.authority).constData(), nullptr);
  SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, nullptr);
  const auto port = static_cast<quint16>(QUrl(server.url).port());
  const QByteArray body = R"({"action":"policies","note":")" + QByteArray(60 * 1024, 'a') + R"("})";
  const QByteArray request = requestBytes("index.php", body);
  std::atomic<bool> over{false};
  std::atomic<long> answered{0};  // requests of the clients sending small records
  // The senders' own processor time must not be what the plain requests wait for: where the
  // benchmark has two processors or more, the plain requests have the last of them to themselves.
  cpu_set_t senders;
  cpu_set_t own;
  CPU_ZERO(&own);
  if (::sched_getaffinity(0, sizeof senders, &senders) == 0 && CPU_COUNT(&senders) > 1) {
    int last = CPU_SETSIZE - 1;
    while (!CPU_ISSET(last, &senders)) --last;
    CPU_CLR(last, &senders);
    CPU_SET(last, &own);
    ::sched_setaffinity(0, sizeof own, &own);
  }
  std::vector<std::thread> clients;
  for (int c = 0; c < s.clients; ++c)
    clients.emplace_back([&] {
      ::sched_setaffinity(0, sizeof senders, &senders);
      while (!over) {
        RecordClient client(port, tls);
        while (!over && client.connected() && client.send(request, s.recordBytes) && client.answer() == 200) ++answered;
      }
    });
  std::vector<double> ms;
  int failed = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  const QByteArray plain = requestBytes("index.php", R"({"action":"policies"})");
  while (elapsed.elapsed() < s.seconds * 1000) {
    QElapsedTimer clock;
    clock.start();
    RecordClient client(port, tls);
    const bool ok = client.connected() && client.send(plain, plain.size()) && client.answer() == 200;
    if (ok) ms.push_back(clock.nsecsElapsed() / 1e6);
    else ++failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  over = true;
  for (std::thread& client : clients) client.join();
  SSL_CTX_free(tls);
  std::sort(ms.begin(), ms.end());
  auto at = [&ms](double p) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(p * ms.size()))]; };
  std::printf("%d clients sending 60 KiB requests in records of %d bytes for %d s: %ld of their requests answered\n",
              s.clients, s.recordBytes, s.seconds, answered.load());
  std::printf("plain requests %zu answered, %d failed: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", ms.size(), failed, at(0.5),
              at(0.99), ms.empty() ? 0.0 : ms.back());
  return failed == 0 ? 0 : 1;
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
    "inbox polls are the new-connection polls), errors and the server's peak memory. A \"busy\" answer to\n"
    "a password check is tried again after the pause, as a person would, and counted apart. With --server-cpus,\n"
    "the server runs on those processors only (a taskset list such as 4-7), so the client can be kept\n"
    "off them.\n"
    "\n"
    "With --attacks, it measures the server's memory under two attacks instead, each on a server of\n"
    "its own: 16 sign-ins with bodies of 3 MiB of empty lists, then N clients (default 1000) that\n"
    "pipeline requests for S seconds (default 20) and never read the answers. For each it prints the\n"
    "server's peak memory and what it kept once the attack was over.\n"
    "\n"
    "With --small-records, N clients (default 32) send requests with 60 KiB bodies in TLS records of B\n"
    "bytes each (--record-bytes, default 1), one after another on a connection kept open, for S seconds\n"
    "(default 20), while plain requests, each on a new connection, are timed one after another, on the\n"
    "last processor the benchmark may use (the senders on the others). It prints their latency\n"
    "percentiles and how many of the clients' own requests were answered.\n";

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Settings s;
  const QStringList args = app.arguments();
  if (args.contains("--attacks")) {
    s.attacks = true;
    s.clients = 1000;
    s.seconds = 20;
  }
  if (args.contains("--small-records")) {
    s.smallRecords = true;
    s.clients = 32;
    s.seconds = 20;
  }
  for (qsizetype i = 1; i < args.size(); i += 2) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (args[i] == "--attacks" || args[i] == "--small-records") {
      --i;  // takes no value
      continue;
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
    else if (args[i] == "--record-bytes") s.recordBytes = std::clamp(value, 1, 16 * 1024);
    else {
      std::fprintf(stderr, "vantrel_server_load_benchmark: unknown option %s\n\n%s", args[i].toUtf8().constData(), kUsage);
      return 2;
    }
  }

  if (s.smallRecords) return attackWithSmallRecords(s);
  if (s.attacks) {
    const int bodies = attackWithBodies(s);
    return std::max(bodies, attackWithPipelines(s));
  }

  Server server;
  if (!server.start(s.serverCpus)) return 1;
  Load load(s, server.url, server.authority);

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
  for (const auto& [action, count] : load.tally.busy)
    std::printf("busy answers to %s (tried again, not counted above) %ld\n", action.c_str(), count);
  std::printf("errors %ld\n", errors);
  for (const auto& [what, count] : load.tally.errors) std::printf("  %ld x %s\n", count, what.c_str());
  std::printf("server peak memory %.1f MB\n", memoryKb(server.process.processId(), "VmHWM:") / 1024.0);
  return errors == 0 ? 0 : 1;
}
