#pragma once

#include "app/core/account_api.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace vantrel {

// A profile or account identity that cannot be read ("Account identity missing").
class ProfileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
