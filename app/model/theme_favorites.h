#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include "app/model/change_counter.h"

namespace vantrel {
class AccountIdentity;
}

namespace vantrel {

// What a favourites file that fails to decode, or is larger than any real set, fails with.
inline constexpr const char* kUnreadableFavorites = "Favourite themes could not be read";
// Every theme once takes a few hundred bytes; a file past this bound (half a million ids and more)
// is refused unread.
inline constexpr qint64 kMaxFavoritesFileBytes = qint64(4) << 20;

// The favourite themes of the signed-in account (the guest when nobody is), kept in the
// workspace's "favorites.json"; until an account's first toggle they come from its current project.
class ThemeFavorites {
 public:
  ThemeFavorites() = delete;

  // The account service whose signed-in user load() and toggle() follow, handed in once by the
  // root; without one (or once it is gone) they act for the guest.
  static void setAccount(const AccountIdentity* account);

  // The set in first-added order, read from disk at each call.
  static QFuture<QList<int>> load();
  static QFuture<QList<int>> loadFor(const QString& accountKey);
  // Adds the theme when absent, removes it when present, and tells whether it is now a favourite.
  // Toggles run one after another, each for the account signed in when it was called; the future
  // carries this toggle's own failure. A damaged file fails load() and every toggle, and is left as
  // it is.
  static QFuture<bool> toggle(int theme);
  static QFuture<bool> toggleFor(int theme, const QString& accountKey);
  // load() shared by every caller while the account and the change count stay the same: the
  // file is read once for all the hearts of a page, and again after each change. UI thread only.
  static QFuture<QList<int>> shared();
  // Raised after every completed toggle.
  static ChangeCounter& changes();
};

}  // namespace vantrel
