#pragma once

#include "app/account/account_api.h"
#include "app/core/settled.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The account's signed-in devices, page by page, and signing one out with the password.
class LoginDevicesState : public QObject {
  Q_OBJECT

 public:
  // Asks for the password to sign `deviceName` out; none when cancelled.
  using AskPassword = std::function<QFuture<std::optional<QString>>(const QString& deviceName)>;

  LoginDevicesState(AccountApi& api, AskPassword askPassword, std::function<void(QString)> messageBar,
                    QObject* parent = nullptr);

  AccountApi& api() const { return api_; }
  const std::vector<Json>& devices() const { return devices_; }
  const std::optional<std::string>& nextCursor() const { return nextCursor_; }
  const std::optional<QString>& errorText() const { return errorText_; }
  bool loading() const { return loading_; }
  bool signedIn() const { return api_.user().has_value(); }

  QFuture<void> load(bool more = false);
  QFuture<void> signOutDevice(const Json& device);
  void resumed();

  // The name a device shows.
  static QString deviceName(const Json& device);

 Q_SIGNALS:
  void changed();

 private:
  std::optional<QString> account() const;
  void accountChanged();

  AccountApi& api_;
  AskPassword askPassword_;
  std::function<void(QString)> messageBar_;
  std::vector<Json> devices_;
  std::optional<std::string> nextCursor_;
  std::optional<QString> errorText_;
  std::optional<QString> lastAccount_;
  bool loading_ = false;
  Latest loads_;
};

}  // namespace vantrel
