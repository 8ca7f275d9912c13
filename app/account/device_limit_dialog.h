#pragma once

#include "app/account/account_api.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vantrel {

// Asked when a sign-in meets the limit of three signed-in devices: the user picks a device to sign
// out and the sign-in is sent again replacing it. Accepted once signed in. Clicking outside does
// not close it; only Cancel does.
class DeviceLimitDialog : public QDialog {
  Q_OBJECT

 public:
  DeviceLimitDialog(AccountApi& api, std::vector<Json> devices, QString mobile, QString password,
                    QWidget* parent = nullptr);

  // The title a device card shows.
  static QString deviceTitle(const Json& device);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showDevices();
  void confirm();
  void refresh();

  AccountApi& api_;
  std::vector<Json> devices_;
  QString mobile_;
  QString password_;
  std::optional<std::string> selected_;
  bool busy_ = false;
  QLabel* olderNote_;
  QScrollArea* devicesArea_;
  QVBoxLayout* cards_;
  QButtonGroup* group_;
  QLabel* error_;
  QPushButton* cancel_;
  QPushButton* confirm_;
};

}  // namespace vantrel
