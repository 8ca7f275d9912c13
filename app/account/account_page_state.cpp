/*
 * Keeps the sign-in and registration form and runs its requests: the accountform checks,
 * loadPolicies for the terms and privacy texts, submit for "login" or "register" (a registration
 * then signs in at once), and logout. Each step updates fields and then emits changed so the page
 * redraws; setMessage on its own emits nothing. busy_ is true from the moment a request goes out
 * until finishSubmit or the logout callback runs. Callbacks hold a QPointer, so a reply arriving
 * after the state is gone still finishes the returned future. The futures returned here only ever
 * finish, never with an error.
 */
#include "app/account/account_page_state.h"

#include <QPromise>
#include <QRegularExpression>

namespace vantrel {

namespace accountform {

// The trimmed name must be non-empty and at most 100 UTF-8 bytes. Only spaces fails; 50 two-byte
// characters (100 bytes) pass, 51 fail.
std::optional<QString> nameError(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || trimmed.toUtf8().size() > 100) return QStringLiteral("Enter your name (up to 100 bytes).");
  return std::nullopt;
}

std::optional<QString> mobileError(const QString& mobile) {
  static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
  if (!tenDigits.match(mobile).hasMatch()) return QStringLiteral("Enter a 10-digit mobile number.");
  return std::nullopt;
}

// Signing in needs only a non-empty password. Registering counts code points, at least 6, and
// UTF-8 bytes, at most 72. "abc12" fails with 5; 37 two-byte characters fail with 74 bytes.
std::optional<QString> passwordError(const QString& password, bool registering) {
  if (password.isEmpty()) return QStringLiteral("Enter your password.");
  if (registering && (password.toUcs4().size() < 6 || password.toUtf8().size() > 72))
    return QStringLiteral("Use at least 6 characters (maximum 72 bytes).");
  return std::nullopt;
}

}  // namespace accountform

namespace {

// The mode strings double as the request names that submit sends.
const QString kSignIn = QStringLiteral("login");
const QString kRegister = QStringLiteral("register");

// A policy counts only if it is an object with non-empty string "text" and "version"; submit later
// copies "version" into the registration.
bool isPolicy(const Json& reply, const char* key) {
  const Json policy = reply.value(key, Json());
  if (!policy.is_object()) return false;
  for (const char* field : {"text", "version"}) {
    const Json value = policy.value(field, Json());
    if (!value.is_string() || value.get<std::string>().empty()) return false;
  }
  return true;
}

// Runs `then` with the settled future on the context's thread, whether it succeeded or failed.
template <class T, class F>
void whenDone(QFuture<T> future, QObject* context, F then) {
  future.then(context, [then = std::move(then)](QFuture<T> done) mutable { then(done); });
}

}  // namespace

AccountPageState::AccountPageState(AccountApi& api, bool popOnSignIn, Seams seams, QObject* parent)
    : QObject(parent), api_(api), popOnSignIn_(popOnSignIn), seams_(std::move(seams)) {
  // Forwards the API's changes, so signing in or out elsewhere also redraws the page.
  connect(&api_, &AccountApi::changed, this, &AccountPageState::changed);
}

QString AccountPageState::modeTitle() const {
  return mode_ == kRegister ? QStringLiteral("Create account") : QStringLiteral("Sign in");
}

void AccountPageState::setAcceptedTerms(bool accepted) {
  acceptedTerms_ = accepted;
  Q_EMIT changed();
}

void AccountPageState::setMessage(std::optional<QString> text, bool isError) {
  message_ = std::move(text);
  messageIsError_ = isError;
}

// Keeps the name and mobile but drops the password, the errors, the message and the acceptance;
// switching to register also reloads the policies.
void AccountPageState::switchMode(const QString& mode) {
  mode_ = mode;
  message_.reset();
  acceptedTerms_ = false;
  password.clear();
  nameError.reset();
  mobileError.reset();
  passwordError.reset();
  Q_EMIT passwordCleared();
  Q_EMIT changed();
  if (mode == kRegister) loadPolicies();
}

