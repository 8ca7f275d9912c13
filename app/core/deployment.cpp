/*
 * Resolves deployment addresses from environment variables, falling back to defaults compiled into
 * the build.
 */
#include "app/core/deployment.h"

namespace vantrel::deployment {
namespace {

// An empty variable counts as unset, so VANTREL_SERVER_URL set to "" still yields the build
// default.
QString setting(const char* name, const char* fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

}  // namespace

QString serverUrl() { return setting("VANTREL_SERVER_URL", VANTREL_SERVER_URL_DEFAULT); }

QString supportChatUrl() { return setting("VANTREL_SUPPORT_CHAT_URL", VANTREL_SUPPORT_CHAT_URL_DEFAULT); }

QString supportEmail() { return setting("VANTREL_SUPPORT_EMAIL", VANTREL_SUPPORT_EMAIL_DEFAULT); }

QString supportPhone() { return setting("VANTREL_SUPPORT_PHONE", VANTREL_SUPPORT_PHONE_DEFAULT); }

}  // namespace vantrel::deployment
