#pragma once

#include "app/account/account_api.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

// The rules of the sign-in form, each the sentence shown under its field or none.
namespace accountform {
std::optional<QString> nameError(const QString& name);
std::optional<QString> mobileError(const QString& mobile);
std::optional<QString> passwordError(const QString& password, bool registering);
}  // namespace accountform

// What the sign-in and registration page knows and does; the page draws it and forwards input.
class AccountPageState : public QObject {
  Q_OBJECT

 public:
  // How the page shows what the state decides.
  struct Services {
    // The device-limit dialog; true when it signed in.
    std::function<QFuture<bool>(std::vector<Json> devices, QString mobile, QString password)> deviceLimit;
    // Replaces the message bar.
    std::function<void(QString text, std::chrono::milliseconds duration, bool success)> messageBar;
    // Closes the page with true after a sign-in (only with popOnSignIn).
    std::function<void()> closeSignedIn;
    // Returns to the first page of the application.
    std::function<void()> returnHome;
  };

  AccountPageState(AccountApi& api, bool popOnSignIn, Services services, QObject* parent = nullptr);

  AccountApi& api() const { return api_; }
  bool signedIn() const { return api_.user().has_value(); }

  // The form's fields, as typed.
  QString name, mobile, password;

  QString mode() const { return mode_; }
  QString modeTitle() const;
  bool busy() const { return busy_; }
  bool acceptedTerms() const { return acceptedTerms_; }
  void setAcceptedTerms(bool accepted);
  const std::optional<QString>& message() const { return message_; }
  bool messageIsError() const { return messageIsError_; }
  bool policiesLoading() const { return policiesLoading_; }
  const std::optional<Json>& policies() const { return policies_; }
  // Sentences of the last validation, per field.
  std::optional<QString> nameError, mobileError, passwordError;

  void switchMode(const QString& mode);
  QFuture<void> loadPolicies();
  QFuture<void> submit();
  QFuture<void> logout();

 Q_SIGNALS:
  // Anything shown changed.
  void changed();
  // The password field is to be emptied.
  void passwordCleared();

 private:
  bool validate();
  void finishSubmit();
  void setMessage(std::optional<QString> text, bool isError);

  AccountApi& api_;
  bool popOnSignIn_;
  Services services_;
  QString mode_ = QStringLiteral("login");
  bool busy_ = false;
  bool acceptedTerms_ = false;
  std::optional<QString> message_;
  bool messageIsError_ = false;
  bool policiesLoading_ = false;
  std::optional<Json> policies_;
};

}  // namespace vantrel
