#pragma once

#include <QWidget>

#include "app/account/channel_verification_state.h"
#include "app/ui/routes.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantrel {

class MessageBar;

// The review state of the account's channel, and a form to submit its registration details.
class ChannelVerificationPage : public QWidget {
  Q_OBJECT

 public:
  // The file-open dialog for one pdf, jpg, jpeg or png document; empty when cancelled.
  using ChooseDocument = std::function<QFuture<QString>(QWidget* parent)>;
  static ChooseDocument systemDocumentDialog();

  ChannelVerificationPage(AccountApi& api, Routes routes, MessageBar& messages, ChooseDocument chooseDocument,
                          QWidget* parent = nullptr);

  ChannelVerificationState& state() { return *state_; }

 private:
  void refresh();
  void signIn();

  Routes routes_;
  ChannelVerificationState* state_;
  QToolButton* refresh_;
  QWidget* signedOut_;
  QWidget* signedIn_;
  QLabel* badge_;
  QLabel* heading_;
  QLabel* note_;
  QPushButton* upload_;
  QLabel* previous_;
  QLineEdit* name_;
  QLineEdit* year_;
  QLineEdit* number_;
  QPushButton* submit_;
  QProgressBar* busy_;
  QLabel* error_;
};

}  // namespace vantrel
