/*
 * Keeps the signed-in account's device list in step with AccountApi. load fetches login_devices
 * one page at a time, using before_id as the cursor, and emits changed when it starts and when the
 * reply settles. signOutDevice asks for the password through the callback, sends revoke_device,
 * then reloads from the first page. Each load takes a new ticket from loads_, which marks it as
 * the latest. The remembered account key, taken from the user's mobile or email, triggers a fresh
 * load only when the signed-in account really changes.
 */
#include "app/account/login_devices_state.h"

#include "app/account/account_sentences.h"
#include "app/core/promises.h"

namespace vantrel {
namespace {

const QString kCouldNotLoad = QStringLiteral("Could not load devices. Please retry.");

}  // namespace

LoginDevicesState::LoginDevicesState(AccountApi& api, AskPassword askPassword, std::function<void(QString)> messageBar,
                                     QObject* parent)
    : QObject(parent), api_(api), askPassword_(std::move(askPassword)), messageBar_(std::move(messageBar)),
      lastAccount_(account()) {
  connect(&api_, &AccountApi::changed, this, &LoginDevicesState::accountChanged);
}

QString LoginDevicesState::deviceName(const Json& device) {
  const Json name = device.value("device_name", Json());
  if (name.is_string()) return QString::fromStdString(name.get<std::string>());
  // A null or missing name shows "Unknown device". Any other non-string is shown as its JSON text;
  // for example, 42 becomes "42".
  return name.is_null() ? QStringLiteral("Unknown device") : QString::fromStdString(name.dump());
}

std::optional<QString> LoginDevicesState::account() const {
  const std::optional<AccountUser> user = api_.user();
  if (!user || !user->is_object()) return std::nullopt;
  // Mobile is checked before email, and the first non-null value becomes the account key.
  for (const char* key : {"mobile", "email"}) {
    const Json value = user->value(key, Json());
    if (!value.is_null()) return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
  }
  return std::nullopt;
}

void LoginDevicesState::accountChanged() {
  const std::optional<QString> now = account();
  // An api change that leaves the same account signed in is ignored. Only switching accounts, or
  // signing in or out, reloads.
  if (now == lastAccount_) return;
  lastAccount_ = now;
  load();
}

void LoginDevicesState::resumed() {
  // Skipping this while a load runs keeps resuming the app from starting a second, duplicate load.
  if (!loading_) load();
}

QFuture<void> LoginDevicesState::load(bool more) {
  // The new ticket is taken first, so any earlier load still in flight is no longer the latest
  // one.
  const Latest::Ticket ticket = loads_.next();
  // A fresh load empties the list and the cursor; "more" keeps both and appends the next page.
  if (!more) {
    devices_.clear();
    nextCursor_.reset();
  }
  errorText_.reset();
  // loading_ becomes true only when signed in. A signed-out user gets one changed signal with an
  // empty list and an already finished future.
  loading_ = signedIn();
  Q_EMIT changed();
  if (!signedIn()) return QtFuture::makeReadyFuture();
  Json body = {{"include_history", true}};
  // before_id is sent only when paging and a cursor exists; otherwise the server returns the first
  // page.
  if (more && nextCursor_) body["before_id"] = *nextCursor_;
  return whenSettled(api_.request(QStringLiteral("login_devices"), body), this, ticket, [this](Settled<Json> reply) {
    try {
      const Json& answer = reply.get();
      const Json list = answer.value("devices", Json());
      const Json cursor = answer.value("next_cursor", Json());
      // The whole reply is checked before anything is appended. A malformed reply therefore leaves
      // devices_ exactly as it was, never half-extended.
      if (!list.is_array() || !(cursor.is_null() || cursor.is_string())) throw Failure(kCouldNotLoad);
      for (const Json& device : list)
        if (!device.is_object()) throw Failure(kCouldNotLoad);
      for (const Json& device : list) devices_.push_back(device);
      nextCursor_ = cursor.is_string() ? std::optional(cursor.get<std::string>()) : std::nullopt;
    } catch (const AccountFailure& failure) {
      // An AccountFailure supplies its own error text; any other exception gets the generic load
      // sentence.
      errorText_ = failure.error();
    } catch (...) {
      errorText_ = kCouldNotLoad;
    }
    loading_ = false;
    Q_EMIT changed();
  });
}

QFuture<void> LoginDevicesState::signOutDevice(const Json& device) {
  // Sign-out is refused while a load or revoke runs, or when no password callback was given.
  if (loading_ || !askPassword_) return QtFuture::makeReadyFuture();
  // A load started meanwhile (another account) drops this sign-out.
  const Latest::Ticket ticket = loads_.current();
  // done is finished on every path, including cancel and a stale ticket, so the caller's future
  // completes.
  auto done = promises::make<void>();
  whenSettled(askPassword_(deviceName(device)), this,
              [this, ticket, device, done](Settled<std::optional<QString>> asked) {
                if (!ticket.current()) return done->finish();
                // A failed dialog future counts as a cancel. An empty password also stops before
                // any request is sent.
                const std::optional<QString> password = asked.ok() ? *asked.value : std::nullopt;
                if (!password || password->isEmpty()) return done->finish();
                // Setting loading_ disables Refresh, Logout and Retry while the revoke request is
                // in flight.
                loading_ = true;
                errorText_.reset();
                Q_EMIT changed();
                whenSettled(api_.request(QStringLiteral("revoke_device"), {{"session_id", device.value("id", Json())},
                                                                           {"password", password->toStdString()}}),
                            this, [this, ticket, done](Settled<Json> reply) {
                              if (!ticket.current()) return done->finish();
                              try {
                                reply.get();
                                if (messageBar_) messageBar_(QStringLiteral("Device signed out successfully."));
                                // On success the list reloads from the first page, and done
                                // finishes only after that reload settles. load sets loading_
                                // again and clears it when its reply arrives.
                                whenSettled(load(), this, [done](Settled<void>) { done->finish(); });
                                return;
                              } catch (const AccountFailure& failure) {
                                errorText_ = failure.error();
                              } catch (...) {
                                // Any error other than an AccountFailure shows the generic "unable
                                // to complete" sentence.
                                errorText_ = QString::fromUtf8(account_sentences::kUnableToComplete);
                              }
                              // Whatever went wrong, the page is usable again.
                              loading_ = false;
                              Q_EMIT changed();
                              done->finish();
                            });
              });
  return done->future();
}

}  // namespace vantrel
