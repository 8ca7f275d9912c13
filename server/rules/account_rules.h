#pragma once

#include "server/rules/secrets.h"
#include "server/rules/store.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vantrel::server {

// The largest request body taken: a channel document of 2 MB in base64 with its fields.
constexpr qsizetype kMaxBodyBytes = 3 * 1024 * 1024;
constexpr qsizetype kMaxDocumentBytes = 2 * 1024 * 1024;

// What the server answers to an account action: a status and a JSON object; failures carry
// "error" and, where it matters, "code".
struct Answer {
  int status = 200;
  Json body;
};

struct Request {
  QByteArray method;  // "GET" or "POST"
  QByteArray path;    // without the query
  QByteArray query;
  QByteArray body;
  QByteArray authorization;  // the header's value
};

struct Reply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
};

struct RulesOptions {
  HashCost hashCost = HashCost::interactive();
  int deviceLimit = 3;
  int devicePageSize = 10;
  int inboxPageSize = 20;
  int freeSignInFailures = 5;       // for one number; then each further failure locks it longer
  int firstLockSeconds = 60;
  int longestLockSeconds = 3600;
  std::int64_t sessionSeconds = 2592000;  // 30 days, as long as the program keeps a sign-in
};

// Failed sign-ins by number, shared by every thread's rules.
class SignInThrottle {
 public:
  // Whether the number is locked at `now` (seconds).
  bool locked(const std::string& mobile, std::int64_t now);
  void failed(const std::string& mobile, std::int64_t now, const RulesOptions& options);
  void succeeded(const std::string& mobile);

 private:
  struct Entry {
    int failures = 0;
    std::int64_t lockedUntil = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

// The rules of the account API and the public feeds, over a store. One caller at a time; threads
// each have rules of their own over a store of their own, sharing one throttle.
class AccountRules {
 public:
  explicit AccountRules(Store& store, RulesOptions options = {},
                        std::shared_ptr<SignInThrottle> throttle = std::make_shared<SignInThrottle>());

  // One HTTP request under "/vantrel/api/v1/": an action posted as JSON, or a feed.
  Reply respond(const Request& request);
  Answer handle(const std::string& action, const Json& body, const std::string& bearerToken);
  Reply feed(const std::string& file, const QByteArray& query);

  RulesOptions& options() { return options_; }
  // Seconds since the epoch; tests move it.
  std::function<std::int64_t()> clock;

  static std::string fileOfAction(const std::string& action);
  static Answer failure(int status, const std::string& error, const char* code = nullptr);
  static Json userJson(const User& user);

 private:
  Answer dispatch(const std::string& action, const Json& body, const std::string& bearerToken);
  Answer login(const Json& body);
  Answer registerUser(const Json& body);
  Answer deleteExternal(const Json& body);
  Answer authorised(const std::string& action, const Json& body, User& user, Session& session);
  Answer loginDevices(const Json& body, const User& user, const Session& current);
  Answer channelSubmit(const Json& body, User& user);
  Answer inbox(const Json& body, const User& user);
  std::optional<User> checkPassword(const std::string& mobile, const std::string& password);
  bool passwordOf(const User& user, const std::string& password);
  bool valid(const Session& session) const;
  std::string now() const;

  Store& store_;
  RulesOptions options_;
  std::shared_ptr<SignInThrottle> throttle_;
  std::string dummyHash_;
};

}  // namespace vantrel::server
