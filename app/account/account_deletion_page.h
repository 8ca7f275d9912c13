#pragma once

#include <QFuture>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/account/account_deletion_state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class MessageBar;

// "Delete account": the form, then the confirmation once the server deleted the account.
class AccountDeletionPage : public QWidget {
  Q_OBJECT

 public:
  // After the signed-in account is deleted the pages close; `messages` then carries the
  // confirmation.
  AccountDeletionPage(AccountApi& api, MessageBar& messages, QWidget* parent = nullptr);

  AccountDeletionState& state() { return *state_; }

 private:
  void refresh();
  QFuture<bool> confirm(const QString& mobile);

  AccountDeletionState* state_;
  QStackedWidget* views_;
  QWidget* form_;
  QWidget* done_;
  QLineEdit* mobile_;
  QLineEdit* password_;
  QLabel* mobileError_;
  QLabel* passwordError_;
  QLabel* error_;
  QPushButton* delete_;
};

}  // namespace vantrel
