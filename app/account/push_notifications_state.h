#pragma once

#include "app/account/account_api.h"
#include "app/core/settled.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

class VantrelPush;

// The inbox page's data: announcements page by page, opening one (read mark, its link), marking
// all as read and the account's announcement switch. Replies for a page that went, or for an
// account that is no longer signed in, change nothing.
class NotificationsState : public QObject {
  Q_OBJECT

 public:
  struct Services {
    // Shows an announcement with its link (none: no link button); completes when it closes.
    std::function<QFuture<void>(const Json& item, const std::optional<QUrl>& link)> showAnnouncement;
    // Opens an https link in the browser; fails when that is not possible.
    std::function<QFuture<void>(const QString& url)> openLink;
    std::function<void(const QString& text)> message;
  };

  NotificationsState(VantrelPush& push, std::optional<Json> initialItem, Services services, QObject* parent = nullptr);

  const std::vector<Json>& items() const { return items_; }
  bool loading() const { return loading_; }
  bool enabled() const { return enabled_; }
  bool hasMore() const { return hasMore_; }
  const std::optional<QString>& errorText() const { return errorText_; }
  bool signedIn() const;

  // The first page, or with `next` the page after the last announcement shown. Dropped while
  // another load, mark-all-read or switch change runs.
  QFuture<void> load(bool next = false);
  QFuture<void> showNotification(const Json& item);
  QFuture<void> markAllRead();
  // The switch: its value changes only once the account's preference changed.
  QFuture<void> preference(bool value);
  QFuture<void> openLink(const QUrl& link);
  // Back in the foreground: the poller looks for news; the list stays.
  void resumed();

  // The dialog's link button: "button_label" unless blank, else "Visit link".
  static QString linkLabel(const Json& item);
  // The dialog's title: "title", or "Vantrel" when it has none.
  static QString title(const Json& item);

 Q_SIGNALS:
  void changed();

 private:
  void accountChanged();
  std::optional<Json> userId() const;

  VantrelPush& push_;
  AccountApi& api_;
  std::optional<Json> initialItem_;
  Services services_;
  std::vector<Json> items_;
  bool loading_ = false;
  bool enabled_ = false;
  bool hasMore_ = false;
  std::optional<QString> errorText_;
  bool initialShown_ = false;
  // Raised on every account change; a reply of an older one is dropped.
  // Answers for an account no longer signed in are dropped.
  Latest account_;
};

}  // namespace vantrel
