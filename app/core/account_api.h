#pragma once

#include <QObject>
#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace vantrel {

// The signed-in user as the server sent it: a JSON object whose keys "id", "name", "mobile" and
// "email" the program reads.
using AccountUser = nlohmann::ordered_json;

// The process-wide account service, created on first use. Nobody is signed in until a session is
// restored or a sign-in succeeds. It sits in core because the model, editor and account layers all
// read who is signed in.
class AccountApi : public QObject {
  Q_OBJECT

 public:
  static AccountApi& instance();

  // A copy of the signed-in user, or none for a guest: nothing a caller does with it reaches the
  // session.
  std::optional<AccountUser> user() const { return user_; }

 Q_SIGNALS:
  // After a sign-in, a refresh of the user or a sign-out.
  void changed();

 private:
  AccountApi() = default;

  // Token and user are both set or both none.
  std::optional<QString> token_;
  std::optional<AccountUser> user_;
  std::optional<int64_t> expiresAt_;
  int64_t generation_ = 0;
};

}  // namespace vantrel
