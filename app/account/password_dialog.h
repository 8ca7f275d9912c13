#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class QWidget;

namespace vantrel {

// What a password dialog asks.
struct PasswordQuestion {
  QString title;
  QString text;
  QString confirm;                 // the filled button
  bool confirmNeedsText = false;   // the button stays disabled while the field is empty
};

// Asks for the account password in a dialog over `parent`, without a nested event loop: the typed
// text, or none when cancelled or dismissed.
QFuture<std::optional<QString>> askAccountPassword(QWidget* parent, const PasswordQuestion& question);

}  // namespace vantrel
