/*
 * Declares the logged-in devices page. It owns a LoginDevicesState, rebuilds its card list
 * whenever that state changes, and supplies the password dialog the state asks for before signing
 * a device out.
 */
#pragma once

#include "app/account/login_devices_state.h"
#include "app/ui/routes.h"

#include <QFuture>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class MessageBar;

class LoginDevicesPage : public QWidget {
  Q_OBJECT

 public:
  LoginDevicesPage(AccountApi& api, Routes routes, MessageBar& messages, QWidget* parent = nullptr);
  LoginDevicesState& state() { return *state_; }

 private:
  void refresh();
  QFuture<std::optional<QString>> askPassword(const QString& deviceName);

  Routes routes_;
  LoginDevicesState* state_;
  QWidget* signedOut_;
  QWidget* signedIn_;
  QVBoxLayout* list_;
  QToolButton* refresh_;
};

}  // namespace vantrel
