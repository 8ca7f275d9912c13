#pragma once

#include "app/account/account_api.h"
#include "app/ui/routes.h"

#include <QFuture>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class LifecycleWatcher;
class MessageBar;
class NotificationsState;
class VantrelPush;

// The bell of the home screen's app bar: the unread count as a badge ("99+" from 100, none at 0);
// a press opens the inbox and the count is asked again once it closes.
class NotificationBell : public QToolButton {
  Q_OBJECT

 public:
  NotificationBell(VantrelPush& push, std::function<QFuture<void>()> openInbox, QWidget* parent = nullptr);

  // The badge's text; empty when there is none.
  static QString badgeText(int count);
  static QString toolTipFor(int count);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showCount();
  void refresh();

  VantrelPush& push_;
  std::function<QFuture<void>()> openInbox_;
  LifecycleWatcher* lifecycle_;
  bool shown_ = false;
};

// The announcement inbox: the account's switch, the announcements page by page, opening one
// (with its link) and marking all as read.
class NotificationsPage : public QWidget {
  Q_OBJECT

 public:
  // Opens an https link in the browser; fails when that is not possible.
  using OpenLink = std::function<QFuture<void>(const QString& url)>;

  NotificationsPage(VantrelPush& push, Routes routes, MessageBar& messages, OpenLink openLink,
                    std::optional<Json> initialItem = std::nullopt, QWidget* parent = nullptr);
  NotificationsState& state() { return *state_; }

 private:
  void refresh();
  void rebuildCards();
  QFuture<void> showAnnouncement(const Json& item, const std::optional<QUrl>& link);

  Routes routes_;
  NotificationsState* state_;
  QToolButton* markAll_;
  QToolButton* refresh_;
  QWidget* signedOut_;
  QWidget* signedIn_;
  QWidget* switch_;
  QProgressBar* busy_;
  QLabel* error_;
  QLabel* empty_;
  QVBoxLayout* cards_;
  QPushButton* older_;
  std::vector<Json> shownItems_;
};

}  // namespace vantrel
