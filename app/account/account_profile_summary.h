#pragma once

#include <QFuture>
#include <QWidget>

#include "app/account/account_api.h"
#include "app/core/settled.h"
#include "app/model/profile_store.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace vantrel {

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
