#pragma once

#include "app/account/account_state.h"
#include "app/account/remote_app_settings.h"
#include "app/ui/routes.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vantrel {

class AppBar;
class MessageBar;

// Signing in, creating an account, and, once signed in, the account overview with "Sign out".
// With popOnSignIn it closes itself with true after a sign-in.
class AccountPage : public QWidget {
  Q_OBJECT

 public:
  // `openSupport` opens a chat with the support number shown on the "Forgot password" page.
  AccountPage(AccountApi& api, Routes routes, MessageBar& messages, bool popOnSignIn,
              RemoteAppSettings::OpenSupport openSupport = {}, QWidget* parent = nullptr);

  AccountPageState& state() { return *state_; }

  // Where the account hub's summary and the channel tile go in the signed-in view.
  QWidget* summarySlot() const { return summarySlot_; }
  QWidget* channelSlot() const { return channelSlot_; }

 private:
  QWidget* buildSignedOut();
  QWidget* buildSignedIn();
  void refresh();
  // The summary and the channel tile of the signed-in account, made anew for another account.
  void fillSlots();
  void showPolicy(const char* key);
  void openHelp();
  QFuture<bool> runDeviceLimit(std::vector<Json> devices, QString mobile, QString password);

  Routes routes_;
  MessageBar& messages_;
  RemoteAppSettings::OpenSupport openSupport_;
  AccountPageState* state_;
  AppBar* bar_;
  QWidget* signedOut_;
  QWidget* signedIn_;
  QWidget* summarySlot_;
  QWidget* channelSlot_;
  std::optional<QString> slotsKey_;
  QLabel* headerTitle_;
  QWidget* nameRow_;
  QLineEdit* name_;
  QLineEdit* mobile_;
  QLineEdit* password_;
  QLabel* nameError_;
  QLabel* mobileError_;
  QLabel* passwordError_;
  QLabel* passwordHint_;
  QWidget* termsBox_;
  QCheckBox* terms_;
  QProgressBar* policiesProgress_;
  QPushButton* retryPolicies_;
  QPushButton* submit_;
  QPushButton* createAccount_;
  QPushButton* forgot_;
  QPushButton* backToSignIn_;
  QPushButton* guest_;
  QLabel* message_;
  QPushButton* signOut_;
  QLabel* signedInMessage_;
};

}  // namespace vantrel
