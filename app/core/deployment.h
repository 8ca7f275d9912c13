#pragma once

#include <QString>

namespace vantrel::deployment {

// Addresses that differ between deployments: a build default, overridden by the environment
// variable of the same name.
QString serverUrl();        // VANTREL_SERVER_URL
QString supportChatUrl();   // VANTREL_SUPPORT_CHAT_URL
QString supportEmail();     // VANTREL_SUPPORT_EMAIL
QString supportPhone();     // VANTREL_SUPPORT_PHONE, in its display form ("+91 98765 43210")

}  // namespace vantrel::deployment
