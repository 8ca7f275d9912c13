#pragma once

#include "app/core/account_identity.h"
#include "app/export/export_client.h"

#include <QCoreApplication>
#include <QFuture>

#include <chrono>
#include <deque>
#include <optional>

namespace vantrel::test {

// Who is signed in, as the pages see it.
class Identity : public AccountIdentity {
 public:
  std::optional<AccountUser> user() const override { return user_; }
  void signIn() {
    user_ = AccountUser{{"id", "u1"}, {"name", "Asha"}};
    Q_EMIT changed();
  }
  void signOut() {
    user_.reset();
    Q_EMIT changed();
  }

 private:
  std::optional<AccountUser> user_;
};

// Runs the event loop until `done` holds or `limit` passes; whether it held. The limit only guards
// against a hang: real exports beside a full test run take minutes.
template <typename F>
bool waitUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(300)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

template <typename T>
T await(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

}  // namespace vantrel::test
