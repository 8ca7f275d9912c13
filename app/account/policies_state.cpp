/*
 * Turns the published-documents feed into page data and runs account deletion for the policies
 * index. load fetches "documents.php", parses it and keeps the documents by slug, emitting changed
 * both when it starts and when it ends; documentsBySlug and documentText shape that answer for the
 * pages. deleteAccount asks for a password through the injected callback, sends a "delete" request
 * through AccountApi, puts the confirmation on the message bar and lets settleDeletion record the
 * outcome for the page. Changes of the api are relayed as changed, so the page rebuilds when the
 * user signs in or out.
 */
#include "app/account/policies_state.h"

#include "app/account/account_sentences.h"
#include "app/account/public_feed.h"
#include "app/core/promises.h"
#include "app/ui/message_bar.h"

namespace vantrel {
namespace {

// A missing or null key gives none; a string gives its text and any other value its JSON text, so
// a numeric version 3 shows as "3".
std::optional<QString> valueText(const Json& document, const char* key) {
  const Json value = document.value(key, Json());
  if (value.is_null()) return std::nullopt;
  return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

// Only a string "message" counts; anything else gives none and leaves the caller to pick its own
// sentence.
std::optional<QString> serverMessage(const Json& answer) {
  const Json text = answer.value("message", Json());
  return text.is_string() ? std::optional(QString::fromStdString(text.get<std::string>())) : std::nullopt;
}

}  // namespace

PolicyDocuments documentsBySlug(const Json& documents) {
  PolicyDocuments bySlug;
  if (!documents.is_array()) return bySlug;
  for (const Json& document : documents) {
    if (!document.is_object()) continue;
    const Json slug = document.value("slug", Json());
    bySlug[QString::fromStdString(slug.is_string() ? slug.get<std::string>() : slug.dump())] = document;
  }
  return bySlug;
}

QString documentText(const Json& document) {
  QString text;
  if (const std::optional<QString> title = valueText(document, "title")) text += *title + QLatin1Char('\n');
  if (const std::optional<QString> version = valueText(document, "version"))
    text += QStringLiteral("Version ") + *version + QLatin1Char('\n');
  // The blank separating line is added only when a title or version line was written, so a
  // document with only a body starts straight at its text.
  if (!text.isEmpty()) text += QLatin1Char('\n');
  return text + valueText(document, "body").value_or(QString());
}

PublishedPoliciesState::PublishedPoliciesState(AccountApi& api, AskPassword askPassword, QPointer<MessageBar> messages,
                                               QObject* parent)
    : QObject(parent), api_(api), askPassword_(std::move(askPassword)), messages_(std::move(messages)) {
  connect(&api_, &AccountApi::changed, this, &PublishedPoliciesState::changed);
}

QFuture<void> PublishedPoliciesState::load() {
  // Running is set and announced before the fetch starts, so the page can show its spinner at
  // once.
  load_ = Load::Running;
  Q_EMIT changed();
  return whenSettled(fetchFeed(QStringLiteral("documents.php"), {.connectMs = 12000, .stepMs = 15000}), this,
                     loads_.next(), [this](Settled<QByteArray> fetched) {
                       // Failure is assumed first, so a parse exception, an answer that is not an
                       // object or one without a "documents" array all end as Failed; documents_
                       // then keeps the documents of the last good load.
                       load_ = Load::Failed;
                       try {
                         const Json answer = parseFeed(fetched.get());
                         if (answer.is_object() && answer.value("documents", Json()).is_array()) {
                           documents_ = documentsBySlug(answer["documents"]);
                           load_ = Load::Done;
                         }
                       } catch (const std::exception&) {
                       }
                       Q_EMIT changed();
                     });
}

QFuture<void> PublishedPoliciesState::deleteAccount() {
  // A call while a deletion runs, or on a state built without a password prompt, resolves at once
  // without asking.
  if (deleting_ || !askPassword_) return QtFuture::makeReadyFuture();
  auto done = promises::make<void>();
  whenSettled(askPassword_(), this, [this, done](Settled<std::optional<QString>> asked) {
    // A failed or cancelled prompt counts as no password, and an empty password ends just as
    // quietly, with no request and no change.
    const std::optional<QString> password = asked.ok() ? *asked.value : std::nullopt;
    if (!password || password->isEmpty()) return done->finish();
    deleting_ = true;
    // The last outcome is cleared so the page does not show it while the new request runs.
    message_.reset();
    Q_EMIT changed();
    // The bar belongs to the root, so the confirmation stays in sight when the account change
    // closes this page; the answer goes to the service, which stays, whether or not this state
    // is still there when it comes.
    QPointer<PublishedPoliciesState> state(this);
    whenSettled(api_.request(QStringLiteral("delete"), {{"password", password->toStdString()}}), &api_,
                [state, done, bar = messages_](Settled<Json> answer) {
                  // On success the server's own message is preferred over the fixed sentence; a
                  // failure puts nothing on the bar here, and settleDeletion shows its error on
                  // the page instead.
                  if (answer.ok() && bar) bar->showMessage(serverMessage(*answer.value).value_or(QString::fromUtf8(account_sentences::kAccountDeleted)));
                  if (state) state->settleDeletion(answer);
                  done->finish();
                });
  });
  return done->future();
}

void PublishedPoliciesState::settleDeletion(const Settled<Json>& answer) {
  try {
    // get rethrows a failed answer. A success keeps the server's message, which may be none; an
    // AccountFailure shows its own error and any other exception the general sentence.
    message_ = serverMessage(answer.get());
    messageIsError_ = false;
  } catch (const AccountFailure& failure) {
    message_ = failure.error();
    messageIsError_ = true;
  } catch (...) {
    message_ = QString::fromUtf8(account_sentences::kUnableToComplete);
    messageIsError_ = true;
  }
  // deleting_ is cleared on every path, so a later deleteAccount can ask again.
  deleting_ = false;
  Q_EMIT changed();
}

}  // namespace vantrel
