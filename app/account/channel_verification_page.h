#pragma once

#include <QWidget>

#include "app/account/channel_verification_state.h"
#include "app/core/settled.h"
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

// One row with the channel's verification state; a click opens the verification page and asks
// again when it closes.
class ChannelVerificationTile : public QWidget {
  Q_OBJECT

 public:
  ChannelVerificationTile(std::function<QFuture<Json>()> channelStatus, std::function<QFuture<void>()> openPage,
                          QWidget* parent = nullptr);

  const channelrules::TileText& text() const { return text_; }
  // True while a status request runs.
  bool checking() const { return checking_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void request();
  void show(const std::optional<Json>& answer, bool failed);
  void open();

  std::function<QFuture<Json>()> channelStatus_;
  std::function<QFuture<void>()> openPage_;
  channelrules::TileText text_;
  bool checking_ = false;
  Latest requests_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* subtitle_;
};

}  // namespace vantrel
