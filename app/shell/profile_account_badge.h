#pragma once

#include <QWidget>

class QLabel;

namespace vantrel {

class AccountIdentity;

// The account's telephone line: a phone icon and the signed-in user's "mobile", or the fallback
// when nobody is signed in or the user has none; nothing at all when that text is empty. Follows
// every account change.
class ProfileAccountBadge : public QWidget {
  Q_OBJECT

 public:
  ProfileAccountBadge(const AccountIdentity* account, QString fallbackMobile, QWidget* parent = nullptr);

  QString shownText() const;
  // The page's own number changed (the profile page's mobile field as the user types).
  void setFallbackMobile(QString fallbackMobile);

 private:
  void follow();

  const AccountIdentity* account_;
  QString fallback_;
  QLabel* text_;
};

}  // namespace vantrel
