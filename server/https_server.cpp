#include "server/https_server.h"

#include "server/hash_queue.h"
#include "server/http_reader.h"
#include "server/rules/secrets.h"
#include "server/sqlite_store.h"
#include "server/tls_stream.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace vantrel::server {
namespace {

constexpr qint64 kSmallBody = 64 * 1024;
// Accepted connections whose owners are not yet learned, at most: a table read that a stranger made
// slow serves this many at once.
constexpr std::size_t kMostAwaitingOwners = 1024;
// What a connection takes off the network ahead of its reading while a request is run and
// answered. Small: a client that pipelines requests and never reads the answers leaves the rest of
// them in the system's buffers. Reading ahead is also how a client that resets is seen while its
// request waits.
constexpr qint64 kReadAhead = 16 * 1024;

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 505: return "HTTP Version Not Supported";
    default: return "Service Unavailable";
  }
}

// The answer's head, and its body unless the request was a HEAD, whose answer has none: a client
// would take those bytes for the start of the next answer.
QByteArray response(const Reply& reply, bool close, bool withBody = true) {
  return "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
         "\r\nContent-Type: " + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
         (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + (withBody ? reply.body : QByteArray());
}

// `answer`, put in wire form for a connection kept open, told that the connection closes after it.
QByteArray closing(QByteArray answer) { return answer.insert(answer.indexOf("\r\n\r\n"), "\r\nConnection: close"); }

// Moves what has arrived, up to `most` bytes, onto the end of `into`, a TLS record at a time.
// `into` grows by doubling, but never past `whole`, so a body declared large but sent slowly takes
// room only as it comes.
void take(TlsStream& stream, QByteArray& into, qint64 most, qint64 whole) {
  constexpr qint64 kRecord = 16 * 1024;
  while (most > 0) {
    const qint64 size = std::min(most, kRecord);
    const qsizetype before = into.size();
    if (before + size > into.capacity())
      into.reserve(std::min<qint64>(whole, std::max(before + size, 2 * into.capacity())));
    into.resize(before + size);
    const qint64 got = stream.read(into.data() + before, size);
    into.resize(before + got);
    if (got == 0) return;
    most -= got;
  }
}

// How many threads of each kind the server runs: one per processor, at most four.
int processors() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

Reply refusal(int status) {
  const char* error = status == 413 || status == 431 ? "The request is too large."
                      : status == 503            ? "The service is busy. Please try again."
                                                 : "Invalid request.";
  return {status, QByteArray::fromStdString(Json({{"error", error}}).dump())};
}

// The rules of the calling worker thread, over its own connection to the database.
AccountRules& rulesOfThisThread(const QString& database, const std::shared_ptr<SignInThrottle>& throttle) {
  struct Worker {
    SqliteStore store;
    AccountRules rules;
    Worker(const QString& database, std::shared_ptr<SignInThrottle> throttle)
        : store(database), rules(store, {}, std::move(throttle)) {}
  };
  // Not thread_local: those die after QThread::wait() has returned, so the pool's end would race
  // the process's exit over the database registry. QThreadStorage's die before.
  static QThreadStorage<Worker*> worker;
  if (!worker.hasLocalData()) worker.setLocalData(new Worker(database, throttle));
  return worker.localData()->rules;
}

Reply runOnThisThread(const QString& database, const std::shared_ptr<SignInThrottle>& throttle, const Decoded& request) {
  try {
    return rulesOfThisThread(database, throttle).run(request);
  } catch (const DamagedStore&) {
    return {500, R"({"error":"The service has a fault. Please try again later."})"};
  } catch (const std::exception&) {
    return refusal(503);
  }
}

}  // namespace

struct HttpsServer::Shared {
  QString database;
  std::unique_ptr<TlsContext> tls;
  ServerLimits limits;
  std::shared_ptr<SignInThrottle> throttle = std::make_shared<SignInThrottle>();
  QThreadPool workers;
  QThreadPool large;  // bodies over 64 KiB: decoding one takes a while
  // Each password hash takes 64 MB for its moment; at most four at once keep the peak in bounds.
  HashQueue hashing{processors()};
  std::atomic<int> open{0};
  std::atomic<qint64> largeBodies{0};
  std::atomic<qint64> smallBodies{0};
  std::atomic<bool> freed{false};  // a request or connection has ended since memory was last given back

