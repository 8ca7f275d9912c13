/*
 * Sends account actions to the server and holds the session (token, user, expiry). A request goes
 * from request to askDeviceInfo (sign-ins only) and then to send, which makes one HTTP exchange.
 * receive parses the reply and hands it to succeed, fail or sessionEnded. Each call carries a
 * ticket from session_, so an answer that arrives after the session changed does not apply to the
 * new account. Session writes to the host are queued and run one at a time, and sessionWrites
 * tracks the newest of them. restoreSession reads the stored record back through the same host
 * channel.
 */
#include "app/account/account_api.h"

#include "app/account/account_sentences.h"
#include "app/account/server_connection.h"
#include "app/core/host_channel.h"
#include "app/core/json_file.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/core/utf8.h"
#include "app/model/profile_store.h"
#include "engine/method_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>

namespace vantrel {
namespace {

// The host channel used for device info and for reading and writing the stored session.
constexpr char kSessionChannel[] = "vantrel/session";
// Session lifetime: 2,592,000 seconds, in milliseconds. A sign-in sets the expiry this far ahead,
// and the expiry is stored with the session.
constexpr std::int64_t kSessionMs = 2592000LL * 1000;

const QString kAccountChanged = QStringLiteral("Your account changed. Please try again.");
const QString kInvalidResponse = QStringLiteral("The account service returned an invalid response.");
const QString kNotAvailable = QStringLiteral("The account service is not available yet. You can continue as guest.");
const QString kUnableToComplete = QString::fromUtf8(account_sentences::kUnableToComplete);
const QString kInvalidSignIn = QStringLiteral("The sign-in response was invalid. Please try again.");
const QString kTimedOut = QStringLiteral("The connection timed out. Check your connection and try again.");
const QString kCannotConnect =
    QStringLiteral("Cannot connect to the account service. Your local projects are still available.");
const QString kNotSecure = QStringLiteral("A secure connection could not be established. Please try again later.");
const QString kSessionUnreadable = QStringLiteral("Could not read the saved login.");
const QString kIncomplete =
    QStringLiteral("The account service could not complete the connection. Please try again.");

// Accepts only a string of exactly 64 lowercase hex digits; uppercase letters, spaces or a
// non-string value fail.
bool isToken(const Json& value) {
  static const QRegularExpression pattern(QStringLiteral("^[a-f0-9]{64}$"));
  return value.is_string() && pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// A user the program can name folders after: an object with a mobile number or e-mail.
bool hasIdentity(const Json& user) {
  if (!user.is_object()) return false;
  // Relies on accountKey throwing Failure for a user it cannot key. Only Failure is caught, so any
  // other exception passes through.
  try {
    ProfileStore::accountKey(user);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// Keeps only the ASCII digits. A non-string gives an empty string, and "+91 98765" gives
// "9198765".
QString digits(const Json& value) {
  if (!value.is_string()) return {};
  QString found;
  for (const QChar c : QString::fromStdString(value.get<std::string>()))
    if (c >= '0' && c <= '9') found += c;
  return found;
}

// Converts a host value recursively. Integers are tried before doubles, so whole numbers stay
// integers. Map entries whose key is not a string are dropped, and any other type becomes null.
Json toJson(const engine::EncodableValue& value) {
  if (value.isNull()) return nullptr;
  if (const bool* b = value.as<bool>()) return *b;
  if (const auto n = value.toInt64()) return *n;
  if (const double* d = value.as<double>()) return *d;
  if (const std::string* s = value.as<std::string>()) return *s;
  if (const auto* list = value.as<engine::EncodableList>()) {
    Json array = Json::array();
    for (const auto& item : *list) array.push_back(toJson(item));
    return array;
  }
  if (const auto* map = value.as<engine::EncodableMap>()) {
    Json object = Json::object();
    for (const auto& [key, item] : *map)
      if (const std::string* name = key.as<std::string>()) object[*name] = toJson(item);
    return object;
  }
  return nullptr;
}

// Sets the exception and finishes in one step, so waiting futures wake with the failure.
template <class T>
void rejectWith(QPromise<T>& promise, const std::exception_ptr& failure) {
  promise.setException(failure);
  promise.finish();
}

}  // namespace

// One queued session write. An absent value means the stored session is erased.
struct AccountApi::Write {
  std::optional<std::string> value;
  std::function<void(const std::exception_ptr&)> done;  // this write's own outcome
  QPromise<void> settled;                               // finishes either way
};

// Everything one request carries through device info, send and reply. It is shared by the lambdas
// that outlive each step.
struct AccountApi::Call {
  QString action;
  Json body;
  // Stops being current when the account changes: the call then fails instead of answering for
  // another account.
  Latest::Ticket session;
  // The token as it was at request(), so a later sign-in does not change the header of a call
  // already made.
  std::optional<QString> token;
  // Filled only from a successful map reply to deviceInfo, then merged over the body in send.
  Json deviceFields = Json::object();
  QPromise<Json> promise;
};

AccountApi::AccountApi(engine::Messenger* host, Limits limits, QObject* parent)
    : AccountIdentity(parent), host_(host), limits_(limits) {
  // Starts with an already finished future, so sessionWrites() resolves at once before any write
  // has been queued.
  QPromise<void> done;
  done.start();
  done.finish();
  writesSettled_ = done.future();
}

AccountApi& AccountApi::instance() {
  static AccountApi* api = new AccountApi;  // lives for the whole process, like the session it holds
  return *api;
}

// Falls back to the process-wide messenger when none was given. The result may still be null, and
// every caller here checks for that.
engine::Messenger* AccountApi::host() const { return host_ ? host_ : hostchannel::messenger(); }

QFuture<Json> AccountApi::request(const QString& action, const Json& body) {
  auto call = std::make_shared<Call>();
  call->action = action;
  // A non-object body is replaced by an empty object, so send can always add "action" and the
  // device fields.
  call->body = body.is_object() ? body : Json::object();
  call->promise.start();
  // A login takes a fresh ticket from session_, while every other action joins the current one.
  // With each call tied to the session it began in, calls started before a sign-in stop being
  // current.
  call->session = action == QLatin1String("login") ? session_.next() : session_.current();
  call->token = token_;
  QFuture<Json> future = call->promise.future();
  // Only login and login_devices wait for the host's device fields first.
  if (action == QLatin1String("login") || action == QLatin1String("login_devices"))
    askDeviceInfo(call);
  else
    send(call);
  return future;
}

// The host's device fields go with the request when they come within the limit; without them the
// request still goes.
void AccountApi::askDeviceInfo(const std::shared_ptr<Call>& call) {
  engine::Messenger* messenger = host();
  // With no host, the request goes at once without device fields.
  if (!messenger) return send(call);
  // answered is shared by the timer and the reply. Whichever comes first sends the call, and the
  // other does nothing. std::exchange sets the flag and returns its old value in one step.
  auto answered = std::make_shared<bool>(false);
  QPointer<AccountApi> self(this);
  // After deviceInfoMs (5000 by default), the call goes without device fields.
  QTimer::singleShot(limits_.deviceInfoMs, this, [this, call, answered] {
    if (std::exchange(*answered, true)) return;
    send(call);
  });
  engine::MethodChannel(*messenger, kSessionChannel)
      .invokeMethod("deviceInfo", engine::EncodableValue(), [self, call, answered](const engine::MethodReply& reply) {
        if (!self) return;
        // A reply inside invokeMethod must not run the request from within the host's call.
        QMetaObject::invokeMethod(
            self,
            [self, call, answered, reply] {
              if (!self || std::exchange(*answered, true)) return;
              // Only a successful reply holding a map adds fields. An error or any other value
              // still sends the call, just without them.
              if (reply.kind == engine::MethodReply::Kind::Success && reply.value.is<engine::EncodableMap>())
                call->deviceFields = toJson(reply.value);
              self->send(call);
            },
            Qt::QueuedConnection);
      });
}

void AccountApi::send(const std::shared_ptr<Call>& call) {
  // A call whose session ended while it waited, for example during the device info wait, is never
  // sent.
  if (!call->session.current()) return sessionEnded(call);
  const QString action = call->action;
  // Routes by prefix: channel_ actions go to channel.php, push_ actions to notifications.php, and
  // the rest to index.php.
  const QString file = action.startsWith(QLatin1String("channel_")) ? QStringLiteral("channel.php")
                       : action.startsWith(QLatin1String("push_")) ? QStringLiteral("notifications.php")
                                                                    : QStringLiteral("index.php");
  Json body = call->body;
  // Device fields overwrite body entries of the same name. "action" is set last, so neither the
  // body nor the device fields can replace it.
  for (const auto& [key, value] : call->deviceFields.items()) body[key] = value;
  body["action"] = action.toStdString();

  ExchangeRequest http;
  http.method = "POST";
  http.url = serverFileUrl(file);
  http.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  if (call->token) http.headers.emplace_back("authorization", "Bearer " + call->token->toLatin1());
  // With strict error handling, dump throws on a string that is not valid UTF-8 instead of
  // replacing bytes.
  http.body = QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::strict));
  // A channel document of 2 MB may take minutes on a slow line; that exchange only has to keep
  // moving.
  const bool upload = action == QLatin1String("channel_submit");
  // channel_submit swaps the limits: totalMs becomes 0 and exchangeMs moves to idleMs. With the
  // default 25000, it runs while no 25 s pass without progress. Every other action gets 25 s in
  // total and no idle limit.
  http.limits = {.connectMs = limits_.connectMs,
                 .totalMs = upload ? 0 : limits_.exchangeMs,
                 .stepMs = 0,
                 .idleMs = upload ? limits_.exchangeMs : 0,
                 .maxBytes = limits_.maxReplyBytes};
  QPointer<AccountApi> self(this);
  // Reports false once this object is gone or the call's session has ended. A Cancelled outcome is
  // treated as the session having ended.
  http.stillWanted = [self, session = call->session] { return self && session.current(); };
  whenSettled(exchange(std::move(http)), this, [this, call](Settled<ExchangeResult> settled) {
    // An exception from the exchange itself is passed on to the caller unchanged.
    if (!settled.ok()) return fail(call, settled.failure);
    const ExchangeResult& result = *settled.value;
    using Outcome = ExchangeResult::Outcome;
    // Each transport outcome becomes a sentence for the user. A reply over maxReplyBytes (262144
    // by default) counts as an invalid response.
    switch (result.outcome) {
      case Outcome::Reply: return receive(call, result.status, result.body);
      case Outcome::TooLarge: return fail(call, std::make_exception_ptr(AccountFailure(kInvalidResponse)));
      case Outcome::TimedOut: return fail(call, std::make_exception_ptr(AccountFailure(kTimedOut)));
      case Outcome::ConnectFailed: return fail(call, std::make_exception_ptr(AccountFailure(kCannotConnect)));
      case Outcome::TlsFailed: return fail(call, std::make_exception_ptr(AccountFailure(kNotSecure)));
      case Outcome::ProtocolFailed: return fail(call, std::make_exception_ptr(AccountFailure(kIncomplete)));
      case Outcome::Cancelled: return sessionEnded(call);
    }
  });
}

void AccountApi::receive(const std::shared_ptr<Call>& call, int status, const QByteArray& bytes) {
  Json reply;
  // The bytes must be valid UTF-8 and within the depth limit before parsing. Parsing with
  // exceptions off yields a discarded value instead of throwing.
  const std::optional<QString> text = decodeUtf8(bytes);
  if (text && jsonDepthWithin(bytes.toStdString())) reply = Json::parse(bytes.toStdString(), nullptr, false);
  // Anything that is not a JSON object, even with a 2xx status, is reported as the service not
  // being available.
  if (!text || reply.is_discarded() || !reply.is_object())
    return fail(call, std::make_exception_ptr(AccountFailure(kNotAvailable)));
  // Checked again after parsing, because the session may have ended while the exchange ran.
  if (!call->session.current()) return sessionEnded(call);

  if (status < 200 || status > 299) {
    const Json error = reply.value("error", Json());
    const Json code = reply.value("code", Json());
    // A 401 ends the local session only when a token is held, the action is not delete_external,
    // and the server says SESSION_INVALID by code or by that exact sentence.
    if (status == 401 && token_ && call->action != QLatin1String("delete_external") &&
        (code == Json("SESSION_INVALID") || error == Json("Please sign in again.")))
      clearSession();
    // The server's error is shown when it is a string under 500 characters; otherwise the generic
    // sentence is used.
    QString sentence = kUnableToComplete;
    if (error.is_string()) {
      const QString serverText = QString::fromStdString(error.get<std::string>());
      if (serverText.size() < 500) sentence = serverText;
    }
    std::optional<QString> serverCode;
    if (code.is_string()) serverCode = QString::fromStdString(code.get<std::string>());
    // Only the object entries of "devices" are kept for the failure.
    std::vector<Json> devices;
    const Json list = reply.value("devices", Json());
    if (list.is_array())
      for (const Json& device : list)
        if (device.is_object()) devices.push_back(device);
    return fail(call, std::make_exception_ptr(AccountFailure(sentence, serverCode, std::move(devices))));
  }
  succeed(call, reply);
}

void AccountApi::succeed(const std::shared_ptr<Call>& call, const Json& reply) {
  const QString& action = call->action;
  // Resolves the caller's future with the reply. Every path below ends in this, in a failure, or
  // in a rejection.
  auto deliver = [call, reply] {
    call->promise.addResult(reply);
    call->promise.finish();
  };
  QPointer<AccountApi> self(this);
  // Listeners hear of a new session only once it is stored; a failure of the host arrives as it
  // is, without telling them.
  auto storeThenNotify = [this, self, call, deliver] {
    saveSession([self, call, deliver](const std::exception_ptr& failure) {
      if (failure) return rejectWith(call->promise, failure);
      if (self) Q_EMIT self->changed();
      deliver();
    });
  };

  if (action == QLatin1String("login")) {
    const Json user = reply.value("user", Json());
    if (!isToken(reply.value("token", Json())) || !hasIdentity(user))
      return fail(call, std::make_exception_ptr(AccountFailure(kInvalidSignIn)));
    // The expiry counts from when the reply is handled, not from when the request was sent.
    expiresAt_ = QDateTime::currentMSecsSinceEpoch() + kSessionMs;
    token_ = QString::fromStdString(reply["token"].get<std::string>());
    user_ = user;
    return storeThenNotify();
  }
  // The reply goes to the caller unchanged in every case; only a held session with a nameable user
  // stores the new user.
  if (action == QLatin1String("me")) {
    const Json user = reply.value("user", Json());
    // A user the program could not name folders after would break every per-account page.
    if (!token_ || !hasIdentity(user)) return deliver();
    user_ = user;
    return storeThenNotify();
  }
  // Sign-out, deletion, and a delete_external naming the signed-in account end the session. The
  // caller's answer waits until the erase and all earlier writes have settled, and it comes even
  // if they failed.
  if (action == QLatin1String("logout") || action == QLatin1String("delete") ||
      (action == QLatin1String("delete_external") && namesSignedInAccount(call->body))) {
    clearSession();
    whenSettled(sessionWrites(), this, [deliver](Settled<void>) { deliver(); });
    return;
  }
  deliver();
}

void AccountApi::fail(const std::shared_ptr<Call>& call, const std::exception_ptr& failure) {
  rejectWith(call->promise, failure);
}

void AccountApi::sessionEnded(const std::shared_ptr<Call>& call) {
  // Another answer may end the session first (a request of the same session told to sign in
  // again): the user who pressed sign out is signed out all the same.
  if (call->action == QLatin1String("logout") && !user_) {
    // The empty reply is delivered only after the pending erase has settled.
    whenSettled(sessionWrites(), this, [call](Settled<void>) {
      call->promise.addResult(Json::object());
      call->promise.finish();
    });
    return;
  }
  // Any other call of an ended session fails with the account-changed sentence.
  fail(call, std::make_exception_ptr(AccountFailure(kAccountChanged)));
}

// The mobile numbers count as equal when their digits are, so "+91 98765 43210" names the same
// account as "+919876543210".
bool AccountApi::namesSignedInAccount(const Json& body) const {
  // False without a signed-in user object. When the body has both fields, the mobile number
  // decides and the e-mail is not looked at.
  if (!user_ || !user_->is_object()) return false;
  if (body.contains("mobile")) {
    const QString sent = digits(body["mobile"]);
    // An empty digit string never matches, so two blank numbers do not count as the same account.
    return !sent.isEmpty() && sent == digits(user_->value("mobile", Json()));
  }
  if (body.contains("email")) {
    const Json sent = body["email"];
    // The e-mail must match exactly, including letter case.
    return sent.is_string() && !sent.get<std::string>().empty() && sent == user_->value("email", Json());
  }
  return false;
}

QFuture<void> AccountApi::restoreSession() {
  auto promise = promises::make<void>();
  QFuture<void> future = promise->future();
  engine::Messenger* messenger = host();
  if (!messenger) {
    // With no host, the future finishes at once and nothing is restored.
    promise->finish();
    return future;
  }
  // The ticket taken now means a sign-in or sign-out during the read wins over the stored record.
  const Latest::Ticket ticket = session_.current();
  QPointer<AccountApi> self(this);
  engine::MethodChannel(*messenger, kSessionChannel)
      .invokeMethod("read", engine::EncodableValue(), [self, promise, ticket](const engine::MethodReply& reply) {
        // Runs on the event loop. If this object is gone, the application object hosts the call,
        // so the promise still finishes.
        QMetaObject::invokeMethod(
            self ? static_cast<QObject*>(self) : QCoreApplication::instance(),
            [self, promise, ticket, reply] {
              const std::string* stored = reply.value.as<std::string>();
              // restoreFailure_ is reset on each current restore and set only for an Error reply;
              // any other reply counts as read.
              if (self && ticket.current()) {
                self->restoreFailure_.reset();
                if (reply.kind == engine::MethodReply::Kind::Error) self->restoreFailure_ = kSessionUnreadable;
              }
              // Only a string value is considered. A value that is not valid UTF-8, too deep or
              // not an object leaves the state as it is, while an object with a bad token, user or
              // non-integer expiry is erased through clearSession.
              if (self && reply.kind == engine::MethodReply::Kind::Success && stored &&
                  ticket.current()) {
                Json session;
                if (decodeUtf8(QByteArrayView(stored->data(), static_cast<qsizetype>(stored->size()))) &&
                    jsonDepthWithin(*stored))
                  session = Json::parse(*stored, nullptr, false);
                if (!session.is_discarded() && session.is_object()) {
                  const Json user = session.value("user", Json());
                  const Json expires = session.value("expiresAt", Json());
                  if (isToken(session.value("token", Json())) && hasIdentity(user) && expires.is_number_integer()) {
                    self->token_ = QString::fromStdString(session["token"].get<std::string>());
                    self->user_ = user;
                    self->expiresAt_ = expires.get<std::int64_t>();
                    Q_EMIT self->changed();
                  } else {
                    self->clearSession();
                  }
                }
              }
              // Finishes on every path, whether or not anything was restored.
              promise->finish();
            },
            Qt::QueuedConnection);
      });
  return future;
}

void AccountApi::clearSession() {
  // Makes the tickets of calls in flight stale, so their answers end in sessionEnded instead of
  // applying to whoever signs in next.
  session_.supersede();
  token_.reset();
  user_.reset();
  expiresAt_.reset();
  // Queues the erase with no callback; its outcome shows only through sessionWrites().
  saveSession();
  Q_EMIT changed();
}

void AccountApi::saveSession(std::function<void(const std::exception_ptr&)> done) {
  auto write = std::make_shared<Write>();
  write->done = std::move(done);
  // A record is written only when both token and user are set. Otherwise value stays empty and the
  // write erases the stored session.
  if (token_ && user_) {
    Json record = Json::object();
    record["token"] = token_->toStdString();
    record["user"] = *user_;
    // A missing expiry is stored as 0.
    record["expiresAt"] = expiresAt_.value_or(0);
    write->value = record.dump();
  }
  write->settled.start();
  // writesSettled_ always points at the newest write. Since writes run in order, its finishing
  // means every earlier write has finished too.
  writesSettled_ = write->settled.future();
  writes_.push_back(write);
  pumpWrites();
}

// Writes reach the host one at a time, in call order.
void AccountApi::pumpWrites() {
  // writing_ keeps writes to one at a time. Each write's done clears it and starts the next write.
  if (writing_ || writes_.empty()) return;
  writing_ = true;
  std::shared_ptr<Write> write = writes_.front();
  writes_.pop_front();
  QPointer<AccountApi> self(this);
  // Runs the write's own callback before finishing settled, so a sign-in's caller is answered
  // before sessionWrites() resolves.
  auto done = [self, write](const std::exception_ptr& failure) {
    if (write->done) write->done(failure);
    write->settled.finish();
    // If this object is gone, the queue stops, but this write has already reported its outcome.
    if (!self) return;
    self->writing_ = false;
    self->pumpWrites();
  };
  engine::Messenger* messenger = host();
  if (!messenger)
    return done(std::make_exception_ptr(HostChannelFailure("WINDOWS_SESSION", QStringLiteral("No host to keep the session."))));
  // A null value asks the host to erase the stored session.
  const engine::EncodableValue value = write->value ? engine::EncodableValue(*write->value) : engine::EncodableValue();
  engine::MethodChannel(*messenger, kSessionChannel)
      .invokeMethod("write", engine::EncodableMap{{"value", value}}, [self, done](const engine::MethodReply& reply) {
        QMetaObject::invokeMethod(
            self ? static_cast<QObject*>(self) : QCoreApplication::instance(),
            [done, reply] {
              if (reply.kind == engine::MethodReply::Kind::Success) return done(nullptr);
              if (reply.kind == engine::MethodReply::Kind::Error)
                return done(std::make_exception_ptr(
                    HostChannelFailure(reply.errorCode, QString::fromStdString(reply.errorMessage))));
              // Any reply kind other than success or error is reported as NOT_IMPLEMENTED.
              done(std::make_exception_ptr(
                  HostChannelFailure("NOT_IMPLEMENTED", QStringLiteral("The host cannot keep the session."))));
            },
            Qt::QueuedConnection);
      });
}

}  // namespace vantrel
