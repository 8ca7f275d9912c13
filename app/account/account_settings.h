#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "app/account/account_api.h"
#include "app/account/remote_app_settings.h"
#include "app/model/profile_store.h"
#include "app/ui/routes.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class MessageBar;

// The issue report template the help page copies, in this platform's words.
QString issueReportTemplate();

// "Account & settings": the account state with one button to the sign-in page, then rows that
// open the other account, help and storage pages.
class AccountSettingsPage : public QWidget {
  Q_OBJECT

 public:
  AccountSettingsPage(AccountApi& api, Routes routes, MessageBar& messages, RemoteAppSettings::OpenSupport openSupport,
                      QWidget* parent = nullptr);

 private:
  void refresh();
  QWidget* rows(const std::vector<std::tuple<QString, QString, QString, std::function<void()>>>& entries);

  AccountApi& api_;
  Routes routes_;
  MessageBar& messages_;
  RemoteAppSettings::OpenSupport openSupport_;
  QLabel* heading_;
  QLabel* detail_;
  QPushButton* account_;
};

// "Help & support": the support card, the tutorials and the issue report template.
class VantrelHelpPage : public QWidget {
  Q_OBJECT

 public:
  // `supportCard` and `tutorials` are pieces built by their owners (either may be null).
  VantrelHelpPage(QWidget* supportCard, QWidget* tutorials, MessageBar& messages, QWidget* parent = nullptr);
};

// "About Vantrel". The kind is kept; every kind shows the same text.
class VantrelServicePage : public QWidget {
  Q_OBJECT

 public:
  explicit VantrelServicePage(QString kind, QWidget* parent = nullptr);
  const QString& kind() const { return kind_; }

 private:
  QString kind_;
};

// "Contact us": the maker, the support e-mail and phone number with copy buttons, and a chat.
class VantrelContactPage : public QWidget {
  Q_OBJECT

 public:
  VantrelContactPage(MessageBar& messages, RemoteAppSettings::OpenSupport openSupport,
                     std::function<QFuture<void>()> openHelp, QWidget* parent = nullptr);
};

// The card at the top of the signed-in account page: the account, the creator profile stored on
// this device for it, and "Edit profile".
class AccountProfileSummary : public QWidget {
  Q_OBJECT

 public:
  AccountProfileSummary(AccountUser user, std::function<QFuture<void>()> editProfile, QWidget* parent = nullptr);

  const AccountUser& user() const { return user_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  // The loaded profile (empty before the first load succeeds).
  const Profile& profile() const { return profile_; }
  // Which picture the header shows: "logo", "reporter" or "icon".
  const QString& picture() const { return pictureKind_; }

  QFuture<void> load();
  QFuture<void> edit();

  // A value as the card shows it: "Not added" when missing or blank.
  static QString shown(const Profile& profile, const QString& key);

 private:
  void refresh();

  AccountUser user_;
  std::function<QFuture<void>()> editProfile_;
  Profile profile_;
  bool loading_ = false;
  bool failed_ = false;
  QString pictureKind_ = QStringLiteral("icon");
  Latest loads_;
  QLabel* picture_;
  QProgressBar* progress_;
  QWidget* failure_;
  QWidget* details_;
  QVBoxLayout* detailRows_;
  QVBoxLayout* socialRows_;
};

}  // namespace vantrel
