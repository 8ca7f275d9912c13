#pragma once

#include "app/account/account_api.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <functional>
#include <optional>

class QTimer;

namespace vantrel {

// Reading an announcement as the server sends it (a JSON object the program never changes).
namespace announcement {

// The text form of a value sent back to the server: "12" for 12 and for "12"; empty for null.
QString textForm(const Json& value);
// The item's "id" as a whole number; 0 when it has none or it does not read as one.
std::int64_t wholeId(const Json& item);
bool hasId(const Json& item);
bool isUnread(const Json& item);
// "created_at" in local time ("Mon, Jan 5 · 3:07 PM"); empty when it does not read.
QString dateText(const Json& item);

}  // namespace announcement

// The process's announcement poller. It asks the server for the inbox every 60 s, on every
// change of the account and when the program comes back to the foreground; it keeps the unread
// count the bell shows, and announces a newer announcement with a message bar whose "View" opens
// the inbox.
//
// One "push_inbox" per round feeds both the count and the newest id. Rounds run one at a time in
// the order asked; a failed round is silent and never stops the next.
class VantrelPush : public QObject {
  Q_OBJECT

 public:
  // What the root attaches once its page stack and message bar exist.
  struct Services {
    // A message bar with an action that stays until the user dismisses it or uses the action.
    std::function<void(const QString& text, const QString& action, std::function<void()> onAction)> showBar;
    // Pushes the inbox page, which opens `item` once it has loaded.
    std::function<void(std::optional<Json> item)> pushInbox;
  };

  explicit VantrelPush(AccountApi& api, QObject* parent = nullptr);
  // The root's poller, on the account service's instance. Only the root calls it.
  static VantrelPush& instance();

  AccountApi& api() const { return api_; }
  int unread() const { return unread_; }
  bool initialized() const { return initialized_; }

  void attach(Services services);
  // Starts polling: now, every 60 s whatever the program's state, on account changes and on
  // returning to the foreground. Once.
  void initialize();

  // Resets the count at once when the user changed, then polls (after the polls already asked).
  // Completes when that poll is over; never fails.
  QFuture<void> sync();
  // Asks for the unread count alone; never fails.
  QFuture<void> refreshUnread();
  // The inbox, opening `item` once loaded; waits for the root when it is not attached yet.
  void openInbox(std::optional<Json> item = std::nullopt);
  // Switches announcements on or off for the account, then polls once; fails with the
  // AccountFailure of either step.
  QFuture<void> setEnabled(bool enabled);
  // The program came back to the foreground (the handler of the application's state).
  void resumed();

 Q_SIGNALS:
  void unreadChanged(int unread);

 private:
  // The signed-in user's "id" (null when the user has none); none when signed out. A new user
  // starts from a count of 0.
  std::optional<Json> noteUser();
  void setUnread(int count);
  void pump();
  // One round: asks "push_inbox", takes the count and announces a newer id.
  QFuture<void> poll();

  AccountApi& api_;
  Services services_;
  int unread_ = 0;
  std::optional<Json> lastUserId_;
  bool initialized_ = false;
  std::deque<std::shared_ptr<QPromise<void>>> queued_;
  bool polling_ = false;
  QHash<QString, std::int64_t> lastMaxIds_;
  QTimer* timer_ = nullptr;
};

}  // namespace vantrel
