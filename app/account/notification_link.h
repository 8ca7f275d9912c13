#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vantrel {

// The first link in an announcement's text that may be opened in the browser: https in any letter
// case, with a host and without user information. Punctuation that ends the sentence around it,
// and a closing parenthesis the link did not open, are not part of it.
std::optional<QUrl> notificationLink(const QString& text);

}  // namespace vantrel
