/*
 * Holds the inbox data and runs the account service requests push_inbox, push_detail, push_read
 * and push_read_all through AccountApi, emitting changed after each step so the page can redraw.
 * load, markAllRead and preference set loading_ and clear it when their reply settles; all three
 * return a ready future while it is set. An account change drops the list and starts a fresh
 * first-page load. Opening an item chains a detail fetch, a read mark, the dialog and a reload,
 * and a failed step is skipped rather than stopping the chain.
 */
#include "app/account/push_notifications_state.h"

#include "app/account/notification_link.h"
#include "app/account/push_notifications.h"
#include "app/account/account_sentences.h"
#include "app/core/promises.h"

#include "app/core/settled.h"
#include <QTimer>

namespace vantrel {
namespace {

const QString kInvalidResponse = QStringLiteral("The account service returned an invalid response.");
const QString kUnableToComplete = QString::fromUtf8(account_sentences::kUnableToComplete);

// A Failure carries its own sentence for the user; any other exception gets the generic one.
QString sentenceOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Failure& f) {
    return f.sentence();
  } catch (...) {
    return kUnableToComplete;
  }
}

// The reply's "items": a list of objects (none counts as empty).
std::vector<Json> itemsOf(const Json& reply) {
  // A missing "items" defaults to an empty array and an explicit null also counts as empty. A
  // non-array, or any entry that is not an object, throws, rejecting the whole reply before the
  // list is touched.
  const Json items = reply.value("items", Json::array());
  if (items.is_null()) return {};
  if (!items.is_array()) throw Failure(kInvalidResponse);
  std::vector<Json> found;
  for (const Json& item : items) {
    if (!item.is_object()) throw Failure(kInvalidResponse);
    found.push_back(item);
  }
  return found;
}

// The id is always sent as text, for example {"id": "42"}, whatever its JSON type.
Json idBody(const char* key, const Json& item) {
  return {{key, announcement::textForm(item.value("id", Json())).toStdString()}};
}

}  // namespace

NotificationsState::NotificationsState(VantrelPush& push, std::optional<Json> initialItem, Services services,
                                       QObject* parent)
    : QObject(parent), push_(push), api_(push.api()), initialItem_(std::move(initialItem)), services_(std::move(services)) {
  connect(&api_, &AccountApi::changed, this, &NotificationsState::accountChanged);
}

bool NotificationsState::signedIn() const { return api_.user().has_value(); }

std::optional<Json> NotificationsState::userId() const {
  const std::optional<AccountUser> user = api_.user();
  if (!user) return std::nullopt;
  // A user that is not an object still yields a value (a null id), so opening an item goes ahead;
  // markRead later compares that value again.
  return user->is_object() ? user->value("id", Json()) : Json();
}

void NotificationsState::accountChanged() {
  account_.supersede();
  // Clearing loading_ here lets the load below start even if one for the old account was still in
  // flight.
  items_.clear();
  hasMore_ = false;
  errorText_.reset();
  loading_ = false;
  Q_EMIT changed();
  load();
}

void NotificationsState::resumed() { push_.sync(); }

QFuture<void> NotificationsState::load(bool next) {
  // When signed out nothing is requested.
  if (loading_ || !signedIn()) return QtFuture::makeReadyFuture();
  loading_ = true;
  errorText_.reset();
  Q_EMIT changed();
  Json body = Json::object();
  // before_id is the last item's id as text; the next page is asked for relative to it.
  if (next && !items_.empty() && announcement::hasId(items_.back()))
    body["before_id"] = announcement::textForm(items_.back()["id"]).toStdString();
  return whenSettled(api_.request(QStringLiteral("push_inbox"), body), this, account_.current(),
                     [this, next](Settled<Json> reply) {
                       try {
                         const Json& answer = reply.get();
                         std::vector<Json> page = itemsOf(answer);
                         // The initial item is shown once, after the first reply that parses; the
                         // zero-delay timer defers it until this callback has emitted changed.
                         if (!initialShown_ && initialItem_) {
                           initialShown_ = true;
                           QTimer::singleShot(0, this, [this] { showNotification(*initialItem_); });
                         }
                         // A first page replaces the list; a next page is appended after it.
                         if (!next) items_.clear();
                         for (Json& item : page) items_.push_back(std::move(item));
                         // Only a literal true counts; a missing field or any other type reads as
                         // false.
                         enabled_ = answer.value("enabled", Json()) == Json(true);
                         hasMore_ = answer.value("more", Json()) == Json(true);
                       } catch (...) {
                         errorText_ = sentenceOf(std::current_exception());
                       }
                       loading_ = false;
                       Q_EMIT changed();
                     });
}

