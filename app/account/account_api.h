#pragma once

#include "app/core/account_identity.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// The process-wide account service, created on first use. Nobody is signed in until a session is
// restored or a sign-in succeeds. Folders below this one see it only as an AccountIdentity.
class AccountApi : public AccountIdentity {
  Q_OBJECT

 public:
  static AccountApi& instance();

  std::optional<AccountUser> user() const override { return user_; }

 private:
  AccountApi() = default;

  // Token and user are both set or both none.
  std::optional<QString> token_;
  std::optional<AccountUser> user_;
  std::optional<int64_t> expiresAt_;
  int64_t generation_ = 0;
};

}  // namespace vantrel
