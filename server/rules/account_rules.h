#pragma once

#include "server/rules/secrets.h"
#include "server/rules/store.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
  std::string peer;          // the client's address
  // The user of this machine whose client sent it, where the server serves several.
  std::optional<long> user = std::nullopt;
};

struct Reply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
};

// A request decoded once: its answer when that needs no store (a malformed request), else the feed
// or the action to run.
struct Decoded {
  std::optional<Reply> answer;
  std::string feed;  // the feed's file, for a GET
  QByteArray query;
  std::string action;
  Json body;
  std::string token;
  std::string peer;
  std::optional<long> user = std::nullopt;
};


struct RulesOptions {
  HashCost hashCost = HashCost::interactive();
  int deviceLimit = 3;
  int devicePageSize = 10;
  int inboxPageSize = 20;
  int freeSignInFailures = 5;       // for one number; then each further failure locks it longer
  int firstLockSeconds = 60;
  int longestLockSeconds = 3600;
  // Registrations that met a number already registered, before the number or the client's address
  // (not a loopback one, which every local client shares) is locked like a sign-in.
  int freeRegistrationFailures = 5;
  int freeRegistrationFailuresFromAddress = 20;
  // Registrations, made or not, by one user of this machine, where the server serves several: they
  // share the loopback address, and each account may keep a document on the server's disk.
  int freeRegistrationsByUser = 5;
  std::int64_t sessionSeconds = 2592000;  // 30 days, as long as the program keeps a sign-in
};

// Failures by key (a number's sign-ins, a number's or an address's registrations), shared by every
// thread's rules. After `free` failures each further one locks the key twice as long, up to the
// longest lock.
class SignInThrottle {
 public:
  // Whether the key is locked at `now` (seconds).
  bool locked(const std::string& key, std::int64_t now);
  void failed(const std::string& key, std::int64_t now, int free, const RulesOptions& options);
  void succeeded(const std::string& key);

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
  Reply respond(const Request& request) { return run(decode(request)); }
  static Decoded decode(const Request& request);
  Reply run(const Decoded& request);
  // Whether the action checks or makes a password hash, which takes a moment and 64 MB.
  static bool hashesPassword(const std::string& action);
  Answer handle(const std::string& action, const Json& body, const std::string& bearerToken,
               const std::string& peer = {}, std::optional<long> systemUser = {});
  Reply feed(const std::string& file, const QByteArray& query);

  RulesOptions& options() { return options_; }
  // Seconds since the epoch; tests move it.
  std::function<std::int64_t()> clock;

  static std::string fileOfAction(const std::string& action);
  static Answer failure(int status, const std::string& error, const char* code = nullptr);
  static Json userJson(const User& user);

 private:
  Answer dispatch(const std::string& action, const Json& body, const std::string& bearerToken, const std::string& peer,
                  std::optional<long> systemUser);
  Answer login(const Json& body);
  Answer registerUser(const Json& body, const std::string& peer, std::optional<long> systemUser);
  Answer deleteExternal(const Json& body);
  Answer authorised(const std::string& action, const Json& body, User& user, Session& session);
  Answer loginDevices(const Json& body, const User& user, const Session& current);
  Answer channelSubmit(const Json& body, User& user);
  Answer inbox(const Json& body, const User& user);
  std::optional<User> checkPassword(const std::string& mobile, const std::string& password);
  std::optional<Answer> refusedPassword(const User& user, const Json& body);
  bool valid(const Session& session) const;
  std::string now() const;

  Store& store_;
  RulesOptions options_;
  std::shared_ptr<SignInThrottle> throttle_;
  std::string dummyHash_;
};

}  // namespace vantrel::server
