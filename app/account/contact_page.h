#pragma once

#include <QFuture>
#include <QWidget>

#include <functional>

#include "app/account/remote_app_settings.h"

namespace vantrel {

class MessageBar;

// "Contact us": the maker, the support e-mail and phone number with copy buttons, and a chat.
class VantrelContactPage : public QWidget {
  Q_OBJECT

 public:
  VantrelContactPage(MessageBar& messages, RemoteAppSettings::OpenSupport openSupport,
                     std::function<QFuture<void>()> openHelp, QWidget* parent = nullptr);
};

}  // namespace vantrel
