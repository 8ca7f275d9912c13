/*
 * Deletes an account on the server by mobile number and password. submit runs validate, then the
 * optional confirm service, then a "delete_external" request. settle writes the outcome into the
 * fields the page reads after each changed signal. busy_ is true from the moment the request goes
 * out until settle runs.
 */
#include "app/account/account_deletion_state.h"

#include <QPointer>
#include <QRegularExpression>

#include "app/account/account_sentences.h"
#include "app/core/promises.h"

namespace vantrel {
namespace {

// Prefills the field from the signed-in user's "mobile" string, without the fixed +91 prefix, so
// "+910123456789" gives "0123456789". No user, a non-object user or a non-string value gives an
// empty field.
QString startingMobile(const std::optional<AccountUser>& user) {
  if (!user || !user->is_object()) return {};
  const Json mobile = user->value("mobile", Json());
  if (!mobile.is_string()) return {};
  QString text = QString::fromStdString(mobile.get<std::string>());
  if (text.startsWith(QLatin1String("+91"))) text = text.mid(3);
  return text;
}

}  // namespace

AccountDeletionState::AccountDeletionState(AccountApi& api, Services services, QObject* parent)
    : QObject(parent), mobile(startingMobile(api.user())), api_(api), services_(std::move(services)) {}

// Both checks always run, so both errors can show at once. changed is emitted even on success so
// that earlier errors disappear.
bool AccountDeletionState::validate() {
  static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
  mobileError = tenDigits.match(mobile).hasMatch() ? std::nullopt
                                                   : std::optional(QStringLiteral("Enter your 10-digit mobile number"));
  passwordError = password.isEmpty() ? std::optional(QStringLiteral("Enter your password")) : std::nullopt;
  Q_EMIT changed();
  return !mobileError && !passwordError;
}

QFuture<void> AccountDeletionState::submit() {
  // A submit while busy, or with invalid fields, resolves at once without asking or sending
  // anything.
  if (busy_ || !validate()) return QtFuture::makeReadyFuture();
  const QString number = QStringLiteral("+91") + mobile;
  // Without a confirm service, the deletion goes ahead as if it had been confirmed.
  const QFuture<bool> asked = services_.confirm ? services_.confirm(number) : QtFuture::makeReadyFuture(true);
  auto done = promises::make<void>();
  whenSettled(asked, this, [this, done, number](Settled<bool> confirmed) {
    // A declined or failed confirmation finishes the future with no request and no change of
    // state.
    if (!confirmed.ok() || !*confirmed.value) return done->finish();
    busy_ = true;
    errorText_.reset();
    Q_EMIT changed();
    // Taken before the request so that afterwards a user who disappeared can be told apart from
    // one who was never signed in.
    const bool wasSignedIn = api_.user().has_value();
    Json body = Json::object();
    body["mobile"] = number.toStdString();
    body["password"] = password.toStdString();
    // The service ends the session when the number was the signed-in account's, and the pages
    // close with it, this state among them: the answer goes to the service, which stays, and the
    // news goes out even when this state has gone.
    QPointer<AccountDeletionState> state(this);
    whenSettled(api_.request(QStringLiteral("delete_external"), body), &api_,
                [state, done, wasSignedIn, api = &api_,
                 told = services_.signedInAccountDeleted](Settled<Json> answer) {
                  // Deleting some other number leaves the signed-in user in place, so the callback
                  // does not run.
                  if (answer.ok() && wasSignedIn && !api->user() && told) told();
                  if (state) state->settle(answer);
                  done->finish();
                });
  });
  return done->future();
}

// Success empties the password, which passwordCleared passes on to the page's field, and marks the
// account deleted. Failure keeps the password and turns the failure into a sentence, falling back
// to a generic one.
void AccountDeletionState::settle(const Settled<Json>& answer) {
  if (answer.ok()) {
    password.clear();
    Q_EMIT passwordCleared();
    deleted_ = true;
  } else {
    errorText_ = failureSentence(answer.failure, QString::fromUtf8(account_sentences::kUnableToComplete));
  }
  busy_ = false;
  Q_EMIT changed();
}

}  // namespace vantrel
