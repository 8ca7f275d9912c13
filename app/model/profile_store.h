#pragma once

#include "app/core/account_identity.h"
#include "app/core/failure.h"

#include <QString>

#include <optional>

namespace vantrel {

// A profile or account identity that cannot be read ("Account identity missing").
class ProfileFormatError : public Failure {
 public:
  using Failure::Failure;
};

// The creator profile of one account. The account key lives here too: it names every per-account
// folder, so the model's workspace and the account pages derive folders the same way.
class ProfileStore {
 public:
  // "guest" for nobody signed in; otherwise the base64url form, without "=", of the user's trimmed,
  // lower-cased "mobile" (or "email" when there is no "mobile"). Throws ProfileFormatError
  // "Account identity missing" when that text is empty.
  static QString accountKey(const std::optional<AccountUser>& user);
};

}  // namespace vantrel