QFuture<void> AccountPageState::loadPolicies() {
  // Policies and acceptance are cleared first, so the terms box stays disabled until a good reply
  // arrives.
  policiesLoading_ = true;
  policies_.reset();
  acceptedTerms_ = false;
  message_.reset();
  Q_EMIT changed();
  QPromise<void> finished;
  finished.start();
  QFuture<void> done = finished.future();
  whenDone(api_.request(QStringLiteral("policies")), this,
           [this, finished = std::make_shared<QPromise<void>>(std::move(finished))](QFuture<Json> reply) {
             try {
               const Json policies = reply.result();
               // A reply lacking either policy becomes an AccountFailure and shows as an error.
               // Other errors leave policies empty without a message, and the page then offers
               // retry.
               if (!isPolicy(policies, "terms") || !isPolicy(policies, "privacy"))
                 throw AccountFailure(QStringLiteral("Policies are not available yet. Please try again later."));
               policies_ = policies;
               acceptedTerms_ = false;
             } catch (const AccountFailure& failure) {
               setMessage(failure.error(), true);
             } catch (...) {
             }
             policiesLoading_ = false;
             Q_EMIT changed();
             finished->finish();
           });
  return done;
}

bool AccountPageState::validate() {
  const bool registering = mode_ == kRegister;
  // The name is checked only while registering; in sign-in mode its error is cleared.
  nameError = registering ? accountform::nameError(name) : std::nullopt;
  mobileError = accountform::mobileError(mobile);
  passwordError = accountform::passwordError(password, registering);
  return !nameError && !mobileError && !passwordError;
}

