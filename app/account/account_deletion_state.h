#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <optional>

#include "app/account/account_api.h"
#include "app/core/settled.h"

namespace vantrel {

// Deleting an account on the server by its registered mobile number and password, also a
// disabled account and without being signed in.
class AccountDeletionState : public QObject {
  Q_OBJECT

 public:
  struct Services {
    // "Permanently delete account?" for the number: true to go on.
    std::function<QFuture<bool>(const QString& mobile)> confirm;
    // The signed-in account was the one deleted; its session has ended.
    std::function<void()> signedInAccountDeleted;
  };

  AccountDeletionState(AccountApi& api, Services services, QObject* parent = nullptr);

  // The fields: ten digits (after the fixed "+91 ") and the password as typed.
  QString mobile, password;
  // The last check's sentences, per field.
  std::optional<QString> mobileError, passwordError;

  bool busy() const { return busy_; }
  bool deleted() const { return deleted_; }
  const std::optional<QString>& errorText() const { return errorText_; }

  // Never fails.
  QFuture<void> submit();

 Q_SIGNALS:
  void changed();
  void passwordCleared();

 private:
  bool validate();
  void settle(const Settled<Json>& answer);

  AccountApi& api_;
  Services services_;
  bool busy_ = false;
  bool deleted_ = false;
  std::optional<QString> errorText_;
};

}  // namespace vantrel
