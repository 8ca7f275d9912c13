#pragma once

#include "app/core/json_values.h"

#include <QObject>

#include <optional>

namespace vantrel {

// The signed-in user as the server sent it: a JSON object whose keys "id", "name", "mobile" and
// "email" the program reads.
using AccountUser = Json;

// What the folders below the account service may know of it: who is signed in and when that
// changes. The root hands it down; only the account folder implements it.
class AccountIdentity : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // A copy of the signed-in user, or none for a guest: nothing a caller does with it reaches the
  // session.
  virtual std::optional<AccountUser> user() const = 0;

 Q_SIGNALS:
  // After a sign-in, a refresh of the user or a sign-out.
  void changed();
};

}  // namespace vantrel