QFuture<void> NotificationsState::showNotification(const Json& item) {
  const std::optional<Json> who = userId();
  // Signed out, nothing is opened and the future is ready at once.
  if (!who) return QtFuture::makeReadyFuture();
  // Every step is delivered to this state: none runs once it is gone.
  auto done = promises::make<void>();
  // Shared so the detail reply can replace the item for the later steps that read it.
  auto shown = std::make_shared<Json>(item);

  auto show = [this, shown, done](const std::optional<QUrl>& link) {
    // Without a showAnnouncement service the chain ends here; otherwise, once the dialog closes,
    // the first page is reloaded so the read mark shows before the future finishes.
    if (!services_.showAnnouncement) return done->finish();
    whenSettled(services_.showAnnouncement(*shown, link), this, [this, done](Settled<void>) {
      whenSettled(load(), this, [done](Settled<void>) { done->finish(); });
    });
  };
  auto markRead = [this, shown, who, done, show] {
    // If the signed-in user changed while the detail was loading, neither the read mark nor the
    // dialog happens.
    if (userId() != who) return done->finish();
    // The link comes from "destination" first; if that gives none, the body text is tried.
    std::optional<QUrl> link = notificationLink(announcement::textForm(shown->value("destination", Json())));
    if (!link) link = notificationLink(announcement::textForm(shown->value("body", Json())));
    if (!announcement::hasId(*shown)) return show(link);
    whenSettled(api_.request(QStringLiteral("push_read"), idBody("id", *shown)), this,
                [this, show, link](Settled<Json> reply) {
                  // A failed read mark still shows the dialog; only a successful one asks for a
                  // new unread count.
                  if (reply.ok()) push_.refreshUnread();
                  show(link);
                });
  };
  if (!announcement::hasId(item)) {
    markRead();
    return done->future();
  }
  whenSettled(api_.request(QStringLiteral("push_detail"), idBody("id", item)), this,
              [shown, markRead](Settled<Json> reply) {
                // A failed detail request, or a reply whose "item" is not an object, falls back to
                // the list's copy.
                if (reply.ok())
                  if (const Json full = reply.value->value("item", Json()); full.is_object()) *shown = full;
                markRead();
              });
  return done->future();
}

QFuture<void> NotificationsState::markAllRead() {
  if (items_.empty() || loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  Q_EMIT changed();
  const Latest::Ticket ticket = account_.current();
  auto done = promises::make<void>();
  auto finish = [this, ticket, done](std::optional<QString> failure) {
    // After an account change the state is left alone (accountChanged already reset it) and only
    // the future finishes.
    if (!ticket.current()) return done->finish();
    if (failure) errorText_ = failure;
    loading_ = false;
    Q_EMIT changed();
    whenSettled(load(), this, [done](Settled<void>) { done->finish(); });
  };
  // through_id is the id of the first item in the list, sent as text.
  whenSettled(api_.request(QStringLiteral("push_read_all"), {{"through_id", idBody("id", items_.front())["id"]}}),
              this, [this, finish](Settled<Json> reply) {
                if (!reply.ok()) return finish(sentenceOf(reply.failure));
                // On success the unread count is refreshed first, and the state finishes only
                // after that settles.
                whenSettled(push_.refreshUnread(), this, [finish](Settled<void>) { finish(std::nullopt); });
              });
  return done->future();
}

QFuture<void> NotificationsState::preference(bool value) {
  if (loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  errorText_.reset();
  Q_EMIT changed();
  // enabled_ changes only on success; a failure keeps the old value and shows the error instead.
  return whenSettled(push_.setEnabled(value), this, account_.current(), [this, value](Settled<void> switched) {
    if (switched.ok())
      enabled_ = value;
    else
      errorText_ = sentenceOf(switched.failure);
    loading_ = false;
    Q_EMIT changed();
  });
}

QFuture<void> NotificationsState::openLink(const QUrl& link) {
  if (!services_.openLink) return QtFuture::makeReadyFuture();
  // The link is handed over as a fully encoded string; a failed open is reported through the
  // message bar when one is given.
  return whenSettled(services_.openLink(link.toString(QUrl::FullyEncoded)), this, [this](Settled<void> opened) {
    if (!opened.ok() && services_.message) services_.message(QStringLiteral("Could not open the link. Please try again."));
  });
}

// Whitespace-only labels count as blank; a non-blank label is returned untrimmed.
QString NotificationsState::linkLabel(const Json& item) {
  const Json label = item.value("button_label", Json());
  if (label.is_string()) {
    const QString text = QString::fromStdString(label.get<std::string>());
    if (!text.trimmed().isEmpty()) return text;
  }
  return QStringLiteral("Visit link");
}

QString NotificationsState::title(const Json& item) {
  const QString text = announcement::textForm(item.value("title", Json()));
  return text.isEmpty() ? QStringLiteral("Vantrel") : text;
}

}  // namespace vantrel