  // Large bodies by the user whose client sends them, where every user is served.
  std::mutex largeByUserMutex;
  std::unordered_map<long, qint64> largeByUser;

  // Takes room for `size` more bytes of a body declared `whole` bytes long; false when the bodies
  // in progress leave none, or `user`'s leave none of that user's share.
  bool reserve(long user, qint64 whole, qint64 size) {
    if (sharedByUser(whole)) {
      const std::lock_guard lock(largeByUserMutex);
      qint64& mine = largeByUser[user];
      if (mine + size > limits.largeBodiesPerUserBytes || largeBodies.load() + size > limits.largeBodiesBytes) {
        if (mine == 0) largeByUser.erase(user);
        return false;
      }
      mine += size;
      largeBodies += size;
      return true;
    }
    std::atomic<qint64>& sum = whole > kSmallBody ? largeBodies : smallBodies;
    qint64 now = sum.load();
    do {
      if (now + size > bound(whole)) return false;
    } while (!sum.compare_exchange_weak(now, now + size));
    return true;
  }
  // Whether a body of `whole` bytes would fit beside those in progress now.
  bool roomFor(long user, qint64 whole) {
    if (sharedByUser(whole)) {
      const std::lock_guard lock(largeByUserMutex);
      const auto mine = largeByUser.find(user);
      if ((mine == largeByUser.end() ? 0 : mine->second) + whole > limits.largeBodiesPerUserBytes) return false;
    }
    return (whole > kSmallBody ? largeBodies : smallBodies).load() + whole <= bound(whole);
  }
  void release(long user, qint64 whole, qint64 size) {
    if (size == 0) return;
    if (sharedByUser(whole)) {
      const std::lock_guard lock(largeByUserMutex);
      if (const auto mine = largeByUser.find(user); mine != largeByUser.end() && (mine->second -= size) <= 0)
        largeByUser.erase(mine);
    }
    (whole > kSmallBody ? largeBodies : smallBodies) -= size;
  }
  // One user of several must not hold the whole sum for large bodies; small ones are soon in.
  bool sharedByUser(qint64 whole) const { return limits.serveAllUsers && whole > kSmallBody; }
  qint64 bound(qint64 whole) const { return whole > kSmallBody ? limits.largeBodiesBytes : limits.smallBodiesBytes; }
};

namespace {

// One client connection, on its network thread.
class Connection : public QObject {
 public:
  enum class Phase { Handshake, Waiting, Head, Body, Busy, Draining, Closing };

