#pragma once

#include "app/account/account_api.h"
#include "engine/method_channel.h"
#include "tests/server/stand_in_server.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vantrel::test {

// Runs the event loop until the future finishes; result() rethrows its failure. Waits as waitUntil
// does, without its library, which the page tour does not link.
template <class T>
T await(QFuture<T> future) {
  const QDeadlineTimer deadline(kHangLimit);
  while (!future.isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!future.isFinished()) throw std::runtime_error("the future did not finish in time");
  if constexpr (std::is_void_v<T>)
    future.waitForFinished();
  else
    return future.result();
}

// The sentence a request failed with, "ok" when it succeeded.
inline QString outcome(QFuture<Json> future) {
  try {
    await(future);
    return QStringLiteral("ok");
  } catch (const Failure& failure) {
    return failure.sentence();
  }
}

// The host's end of "vantrel/session", keeping the session in memory.
class FakeHost {
 public:
  FakeHost() {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodResult& result) {
      calls.push_back(call.method);
      if (call.method == "read") {
        auto answer = [this, result, read = stored] {
          if (readFails) return result.error("WINDOWS_SESSION", "Could not read the saved login.");
          return read ? result.success(*read) : result.success();
        };
        if (holdReads) return heldReads.push_back(answer);
        return answer();
      }
      if (call.method == "write") {
        const auto* map = call.arguments.as<engine::EncodableMap>();
        const engine::EncodableValue* value = map ? map->find(engine::EncodableValue("value")) : nullptr;
        writes.push_back(value && value->as<std::string>() ? std::optional(*value->as<std::string>()) : std::nullopt);
        auto answer = [this, result, written = writes.back()] {
          if (writeFails) return result.error("WINDOWS_SESSION", "Could not securely save this login.");
          stored = written;
          result.success();
        };
        if (writeDelayMs > 0) return QTimer::singleShot(writeDelayMs, answer);
        return answer();
      }
      if (call.method == "deviceInfo") {
        if (deviceInfoSilent) return;  // the reply is dropped: "not implemented" reaches the caller
        return result.success(engine::EncodableMap{{"device_name", "Linux PC - test"}, {"platform", "linux"}});
      }
      result.notImplemented();
    });
  }

  engine::Messenger& module() { return link_.module(); }
  Json storedJson() const { return stored ? Json::parse(*stored) : Json(); }

  std::optional<std::string> stored;
  std::vector<std::optional<std::string>> writes;
  std::vector<std::string> calls;
  bool readFails = false;
  bool writeFails = false;
  bool deviceInfoSilent = false;
  int writeDelayMs = 0;
  // While set, each read's answer (what was stored when it was asked) waits here until called.
  bool holdReads = false;
  std::vector<std::function<void()>> heldReads;

 private:
  engine::MessageLink link_;
  engine::MethodChannel channel_{link_.host(), "vantrel/session"};
};

inline constexpr char kMobile[] = "+919876543210";
inline constexpr char kPassword[] = "secret1";

// A stand-in server with one registered user, an in-memory host and an account service on both.
class AccountFixture {
 public:
  explicit AccountFixture(AccountApi::Limits limits = {}) : api(&host.module(), limits) {
    server.useEnvironment();
    server.edit([](ServerState& state) { state.addUser(kMobile, kPassword, "Asha Rao"); });
    QObject::connect(&api, &AccountApi::changed, [this] { ++notified; });
  }

  QFuture<Json> login(const char* mobile = kMobile, const char* password = kPassword) {
    return api.request("login", {{"mobile", mobile}, {"password", password}});
  }

  StandInServer server;
  FakeHost host;
  AccountApi api;
  int notified = 0;
};

}  // namespace vantrel::test
