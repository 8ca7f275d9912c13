#pragma once

#include "app/account/profile_state.h"
#include "app/render/image_crop_page.h"
#include "app/ui/routes.h"

#include <QHash>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class MessageBar;

// "My profile": the creator profile of the signed-in account, or of the guest.
class ProfilePage : public QWidget {
  Q_OBJECT

 public:
  // Pictures are chosen with `openImage` and cropped on the crop page.
  ProfilePage(const AccountIdentity& account, Routes routes, MessageBar& messages, OpenImageDialog openImage,
              QWidget* parent = nullptr);

  ProfilePageState& state() { return *state_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct ImageCard;
  QWidget* buildForm();
  QWidget* section(const QString& title, const QString& icon, const QString& description = {});
  ImageCard* imageCard(const QString& key, const QString& title, const QString& placeholderIcon);
  void refresh();
  void copyFields();
  void showImage(ImageCard* card);

  Routes routes_;
  ProfilePageState* state_;
  QStackedWidget* body_;
  QWidget* loading_;
  QWidget* errorView_;
  QLabel* errorText_;
  QWidget* form_;
  QLabel* headerName_;
  QPushButton* loginButton_;
  Routes::Piece badge_;  // the account's telephone line, given the mobile field's text
  QLabel* statusIcon_;
  QLabel* statusText_;
  QHash<QString, QLineEdit*> lines_;
  QHash<QString, QPlainTextEdit*> multiLines_;
  QLabel* mobileError_;
  QHash<QString, QCheckBox*> switches_;
  QList<ImageCard*> cards_;
  QBoxLayout* cardsLayout_;
  QProgressBar* busyBar_;
  QPushButton* saveButton_;
  QWidget* saveAction_;
};

}  // namespace vantrel
