/*
 * Polls the account service's "push_inbox" to keep an unread count and to show a bar when a newer
 * announcement id arrives; the announcement helpers read the server's JSON items. sync queues one
 * promise per request and pump runs poll for them one at a time from the front, finishing each
 * round whatever its outcome before starting the next. noteUser is called at every step, so a
 * change of signed-in user resets the count at once and replies meant for the earlier user are
 * dropped. Before initialize, sync only refreshes the count.
 */
#include "app/account/push_notifications.h"

#include "app/account/server_time.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/lifecycle.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vantrel {
namespace announcement {

QString textForm(const Json& value) {
  if (value.is_null()) return {};
  // A string gives its text without JSON quotes; numbers, booleans and containers give their JSON
  // text, so 12 gives "12".
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

std::int64_t wholeId(const Json& item) {
  if (!item.is_object()) return 0;
  bool ok = false;
  // A fractional id such as 12.7 reads as "12.7", which toLongLong rejects, so it gives 0.
  const qlonglong id = textForm(item.value("id", Json())).toLongLong(&ok);
  return ok ? id : 0;
}

bool hasId(const Json& item) { return item.is_object() && !item.value("id", Json()).is_null(); }

// A missing or null "read_at" counts as unread.
bool isUnread(const Json& item) { return item.is_object() && item.value("read_at", Json()).is_null(); }

QString dateText(const Json& item) {
  return serverTimeText(item.is_object() ? item.value("created_at", Json()) : Json()).value_or(QString());
}

}  // namespace announcement

namespace {

constexpr int kPeriodMs = 60000;
const QString kInvalidResponse = QStringLiteral("The account service returned an invalid response.");

// The reply's count as a whole number (a fraction cut off; none or null is 0); none when it is
// not a number.
std::optional<int> unreadCount(const Json& reply) {
  // A missing key gives null here, so no count and a null count both read as 0.
  const Json count = reply.value("unread_count", Json());
  if (count.is_null()) return 0;
  // Large counts are capped: an unsigned 2^40 becomes INT_MAX.
  if (count.is_number_unsigned()) return static_cast<int>(std::min<std::uint64_t>(count.get<std::uint64_t>(), INT_MAX));
  if (count.is_number_integer())
    return static_cast<int>(std::clamp<std::int64_t>(count.get<std::int64_t>(), INT_MIN, INT_MAX));
  if (count.is_number_float()) {
    const double value = count.get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    // Truncates toward zero: 3.9 gives 3 and -2.5 gives -2; NaN and infinities give none, leaving
    // the count unchanged.
    return static_cast<int>(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
  }
  return std::nullopt;
}

}  // namespace

VantrelPush::VantrelPush(AccountApi& api, QObject* parent) : QObject(parent), api_(api) {}

VantrelPush& VantrelPush::instance() {
  static VantrelPush* push = new VantrelPush(AccountApi::instance());  // for the whole process
  return *push;
}

void VantrelPush::attach(Services services) { services_ = std::move(services); }

void VantrelPush::initialize() {
  if (initialized_) return;
  initialized_ = true;
  // The return-to-foreground hook exists only under a QGuiApplication.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (lifecycleOf(state) == Lifecycle::Resumed) resumed();
    });
  connect(&api_, &AccountApi::changed, this, &VantrelPush::sync);
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &VantrelPush::sync);
  timer_->start(kPeriodMs);
  sync();
}

void VantrelPush::resumed() { sync(); }

std::optional<Json> VantrelPush::noteUser() {
  const std::optional<AccountUser> user = api_.user();
  std::optional<Json> id;
  // A user value that is not an object gives a null id, distinct from none for signed out.
  if (user) id = user->is_object() ? user->value("id", Json()) : Json();
  // Any change, including signing out, zeroes the count before a reply arrives.
  if (id != lastUserId_) {
    lastUserId_ = id;
    setUnread(0);
  }
  return id;
}

void VantrelPush::setUnread(int count) {
  if (count == unread_) return;
  unread_ = count;
  Q_EMIT unreadChanged(count);
}

QFuture<void> VantrelPush::sync() {
  noteUser();
  // Before initialize nothing is queued; only the count is asked for.
  if (!initialized_) return refreshUnread();
  auto round = promises::make<void>();
  queued_.push_back(round);
  pump();
  return round->future();
}

