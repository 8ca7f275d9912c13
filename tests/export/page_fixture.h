/*
 * Shared helpers for the export page tests: an AccountIdentity whose user is switched by hand and
 * emits changed on each switch, and an await that polls a QFuture with waitUntil before returning
 * its result.
 */
#pragma once

#include "app/core/account_identity.h"
#include "app/export/export_client.h"
#include "tests/support/test_support.h"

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

template <typename T>
T await(QFuture<T> future) {
  waitUntil([&] { return future.isFinished(); });
  return future.result();
}

}  // namespace vantrel::test
