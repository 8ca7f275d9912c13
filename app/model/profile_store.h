#pragma once

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/ordered_map.h"
#include "app/model/change_counter.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace vantrel {

// A profile or account identity that cannot be read ("Account identity missing", "Could not
// restore profile").
class ProfileFormatError : public Failure {
 public:
  using Failure::Failure;
};

// The creator profile of one account: every value a string, keys in the order they were written.
using Profile = StringMap;

// The creator profile of one account, in "profile.json" of the account's profile folder, written
// crash-safely with a backup. The account key lives here too: it names every per-account folder,
// so the model's workspace and the account pages derive folders the same way. Cheap to make; it
// holds no files and no cache.
class ProfileStore {
 public:
  ProfileStore(QString folder, Profile defaults);

  // "guest" for nobody signed in; otherwise the base64url form, without "=", of the user's trimmed,
  // lower-cased "mobile" (or "email" when there is no "mobile"), or "sha256." and the hex digest of
  // that text when the base64url form would not fit a folder name. Throws ProfileFormatError
  // "Account identity missing" when that text is empty.
  static QString accountKey(const std::optional<AccountUser>& user);

  // The store of the user's profile under `documents` ("/vantrel/profile" for a guest,
  // "/vantrel/account_profiles/" + key for an account, whose name and mobile are the defaults).
  // Throws what accountKey throws.
  static ProfileStore forAccount(const QString& documents, const std::optional<AccountUser>& user);

  const QString& folder() const { return folder_; }

  // The stored profile laid over the defaults (stored values win). Waits for the folder's
  // earlier saves. Fails with ProfileFormatError "Could not restore profile" when the profile
  // or its backup exists but neither can be read.
  QFuture<Profile> load() const;

  // Writes this version (taken now) after the folder's earlier saves, then raises changes().
  // A failed save leaves the previous files as they were.
  QFuture<void> save(const Profile& profile) const;

  // Raised after every successful save of any profile.
  static ChangeCounter& changes();

 private:
  QString folder_;
  Profile defaults_;
};

}  // namespace vantrel