QFuture<void> AccountPageState::submit() {
  auto finished = std::make_shared<QPromise<void>>();
  finished->start();
  QFuture<void> done = finished->future();
  if (busy_) {
    finished->finish();
    return done;
  }
  const QString m = mode_;
  const bool valid = validate();
  if (!valid) {
    Q_EMIT changed();
    finished->finish();
    return done;
  }
  // Valid fields are not enough to register: the terms must be accepted and the policies loaded.
  if (m == kRegister && (!acceptedTerms_ || !policies_)) {
    setMessage(QStringLiteral("Read and accept the Terms and Privacy Policy to continue."), true);
    Q_EMIT changed();
    finished->finish();
    return done;
  }
  busy_ = true;
  message_.reset();
  Q_EMIT changed();

  // Kept as std::string for reuse by the automatic sign-in and the device-limit dialog.
  const std::string number = QString(QStringLiteral("+91") + mobile).toStdString();
  const std::string secret = password.toStdString();
  Json body = {{"mobile", number}, {"password", secret}};
  if (m == kRegister) {
    body["name"] = name.trimmed().toStdString();
    body["accepted_terms"] = true;
    // Sends the versions of the loaded policies the user accepted.
    body["terms_version"] = (*policies_)["terms"]["version"];
    body["privacy_version"] = (*policies_)["privacy"]["version"];
  }
  QPointer<AccountPageState> self(this);
  auto end = [self, finished] {
    if (self) self->finishSubmit();
    finished->finish();
  };
  // A sign-in refused with DEVICE_LIMIT, when a deviceLimit service exists, opens that dialog. The
  // submit ends only after the dialog does, and a sign-in made there closes the page under
  // popOnSignIn. Any other failure becomes an error message.
  auto failed = [self, end, m, number, secret](const std::exception_ptr& error) {
    if (!self) return end();
    try {
      std::rethrow_exception(error);
    } catch (const AccountFailure& failure) {
      if (m == kSignIn && failure.code() == QStringLiteral("DEVICE_LIMIT") && self->seams_.deviceLimit) {
        const QFuture<bool> dialog = self->seams_.deviceLimit(failure.devices(), QString::fromStdString(number),
                                                              QString::fromStdString(secret));
        whenDone(dialog, self, [self, end](QFuture<bool> result) {
          bool signedIn = false;
          try {
            signedIn = result.result();
          } catch (...) {
          }
          if (self && signedIn && self->popOnSignIn_ && self->signedIn() && self->seams_.closeSignedIn)
            self->seams_.closeSignedIn();
          end();
        });
        return;
      }
      self->setMessage(failure.error(), true);
    } catch (...) {
      self->setMessage(QStringLiteral("Sign-in could not finish. Please try again. If this continues, contact Help & "
                                      "Support."),
                       true);
    }
    end();
  };
  // With popOnSignIn, a signed-in result closes the page. A registration that signed in returns
  // home. Otherwise the reply's "message" (if it is a string) is shown and the password emptied; a
  // registration also announces success.
  auto succeeded = [self, end, m](const Json& reply) {
    if (!self) return end();
    if (self->popOnSignIn_ && self->signedIn()) {
      if (self->seams_.closeSignedIn) self->seams_.closeSignedIn();
      return end();
    }
    if (self->signedIn() && m == kRegister) {
      if (self->seams_.returnHome) self->seams_.returnHome();
      return end();
    }
    const Json text = reply.value("message", Json());
    self->setMessage(text.is_string() ? std::optional(QString::fromStdString(text.get<std::string>())) : std::nullopt,
                     false);
    self->password.clear();
    Q_EMIT self->passwordCleared();
    if (m == kRegister) {
      if (self->seams_.messageBar)
        self->seams_.messageBar(QStringLiteral("Account created successfully!"), std::chrono::milliseconds(5000), true);
      self->setMessage(QStringLiteral("Account created successfully!"), false);
    }
    end();
  };

  whenDone(api_.request(m, body), this, [self, m, number, secret, succeeded, failed, end](QFuture<Json> sent) {
    if (!self) return end();
    Json reply;
    try {
      reply = sent.result();
    } catch (...) {
      return failed(std::current_exception());
    }
    if (m != kRegister) return succeeded(reply);
    // A new account signs in at once.
    self->mode_ = kSignIn;
    Q_EMIT self->changed();
    whenDone(self->api_.request(kSignIn, {{"mobile", number}, {"password", secret}}), self,
             [self, succeeded, end](QFuture<Json> signIn) {
               if (!self) return end();
               try {
                 succeeded(signIn.result());
               } catch (...) {
                 self->setMessage(QStringLiteral("Account created successfully, but automatic sign-in could not "
                                                 "finish. Tap Sign in to retry."),
                                  true);
                 end();
               }
             });
  });
  return done;
}

// An error message is also shown in the message bar for 8 seconds; successes are not.
void AccountPageState::finishSubmit() {
  busy_ = false;
  if (messageIsError_ && message_ && seams_.messageBar)
    seams_.messageBar(*message_, std::chrono::milliseconds(8000), false);
  Q_EMIT changed();
}

QFuture<void> AccountPageState::logout() {
  auto finished = std::make_shared<QPromise<void>>();
  finished->start();
  QFuture<void> done = finished->future();
  // Logout uses the same busy flag, which disables the page's buttons and fields until the reply
  // arrives.
  busy_ = true;
  message_.reset();
  Q_EMIT changed();
  whenDone(api_.request(QStringLiteral("logout")), this, [this, finished](QFuture<Json> reply) {
    try {
      reply.result();
      // Errors other than AccountFailure leave no message, only clearing busy_.
      setMessage(QStringLiteral("Signed out. Your local projects are unchanged."), false);
    } catch (const AccountFailure& failure) {
      setMessage(failure.error(), true);
    } catch (...) {
    }
    busy_ = false;
    Q_EMIT changed();
    finished->finish();
  });
  return done;
}

}  // namespace vantrel