  Connection(HttpsServer::Shared& shared, HttpsServer::Loop* loop, quint64 id, int descriptor, std::string peer,
             const Endpoints& ends, std::optional<SocketOwner> owner)
      : shared_(shared),
        loop_(loop),
        id_(id),
        peer_(std::move(peer)),
        ends_(ends),
        owner_(owner),
        user_(owner && owner->held() ? owner->user : -1),
        // A failed handshake or a peer that went away ends too; nothing is kept.
        stream_(*shared.tls, descriptor,
                {.encrypted = [this] { wait(); },
                 .readable = [this] { read(); },
                 .written = [this] { written(); },
                 .ended = [this] { end(); }}) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { timedOut(); });
    timer_.start(shared_.limits.handshakeMs);
    waitingOnClient(true);
  }

  ~Connection() override {
    *gone_ = true;
    releaseBody();
  }

  // Closes the connection to make room for another: at once while it waits on its client (for its
  // handshake, its request, the rest of a refused body, or to take its answer), else with the
  // answer to the request it runs. A kept-alive client is often chosen just as it asks again.
  void shed() {
    if (phase_ != Phase::Busy) return end();
    shed_ = true;
  }

  // The answer to the request run, as it goes on the wire.
  void answer(const QByteArray& bytes) {
    if (phase_ != Phase::Busy) return;
    releaseBody();
    if (shed_ && head_.keepAlive) return send(closing(bytes), true);
    send(bytes, !head_.keepAlive);
  }

  // Its request was not run, for its client had gone: nothing is left to answer.
  void abandon() {
    if (phase_ == Phase::Busy) end();
  }

 private:
  void wait() {
    phase_ = Phase::Waiting;
    timer_.start(shared_.limits.idleMs);
    read();
  }

  void read() {
    if (phase_ == Phase::Closing) return drop();
    while (phase_ == Phase::Waiting || phase_ == Phase::Head || phase_ == Phase::Body) {
      if (phase_ != Phase::Body) {
        if (buffer_.size() <= kMaxHeadBytes)
          take(stream_, buffer_, kMaxHeadBytes + 1 - buffer_.size(), kMaxHeadBytes + 1);
        if (buffer_.isEmpty()) return idle();
        if (phase_ == Phase::Waiting) {
          phase_ = Phase::Head;
          timer_.start(shared_.limits.headMs);
        }
        const auto head = readHead(buffer_);
        if (std::holds_alternative<HeadIncomplete>(head)) return idle();
        if (const auto* refused = std::get_if<HeadRefusal>(&head)) return refuse(refused->status);
        head_ = std::get<RequestHead>(head);
        buffer_.remove(0, head_.size);
        if (head_.contentLength > kMaxBodyBytes) return refuse(413, head_.contentLength);
        // Room is taken as the body arrives; one that could not fit now is refused before it comes.
        if (!shared_.roomFor(user_, head_.contentLength)) return refuse(503, head_.contentLength);
        if (head_.expectsContinue && head_.contentLength > 0 && !stream_.inputEnded())
          stream_.write("HTTP/1.1 100 Continue\r\n\r\n");
        body_ = QByteArray();
        phase_ = Phase::Body;
        bodyClock_.start();
        startWindow();
      }
      const qint64 fromBuffer = std::min<qint64>(buffer_.size(), head_.contentLength - body_.size());
      body_ += QByteArrayView(buffer_).first(fromBuffer);
      buffer_.remove(0, fromBuffer);
      take(stream_, body_, head_.contentLength - body_.size(), head_.contentLength);
      if (!shared_.reserve(user_, head_.contentLength, body_.size() - reserved_)) return refuse(503, head_.contentLength);
      reserved_ = body_.size();
      if (body_.size() == head_.contentLength) return run();
      return idle();
    }
    if (phase_ == Phase::Busy || phase_ == Phase::Draining) readAhead();
  }

  // What has come is not yet a whole request: more is read as it comes, unless the client has
  // ended its sending.
  void idle() {
    if (stream_.inputEnded()) return closeInOrder();
    stream_.setReading(true);
  }

  // While a request is run and answered, a little of what follows is read, so a client that
  // resets is seen at once, and one that ends its sending is answered and then closed.
  void readAhead() {
    if (buffer_.size() < kReadAhead) take(stream_, buffer_, kReadAhead - buffer_.size(), kReadAhead);
    stream_.setReading(buffer_.size() < kReadAhead);
  }

  // A body must bring, in each window, the floor's worth of bytes or all the rest, so a sender far
  // slower than any client holds its room for a few seconds only. So must the rest of a refused
  // body while it is dropped.
  void startWindow() {
    windowFrom_ = arrived();
    const qint64 left = timeAllowed() - bodyClock_.elapsed();
    timer_.start(static_cast<int>(std::clamp<qint64>(left, 0, shared_.limits.bodyWindowMs)));
  }

  bool keptPace() const {
    const qint64 due = std::min(shared_.limits.bodyFloorBytesPerSecond * shared_.limits.bodyWindowMs / 1000,
                                expected() - windowFrom_);
    return arrived() - windowFrom_ >= due && bodyClock_.elapsed() < timeAllowed();
  }
  // A refused body's rest is dropped for a few seconds only: its client has its answer.
  qint64 timeAllowed() const { return phase_ == Phase::Body ? shared_.limits.bodyMs : shared_.limits.dropMs; }
  qint64 arrived() const { return phase_ == Phase::Body ? body_.size() : dropped_; }
  qint64 expected() const { return phase_ == Phase::Body ? head_.contentLength : dropping_; }
  bool dropping() const { return phase_ == Phase::Closing && lingering_ && !shuttingDown_ && dropped_ < dropping_; }

  // After a refusal the client may still be sending the body it declared. Closing with its bytes
  // unread would reset the connection, and a client still writing would lose the answer: what comes
  // is read and dropped, up to the most a body may be. Past that, and a little a client may send
  // before it reads its answer, the connection closes at once.
  void drop() {
    const bool coming = dropping();
    const qint64 most = dropping_ + kReadAhead;
    dropped_ += stream_.discard(most - dropped_ + 1);
    if (stream_.inputEnded() && lingering_ && !shuttingDown_) return closeInOrder();
    if (dropped_ > most) return closeInOrder();
    if (coming && !dropping()) timer_.start(shared_.limits.lingerMs);
  }

  void run();
  void waitingOnClient(bool waiting);

  void send(const QByteArray& bytes, bool close) {
    waitingOnClient(true);
    stream_.write(bytes);
    phase_ = close ? Phase::Closing : Phase::Draining;
    if (close) stream_.setReading(true);
    timer_.start(shared_.limits.drainMs);
    written();
  }

  // `declared`: the refused request's body, which may still be on its way.
  void refuse(int status, qint64 declared = 0) {
    const qint64 arrived = phase_ == Phase::Body ? body_.size() : std::min<qint64>(buffer_.size(), declared);
    bodyClock_.start();
    dropping_ = std::min<qint64>(declared, kMaxBodyBytes);
    dropped_ = std::min(arrived, dropping_);
    releaseBody();
    buffer_.clear();
    send(response(refusal(status), true), true);
  }

  // Once the answer has gone, the next request may be read, or the client has a moment to take
  // the last one and close; one chosen to make room is closed at once.
  void written() {
    if (stream_.bytesToWrite() > 0) return;
    if (phase_ == Phase::Draining) wait();
    else if (phase_ == Phase::Closing && !lingering_) {
      lingering_ = true;
      if (stream_.inputEnded() || shed_) closeInOrder();
      else if (dropping()) startWindow();
      else timer_.start(shared_.limits.lingerMs);
    }
  }

  void timedOut() {
    if ((phase_ == Phase::Body || dropping()) && keptPace()) return startWindow();
    if (phase_ != Phase::Closing || !lingering_ || shuttingDown_) return end();
    // The client had its moment: close in order, so the answer it may still be reading stays.
    stream_.discard();
    closeInOrder();
  }

  // Sends close_notify and the end of the server's sending after what is queued; the connection
  // ends once they have gone, or at the drain limit. Nothing more is read: a client that sends on
  // meanwhile meets a reset.
  void closeInOrder() {
    phase_ = Phase::Closing;
    lingering_ = shuttingDown_ = true;
    releaseBody();
    timer_.start(shared_.limits.drainMs);
    stream_.setReading(false);
    stream_.shutdown();
  }

  void releaseBody() {
    shared_.release(user_, head_.contentLength, reserved_);
    reserved_ = 0;
    body_ = QByteArray();
  }

  void end();

  HttpsServer::Shared& shared_;
  HttpsServer::Loop* loop_;
  quint64 id_;
  std::string peer_;
  // Set once the connection has ended, so a request still waiting for its turn is not run for a
  // client that has reset: a sign-in would hash for no one and leave a session that counts
  // toward the account's devices.
  std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
  Endpoints ends_;
  std::optional<SocketOwner> owner_;  // who held the client's end when it was accepted
  long user_;                         // whose turns and share it takes; -1 when none was found
  TlsStream stream_;
  QTimer timer_;
  Phase phase_ = Phase::Handshake;
  QByteArray buffer_;
  RequestHead head_;
  QByteArray body_;
  qint64 reserved_ = 0;  // of the budget for bodies like this one
  QElapsedTimer bodyClock_;
  qint64 windowFrom_ = 0;  // the body's size when its pace window began
  bool lingering_ = false;
  qint64 dropping_ = 0;  // of a refused body's rest, the bytes read and dropped at most
  qint64 dropped_ = 0;   // of those, what has arrived
  bool shuttingDown_ = false;
  bool shed_ = false;  // chosen to make room while it ran a request: it closes after the answer
};

}  // namespace