void VantrelPush::pump() {
  if (polling_ || queued_.empty()) return;
  std::shared_ptr<QPromise<void>> round = queued_.front();
  queued_.pop_front();
  polling_ = true;
  // The poll's outcome is ignored, so a failed round is silent and the queue keeps moving.
  whenSettled(poll(), this, [this, round](Settled<void>) {
    polling_ = false;
    round->finish();
    pump();
  });
}

QFuture<void> VantrelPush::refreshUnread() {
  const std::optional<Json> id = noteUser();
  if (!id) return QtFuture::makeReadyFuture();
  return whenSettled(api_.request(QStringLiteral("push_inbox")), this, [this, id](Settled<Json> reply) {
    // A reply for a user who is no longer signed in counts for nobody.
    if (reply.ok() && noteUser() == id)
      if (const std::optional<int> count = unreadCount(*reply.value)) setUnread(*count);
  });
}

QFuture<void> VantrelPush::poll() {
  if (!initialized_) return QtFuture::makeReadyFuture();
  const std::optional<Json> id = noteUser();
  // No poll for a signed-out user or one without an id.
  if (!id || id->is_null()) return QtFuture::makeReadyFuture();
  // The text form of the id keys the newest-id record, so each user keeps their own.
  const QString who = announcement::textForm(*id);
  auto done = promises::make<void>();
  whenSettled(api_.request(QStringLiteral("push_inbox")), this, [this, id, who, done](Settled<Json> reply) {
    try {
      const Json& answer = reply.get();
      // The user changed while the request ran: nothing from this reply applies.
      if (noteUser() != id) return done->finish();
      if (const std::optional<int> count = unreadCount(answer)) setUnread(*count);
      const Json items = answer.value("items", Json::array());
      // Missing items default to an empty array and null is accepted; any other type fails the
      // round after the count was already taken.
      if (!items.is_array() && !items.is_null()) throw Failure(kInvalidResponse);
      std::int64_t newest = 0;
      for (const Json& item : items.is_array() ? items : Json::array()) {
        if (!item.is_object()) throw Failure(kInvalidResponse);
        newest = std::max(newest, announcement::wholeId(item));
      }
      const auto previous = lastMaxIds_.constFind(who);
      // The first round for a user only records the newest id; a bar needs an earlier record below
      // it, as 41 then 42 does. Ids that are not whole numbers count as 0.
      const bool newer = previous != lastMaxIds_.constEnd() && *previous < newest;
      lastMaxIds_.insert(who, newest);
      // The bar shows only when "enabled" is exactly true.
      if (newer && answer.value("enabled", Json()) == Json(true) && services_.showBar)
        services_.showBar(QStringLiteral("New Vantrel update"), QStringLiteral("View"),
                          [push = QPointer<VantrelPush>(this)] {
                            if (push) push->openInbox();
                          });
      done->finish();
    } catch (...) {
      promises::fail(done, std::current_exception());
    }
  });
  return done->future();
}

void VantrelPush::openInbox(std::optional<Json> item) {
  if (!services_.pushInbox) {
    // Tries again every 16 ms until the root has attached its page stack.
    QTimer::singleShot(16, this, [this, item] { openInbox(item); });
    return;
  }
  services_.pushInbox(std::move(item));
}

QFuture<void> VantrelPush::setEnabled(bool enabled) {
  if (!initialized_)
    return promises::failed<void>(std::make_exception_ptr(AccountFailure(
        QStringLiteral("Notifications are unavailable on this device. Please restart the app and try again."))));
  auto done = promises::make<void>();
  whenSettled(api_.request(QStringLiteral("push_preference"), {{"enabled", enabled ? "1" : "0"}}), this,
              [this, done](Settled<Json> stored) {
                // A failed preference request ends here without polling.
                if (!stored.ok()) return promises::fail(done, stored.failure);
                whenSettled(poll(), this, [done](Settled<void> polled) {
                  if (!polled.ok()) return promises::fail(done, polled.failure);
                  done->finish();
                });
              });
  return done->future();
}

}  // namespace vantrel
