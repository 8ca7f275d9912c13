#pragma once

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/json_values.h"
#include "app/core/settled.h"

#include <QFuture>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::engine {
class Messenger;
}

namespace vantrel {

// The failure of an account request; pages show its sentence (`error`).
class AccountFailure : public Failure {
 public:
  explicit AccountFailure(QString error, std::optional<QString> code = std::nullopt, std::vector<Json> devices = {})
      : Failure(std::move(error)), code_(std::move(code)), devices_(std::move(devices)) {}

  const QString& error() const { return sentence(); }
  // The server's code, e.g. "DEVICE_LIMIT" or "SESSION_INVALID".
  const std::optional<QString>& code() const { return code_; }
  // The signed-in devices the server sent with a "DEVICE_LIMIT".
  const std::vector<Json>& devices() const { return devices_; }

 private:
  std::optional<QString> code_;
  std::vector<Json> devices_;
};

// A call to the host that failed: the host's code and sentence.
class HostChannelFailure : public Failure {
 public:
  HostChannelFailure(std::string code, QString message) : Failure(std::move(message)), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// Time and size limits of account requests.
struct AccountLimits {
  int deviceInfoMs = 5000;
  int connectMs = 15000;
  // The network exchange; a sign-in's session write comes after it. A channel submission's
  // limit counts from the last byte moved instead.
  int exchangeMs = 25000;
  qint64 maxReplyBytes = 262144;
};

// The account service: the session (token, user, expiry), kept in the host's keyring through
// "vantrel/session", and every action of the server's account API. Listeners hear `changed`
// after a sign-in or a refresh of the user has been stored, after a restore and after a sign-out.
class AccountApi : public AccountIdentity {
  Q_OBJECT

 public:
  using Limits = AccountLimits;

  // `host` is the module's end of the link; none means the one the entry point set.
  explicit AccountApi(engine::Messenger* host = nullptr, Limits limits = {}, QObject* parent = nullptr);
  static AccountApi& instance();

  std::optional<AccountUser> user() const override { return user_; }
  bool signedIn() const { return token_.has_value(); }

  // Sends one action with `body` (an object; its entries keep their order) and gives the reply
  // object. Fails with AccountFailure, or with HostChannelFailure when a sign-in could not be
  // stored.
  QFuture<Json> request(const QString& action, const Json& body = Json::object());

  // Takes up the stored session, if there is a valid one. Never fails.
  QFuture<void> restoreSession();
  // Why the last restore could not read the stored session (the system's store refused or was
  // locked and the user cancelled), so the user can be told; none when it could be read.
  const std::optional<QString>& restoreFailure() const { return restoreFailure_; }

  // Ends the session here at once, starts erasing the stored one and tells the listeners.
  void clearSession();

  // Finishes once every session write started so far has settled.
  QFuture<void> sessionWrites() const { return writesSettled_; }

 private:
  struct Write;
  struct Call;
  engine::Messenger* host() const;
  void askDeviceInfo(const std::shared_ptr<Call>& call);
  void send(const std::shared_ptr<Call>& call);
  void receive(const std::shared_ptr<Call>& call, int status, const QByteArray& body);
  void succeed(const std::shared_ptr<Call>& call, const Json& reply);
  void fail(const std::shared_ptr<Call>& call, const std::exception_ptr& failure);
  // A call whose session ended while it was on its way: fails, except a sign-out that found
  // nobody signed in any more, which has what it asked for.
  void sessionEnded(const std::shared_ptr<Call>& call);
  // Queues a write of the current session (none erases it); `done` hears this write's outcome.
  void saveSession(std::function<void(const std::exception_ptr&)> done = {});
  void pumpWrites();
  bool namesSignedInAccount(const Json& body) const;

  engine::Messenger* host_;
  Limits limits_;
  // Token and user are both set or both none.
  std::optional<QString> token_;
  std::optional<AccountUser> user_;
  std::optional<std::int64_t> expiresAt_;
  std::optional<QString> restoreFailure_;
  // Every call belongs to the session it began in.
  Latest session_;
  std::deque<std::shared_ptr<Write>> writes_;
  bool writing_ = false;
  QFuture<void> writesSettled_;
};

}  // namespace vantrel