// The connections of one network thread.
class HttpsServer::Loop : public QObject {
 public:
  explicit Loop(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  ~Loop() override {
    for (const auto& [id, connection] : std::exchange(connections_, {})) delete connection;
  }

  void adopt(int descriptor, std::string peer, const Endpoints& ends, std::optional<SocketOwner> owner) {
    const quint64 id = ++lastId_;
    connections_[id] = new Connection(*shared_, this, id, descriptor, std::move(peer), ends, owner);
  }

  void answer(quint64 id, const QByteArray& bytes) {
    const auto it = connections_.find(id);
    if (it != connections_.end()) it->second->answer(bytes);
    shared_->freed = true;
  }

  void abandon(quint64 id) {
    const auto it = connections_.find(id);
    if (it != connections_.end()) it->second->abandon();
  }

  void forget(quint64 id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    markWaiting(id, false);
    it->second->deleteLater();
    connections_.erase(it);
    --shared_->open;
    shared_->freed = true;
  }

  void shed(quint64 id) {
    const auto it = connections_.find(id);
    if (it != connections_.end()) it->second->shed();
  }

  // The server is stopping: no request starts from now (those already queued still run), and every
  // connection that is not waiting for an answer closes.
  void stop() {
    stopped_ = true;
    std::vector<quint64> ids;
    for (const auto& [id, connection] : connections_) ids.push_back(id);
    for (const quint64 id : ids) shed(id);
  }
  bool stopped() const { return stopped_; }

  // Since when (steady nanoseconds) and which connection has waited on its client longest.
  using Waiting = std::pair<qint64, quint64>;

  // Called on this loop's thread: the connection waits on its client from now, unless it already
  // did, or no longer.
  void markWaiting(quint64 id, bool waiting) {
    const std::lock_guard lock(waitingMutex_);
    if (const auto it = waitingSince_.find(id); it != waitingSince_.end()) {
      if (waiting) return;
      waiting_.erase({it->second, id});
      waitingSince_.erase(it);
    }
    if (!waiting) return;
    const qint64 now = std::chrono::steady_clock::now().time_since_epoch().count();
    waiting_.insert({now, id});
    waitingSince_[id] = now;
  }

  // Called on the accepting thread.
  std::optional<Waiting> longestWaiting() {
    const std::lock_guard lock(waitingMutex_);
    if (waiting_.empty()) return std::nullopt;
    return *waiting_.begin();
  }
  // Takes the connection out of those waiting, so no second newcomer picks it; false when it has
  // moved on meanwhile.
  bool claim(const Waiting& which) {
    const std::lock_guard lock(waitingMutex_);
    if (waiting_.erase(which) == 0) return false;
    waitingSince_.erase(which.second);
    return true;
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::unordered_map<quint64, Connection*> connections_;
  quint64 lastId_ = 0;
  bool stopped_ = false;
  std::mutex waitingMutex_;
  std::set<Waiting> waiting_;
  std::unordered_map<quint64, qint64> waitingSince_;
};

namespace {

void Connection::run() {
  if (loop_->stopped()) return end();
  phase_ = Phase::Busy;
  waitingOnClient(false);
  timer_.stop();
  Request request{.method = head_.method,
                  .path = head_.path,
                  .query = head_.query,
                  .body = std::exchange(body_, QByteArray()),
                  .authorization = head_.authorization,
                  .peer = peer_,
                  .user = shared_.limits.serveAllUsers && user_ >= 0 ? std::optional<long>(user_) : std::nullopt};
  HttpsServer::Shared& shared = shared_;
  // The answer goes out on the connection's own thread, if the connection is still there.
  auto reply = [target = loop_, id = id_, close = !head_.keepAlive,
                withBody = head_.method != "HEAD"](const Reply& answer) {
    QMetaObject::invokeMethod(
        target, [target, id, bytes = response(answer, close, withBody)] { target->answer(id, bytes); },
        Qt::QueuedConnection);
  };
  auto abandon = [target = loop_, id = id_] {
    QMetaObject::invokeMethod(target, [target, id] { target->abandon(id); }, Qt::QueuedConnection);
  };
  (head_.contentLength > kSmallBody ? shared.large : shared.workers)
      .start([&shared, gone = gone_, reply, abandon, ends = ends_, owner = owner_, user = user_,
              request = std::move(request)]() mutable {
        if (gone->load()) return;
        Decoded decoded = AccountRules::decode(request);
        request = {};
        if (decoded.answer) return reply(*decoded.answer);
        if (!AccountRules::hashesPassword(decoded.action)) {
          if (!gone->load()) reply(runOnThisThread(shared.database, shared.throttle, decoded));
          return;
        }
        auto act = [&shared, gone, reply, abandon, ends, owner, decoded = std::move(decoded)] {
          if (gone->load()) return 0.0;
          // A client that closed after sending holds its end no more (the kernel keeps it a while,
          // as nobody's): its password would be checked for no one, and a sign-in would leave a
          // session that counts toward the account's devices. One that only ended its sending
          // still holds it, and is answered. Where owners cannot be learned, it cannot be told.
          if (owner && !stillHeld(ends, *owner)) {
            abandon();
            return 0.0;
          }
          const double before = hashingSeconds();
          reply(runOnThisThread(shared.database, shared.throttle, decoded));
          return hashingSeconds() - before;
        };
        if (!shared.hashing.add(user, {std::move(act), [reply] { reply(refusal(503)); }})) reply(refusal(503));
      });
  readAhead();
}

void Connection::waitingOnClient(bool waiting) { loop_->markWaiting(id_, waiting); }

void Connection::end() {
  if (gone_->exchange(true)) return;
  timer_.stop();
  stream_.abort();
  releaseBody();
  buffer_ = QByteArray();
  loop_->forget(id_);
}

}  // namespace

HttpsServer::HttpsServer(QString database, const TlsFiles& tls, ServerLimits limits)
    : shared_(std::make_shared<Shared>()) {
  shared_->database = std::move(database);
  shared_->tls = std::make_unique<TlsContext>(tls);
  shared_->limits = limits;
  shared_->workers.setMaxThreadCount(processors());
  shared_->large.setMaxThreadCount(2);
  owners_.setMaxThreadCount(1);
  // Threads keep their database connections.
  for (QThreadPool* pool : {&shared_->workers, &shared_->large}) pool->setExpiryTimeout(-1);
  for (int i = 0; i < std::max(processors(), 2); ++i) {
    auto* thread = new QThread;
    auto* loop = new Loop(shared_);
    loop->moveToThread(thread);
    thread->start();
    threads_.push_back(thread);
    loops_.push_back(loop);
  }
}

HttpsServer::~HttpsServer() {
  delete notifier_;
  notifier_ = nullptr;
  if (listening_ >= 0) ::close(listening_);
  if (spare_ >= 0) ::close(spare_);
  // What was accepted is admitted before the loops stop, which closes it.
  owners_.waitForDone();
  // The loops stop handing out requests before the workers are waited for, so no work starts
  // after; the workers then finish while the loops they post their answers to still exist.
  for (Loop* loop : loops_) QMetaObject::invokeMethod(loop, [loop] { loop->stop(); }, Qt::BlockingQueuedConnection);
  // Large bodies and the ordinary workers may still hand work to the hashing threads.
  shared_->large.waitForDone();
  shared_->workers.waitForDone();
  shared_->hashing.waitForDone();
  for (std::size_t i = 0; i < loops_.size(); ++i) {
    QMetaObject::invokeMethod(loops_[i], [loop = loops_[i]] { delete loop; }, Qt::BlockingQueuedConnection);
    threads_[i]->quit();
    threads_[i]->wait();
    delete threads_[i];
  }
}

quint16 HttpsServer::start(quint16 port) {
  listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listening_ < 0) return 0;
  const int yes = 1;
  ::setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // A deep queue, so bursts of new connections wait for the accepting thread instead of failing.
  if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listening_, 4096) != 0 ||
      ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 0;
  address_ = address;
  spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  notifier_ = new QSocketNotifier(listening_, QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptAll(); });
  // Freed memory stays with the allocator's per-thread pools, in pieces it will not hand back
  // itself; after a burst that is most of what the burst took.
  auto* trim = new QTimer(this);
  connect(trim, &QTimer::timeout, this, [this] {
    if (shared_->freed.exchange(false)) ::malloc_trim(0);
  });
  trim->start(1000);
  return ntohs(address.sin_port);
}

