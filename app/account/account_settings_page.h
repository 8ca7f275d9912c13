#pragma once

#include <QWidget>

#include "app/account/account_api.h"
#include "app/account/remote_app_settings.h"
#include "app/ui/routes.h"

class QLabel;
class QPushButton;

namespace vantrel {

class MessageBar;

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

}  // namespace vantrel
