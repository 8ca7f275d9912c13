#include "app/model/profile_store.h"

#include <QByteArray>

namespace vantrel {

namespace {

// A present but empty "mobile" is kept; only a missing one (or null) falls back to "email".
QString identityText(const AccountUser& user) {
  if (!user.is_object()) return QString();
  auto it = user.find("mobile");
  if (it == user.end() || it->is_null()) it = user.find("email");
  if (it == user.end() || it->is_null()) return QString();
  if (it->is_string()) return QString::fromStdString(it->get_ref<const std::string&>());
  return QString::fromStdString(it->dump(-1, ' ', false, AccountUser::error_handler_t::replace));
}

}  // namespace

QString ProfileStore::accountKey(const std::optional<AccountUser>& user) {
  if (!user) return QStringLiteral("guest");
  const QString identity = identityText(*user).trimmed().toLower();
  if (identity.isEmpty()) throw ProfileFormatError(QStringLiteral("Account identity missing"));
  return QString::fromLatin1(
      identity.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace vantrel