// Every slot taken: the connection that has waited longest on its client (since it came, or since
// its last answer) is closed for the newcomer, whatever it waits for, so a neighbour holding every
// slot with slow or stalled connections does not shut others out. False when none waits, or so
// many are being closed that the descriptors beside the slots would run short.
bool HttpsServer::makeRoom() {
  constexpr int kClosingAtOnce = 16;
  if (shared_->open.load() >= shared_->limits.connections + kClosingAtOnce) return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    Loop* holder = nullptr;
    Loop::Waiting longest{};
    for (Loop* loop : loops_)
      if (const std::optional<Loop::Waiting> waiting = loop->longestWaiting(); waiting && (!holder || *waiting < longest)) {
        holder = loop;
        longest = *waiting;
      }
    if (!holder) return false;
    if (!holder->claim(longest)) continue;
    QMetaObject::invokeMethod(holder, [holder, id = longest.second] { holder->shed(id); }, Qt::QueuedConnection);
    return true;
  }
  return false;
}

void HttpsServer::acceptAll() {
  // A bounded turn, so the main thread's other events are not held up by a flood.
  for (int turn = 0; turn < 512; ++turn) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int descriptor =
        ::accept4(listening_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
        // No descriptor left: take the waiting connection with the spare one and close it, so the
        // queue keeps moving and the client hears at once.
        ::close(spare_);
        const int shed = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (shed >= 0) ::close(shed);
        spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        continue;
      }
      return;
    }
    bool start = false;
    bool full = false;
    {
      const std::lock_guard lock(acceptedMutex_);
      accepted_.push_back({descriptor, peer});
      start = !std::exchange(lookingUp_, true);
      full = accepted_.size() >= kMostAwaitingOwners;
    }
    if (start) owners_.start([this] { lookUpOwners(); });
    // The rest wait in the listening queue until these are looked up.
    if (full) return notifier_->setEnabled(false);
  }
}

