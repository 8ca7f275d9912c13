#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include "app/model/change_counter.h"

namespace vantrel {
class AccountIdentity;
}

namespace vantrel {

// The favourite themes of the signed-in account (the guest when nobody is), kept in the
// workspace's "favorites.json"; until an account's first toggle they come from its current project.
class ThemeFavorites {
 public:
  ThemeFavorites() = delete;

  // The account service whose signed-in user load() and toggle() follow, handed in once by the
  // root; without one (or once it is gone) they act for the guest.
  static void setAccount(const AccountIdentity* account);

  // The set in first-added order.
  static QFuture<QList<int>> load();
  static QFuture<QList<int>> loadFor(const QString& accountKey);
  // Adds the theme when absent, removes it when present, and tells whether it is now a favourite.
  // Toggles run one after another, each for the account signed in when it was called; the future
  // carries this toggle's own failure. A damaged file fails load() but not a toggle: the toggle
  // starts a new set and keeps the damaged file as "favorites.backup.json".
  static QFuture<bool> toggle(int theme);
  static QFuture<bool> toggleFor(int theme, const QString& accountKey);
  // Raised after every completed toggle.
  static ChangeCounter& changes();
};

}  // namespace vantrel
