#pragma once

#include <QString>

namespace vantrel::deployment {

// Addresses that differ between deployments: a build default, overridden by the environment
// variable of the same name.
QString serverUrl();        // VANTREL_SERVER_URL
QString supportChatUrl();   // VANTREL_SUPPORT_CHAT_URL

}  // namespace vantrel::deployment
