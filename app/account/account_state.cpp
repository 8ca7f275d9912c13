/*
 * Holds the sign-in and registration form logic apart from its widgets: field validation, the mode
 * switch, loading the terms and privacy policies, submitting, and logging out. Each operation
 * updates private state and emits changed() so the page redraws, and busy_ keeps submit from
 * overlapping itself. Server calls go through AccountApi::request, and each reply is handled by
 * whenSettled with this object as context. Outcomes the page must act on go through the Services
 * callbacks, and each one is checked before use because any may be empty.
 */
#include "app/account/account_state.h"

#include "app/core/promises.h"
#include "app/core/settled.h"

#include <QRegularExpression>

namespace vantrel {

namespace accountform {

std::optional<QString> nameError(const QString& name) {
  const QString trimmed = name.trimmed();
  // Length is counted in UTF-8 bytes of the trimmed name. So 100 ASCII letters pass, but 34
  // three-byte characters (102 bytes) fail, and a name of only spaces trims to empty and fails.
  if (trimmed.isEmpty() || trimmed.toUtf8().size() > 100) return QStringLiteral("Enter your name (up to 100 bytes).");
  return std::nullopt;
}

std::optional<QString> mobileError(const QString& mobile) {
  // Only exactly ten ASCII digits match, with no "+", spaces or country code; submit adds the
  // prefix itself.
  static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
  if (!tenDigits.match(mobile).hasMatch()) return QStringLiteral("Enter a 10-digit mobile number.");
  return std::nullopt;
}

// Sign-in only needs a non-empty password. Registration counts code points (toUcs4) for the
// minimum of 6 and UTF-8 bytes for the maximum of 72, so six four-byte emoji pass at 24 bytes.
std::optional<QString> passwordError(const QString& password, bool registering) {
  if (password.isEmpty()) return QStringLiteral("Enter your password.");
  if (registering && (password.toUcs4().size() < 6 || password.toUtf8().size() > 72))
    return QStringLiteral("Use at least 6 characters (maximum 72 bytes).");
  return std::nullopt;
}

}  // namespace accountform

namespace {

// These mode strings are also the request names: submit passes the mode straight to
// AccountApi::request.
const QString kSignIn = QStringLiteral("login");
const QString kRegister = QStringLiteral("register");

// A policy counts only if reply[key] is an object whose "text" and "version" are both non-empty
// strings.
bool isPolicy(const Json& reply, const char* key) {
  const Json policy = reply.value(key, Json());
  if (!policy.is_object()) return false;
  for (const char* field : {"text", "version"}) {
    const Json value = policy.value(field, Json());
    if (!value.is_string() || value.get<std::string>().empty()) return false;
  }
  return true;
}

}  // namespace

AccountPageState::AccountPageState(AccountApi& api, bool popOnSignIn, Services services, QObject* parent)
    : QObject(parent), api_(api), popOnSignIn_(popOnSignIn), services_(std::move(services)) {
  // Forwarding the API's signal means a change in signedIn() also redraws the page.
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

// Switching clears everything that belonged to the other form, including the typed password and
// the accepted terms, and asks the page to empty its password field. Entering registration also
// refetches the policies.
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

// The old policies and acceptance are cleared before the request, so a previous version cannot
// stay accepted while the new one loads. A reply lacking either policy becomes an error message.
// Any other failure sets no message and leaves policies_ empty. policiesLoading_ is reset on every
// path.
QFuture<void> AccountPageState::loadPolicies() {
  policiesLoading_ = true;
  policies_.reset();
  acceptedTerms_ = false;
  message_.reset();
  Q_EMIT changed();
  return whenSettled(api_.request(QStringLiteral("policies")), this, [this](Settled<Json> reply) {
    try {
      const Json& policies = reply.get();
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
  });
}

bool AccountPageState::validate() {
  const bool registering = mode_ == kRegister;
  // The name is only checked when registering; on sign-in its old error is cleared.
  nameError = registering ? accountform::nameError(name) : std::nullopt;
  mobileError = accountform::mobileError(mobile);
  passwordError = accountform::passwordError(password, registering);
  return !nameError && !mobileError && !passwordError;
}

QFuture<void> AccountPageState::submit() {
  // A repeated tap while a submit is running returns a ready future and sends nothing.
  if (busy_) return QtFuture::makeReadyFuture();
  // The mode is copied because the register path sets mode_ to sign-in before its second request,
  // and the callbacks must still know which request this was.
  const QString m = mode_;
  const bool valid = validate();
  if (!valid) {
    Q_EMIT changed();
    return QtFuture::makeReadyFuture();
  }
  // policies_ is required as well as acceptance, because the registration body takes both policy
  // versions from it.
  if (m == kRegister && (!acceptedTerms_ || !policies_)) {
    setMessage(QStringLiteral("Read and accept the Terms and Privacy Policy to continue."), true);
    Q_EMIT changed();
    return QtFuture::makeReadyFuture();
  }
  busy_ = true;
  message_.reset();
  Q_EMIT changed();

  // The ten validated digits get the +91 prefix; for example, 0123456789 becomes +910123456789.
  const std::string number = QString(QStringLiteral("+91") + mobile).toStdString();
  const std::string secret = password.toStdString();
  Json body = {{"mobile", number}, {"password", secret}};
  if (m == kRegister) {
    body["name"] = name.trimmed().toStdString();
    body["accepted_terms"] = true;
    body["terms_version"] = (*policies_)["terms"]["version"];
    body["privacy_version"] = (*policies_)["privacy"]["version"];
  }
  // Every step below is delivered to this state, so none runs once it is gone.
  auto finished = promises::make<void>();
  auto end = [this, finished] {
    finishSubmit();
    finished->finish();
  };
  auto failed = [this, end, m, number, secret](const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const AccountFailure& failure) {
      // On sign-in only, a DEVICE_LIMIT failure is not shown as an error. Instead, the devices and
      // the entered credentials go to the device-limit dialog.
      if (m == kSignIn && failure.code() == QStringLiteral("DEVICE_LIMIT") && services_.deviceLimit) {
        const QFuture<bool> dialog =
            services_.deviceLimit(failure.devices(), QString::fromStdString(number), QString::fromStdString(secret));
        whenSettled(dialog, this, [this, end](Settled<bool> result) {
          // A failed dialog future counts as not signed in. The page closes only if the dialog
          // reports true, the page was opened with popOnSignIn, and the API now has a user.
          const bool signedInThere = result.ok() && *result.value;
          if (signedInThere && popOnSignIn_ && signedIn() && services_.closeSignedIn) services_.closeSignedIn();
          end();
        });
        return;
      }
      setMessage(failure.error(), true);
    } catch (...) {
      // Failures other than AccountFailure get this generic sentence instead of their own text.
      setMessage(QStringLiteral("Sign-in could not finish. Please try again. If this continues, contact Help & "
                                "Support."),
                 true);
    }
    end();
  };
  // Three outcomes. With popOnSignIn and a user, the page closes. After a registration that left a
  // user signed in, the app returns home. Otherwise the server's "message" string is shown (or
  // nothing if it is not a string) and the password is cleared; registration replaces that message
  // with a success line and a 5-second bar.
  auto succeeded = [this, end, m](const Json& reply) {
    if (popOnSignIn_ && signedIn()) {
      if (services_.closeSignedIn) services_.closeSignedIn();
      return end();
    }
    if (signedIn() && m == kRegister) {
      if (services_.returnHome) services_.returnHome();
      return end();
    }
    const Json text = reply.value("message", Json());
    setMessage(text.is_string() ? std::optional(QString::fromStdString(text.get<std::string>())) : std::nullopt,
               false);
    password.clear();
    Q_EMIT passwordCleared();
    if (m == kRegister) {
      if (services_.messageBar)
        services_.messageBar(QStringLiteral("Account created successfully!"), std::chrono::milliseconds(5000), true);
      setMessage(QStringLiteral("Account created successfully!"), false);
    }
    end();
  };

  // A successful registration is followed by a sign-in with the same number and password. mode_ is
  // switched first, so the form shows sign-in if that second step fails.
  whenSettled(api_.request(m, body), this, [this, m, number, secret, succeeded, failed, end](Settled<Json> sent) {
    if (!sent.ok()) return failed(sent.failure);
    if (m != kRegister) return succeeded(*sent.value);
    // A new account signs in at once.
    mode_ = kSignIn;
    Q_EMIT changed();
    whenSettled(api_.request(kSignIn, {{"mobile", number}, {"password", secret}}), this,
                [this, succeeded, end](Settled<Json> signIn) {
                  if (signIn.ok()) return succeeded(*signIn.value);
                  // This failure is reported directly rather than through failed, so no
                  // device-limit dialog is offered after registering.
                  setMessage(QStringLiteral("Account created successfully, but automatic sign-in could not "
                                            "finish. Tap Sign in to retry."),
                             true);
                  end();
                });
  });
  return finished->future();
}

void AccountPageState::finishSubmit() {
  busy_ = false;
  // Error messages are also flashed on the message bar for 8 seconds; success messages stay on the
  // page only.
  if (messageIsError_ && message_ && services_.messageBar)
    services_.messageBar(*message_, std::chrono::milliseconds(8000), false);
  Q_EMIT changed();
}

// busy_ is set as in submit, but not checked first. A failure that is not an AccountFailure leaves
// no message.
QFuture<void> AccountPageState::logout() {
  busy_ = true;
  message_.reset();
  Q_EMIT changed();
  return whenSettled(api_.request(QStringLiteral("logout")), this, [this](Settled<Json> reply) {
    try {
      reply.get();
      setMessage(QStringLiteral("Signed out. Your local projects are unchanged."), false);
    } catch (const AccountFailure& failure) {
      setMessage(failure.error(), true);
    } catch (...) {
    }
    busy_ = false;
    Q_EMIT changed();
  });
}

}  // namespace vantrel