void HttpsServer::lookUpOwners() {
  for (;;) {
    std::vector<Accepted> batch;
    {
      const std::lock_guard lock(acceptedMutex_);
      if (accepted_.empty()) {
        lookingUp_ = false;
        return;
      }
      batch.swap(accepted_);
    }
    QMetaObject::invokeMethod(this, [this] {
      if (notifier_ && !notifier_->isEnabled()) notifier_->setEnabled(true);
    }, Qt::QueuedConnection);
    std::vector<Endpoints> ends;
    for (const Accepted& accepted : batch) ends.push_back({address_, accepted.peer});
    const std::vector<std::optional<SocketOwner>> owners = clientOwners(ends);
    for (std::size_t i = 0; i < batch.size(); ++i) admit(batch[i].descriptor, ends[i], owners[i]);
  }
}

void HttpsServer::admit(int descriptor, const Endpoints& ends, const std::optional<SocketOwner>& owner) {
  if (!shared_->limits.serveAllUsers && !(owner && owner->held() && owner->user == static_cast<long>(::geteuid()))) {
    ::close(descriptor);
    return closedUnserved(owner);
  }
  if (shared_->open.load() >= shared_->limits.connections && !makeRoom()) {
    ::close(descriptor);
    return;
  }
  ++shared_->open;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &ends.peer.sin_addr, text, sizeof text);
  Loop* loop = loops_[next_++ % loops_.size()];
  QMetaObject::invokeMethod(
      loop, [loop, descriptor, address = std::string(text), ends, owner] { loop->adopt(descriptor, address, ends, owner); },
      Qt::QueuedConnection);
}

// Says so at once, and then at most once a minute with the number closed since.
void HttpsServer::closedUnserved(const std::optional<SocketOwner>& owner) {
  if (unservedSaid_.isValid() && unservedSaid_.elapsed() < 60000) {
    ++unserved_;
    return;
  }
  unservedSaid_.start();
  const std::string whose = owner && owner->held() ? "of user " + std::to_string(owner->user) : "whose user could not be found";
  const std::string since = unserved_ > 0 ? " (and " + std::to_string(unserved_) + " more since the last such line)" : "";
  std::fprintf(stderr,
               "vantrel-server: closed unanswered a connection %s%s: only user %ld, who started this server, is served "
               "(--serve-all-users serves every user)\n",
               whose.c_str(), since.c_str(), static_cast<long>(::geteuid()));
  std::fflush(stderr);
  unserved_ = 0;
}

}  // namespace vantrel::server
