#include "app/model/profile_store.h"

#include "app/core/json_file.h"
#include "app/core/serial_queue.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>

#include <memory>
#include <mutex>

namespace vantrel {

namespace {

constexpr qsizetype kMaxFolderName = 255;

// A value as text: strings as they are, nothing as empty, anything else in its JSON form.
QString asText(const AccountUser& user, const char* key) {
  if (!user.is_object()) return QString();
  auto it = user.find(key);
  if (it == user.end() || it->is_null()) return QString();
  if (it->is_string()) return QString::fromStdString(it->get_ref<const std::string&>());
  return QString::fromStdString(it->dump(-1, ' ', false, AccountUser::error_handler_t::replace));
}

// A present but empty "mobile" is kept; only a missing one (or null) falls back to "email".
QString identityText(const AccountUser& user) {
  if (!user.is_object()) return QString();
  auto it = user.find("mobile");
  return asText(user, it == user.end() || it->is_null() ? "email" : "mobile");
}

JsonFiles filesIn(const QString& folder) {
  return {folder, QStringLiteral("profile.json"), QStringLiteral("profile.pending.json"),
          QStringLiteral("profile.backup.json")};
}

bool isProfile(const Json& json) {
  if (!json.is_object()) return false;
  for (const auto& [key, value] : json.items())
    if (!value.is_string()) return false;
  return true;
}

// Each folder's loads and saves run one after another, for the whole process.
SerialQueue& queueOf(const QString& folder) {
  static std::mutex mutex;
  static QHash<QString, std::shared_ptr<SerialQueue>> queues;
  std::lock_guard lock(mutex);
  std::shared_ptr<SerialQueue>& queue = queues[QDir(folder).absolutePath()];
  if (!queue) queue = std::make_shared<SerialQueue>();
  return *queue;
}

}  // namespace

ProfileStore::ProfileStore(QString folder, Profile defaults)
    : folder_(std::move(folder)), defaults_(std::move(defaults)) {}

QString ProfileStore::accountKey(const std::optional<AccountUser>& user) {
  if (!user) return QStringLiteral("guest");
  const QString identity = identityText(*user).trimmed().toLower();
  if (identity.isEmpty()) throw ProfileFormatError(QStringLiteral("Account identity missing"));
  const QByteArray bytes = identity.toUtf8();
  const QByteArray key = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  // The key names folders, and no file system takes a name over 255 bytes. A long identity is
  // keyed by its digest instead; the "." never occurs in a short key, so the two cannot meet.
  if (key.size() <= kMaxFolderName) return QString::fromLatin1(key);
  return QStringLiteral("sha256.") +
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

ProfileStore ProfileStore::forAccount(const QString& documents, const std::optional<AccountUser>& user) {
  const QString key = accountKey(user);
  if (!user) return ProfileStore(documents + QStringLiteral("/vantrel/profile"), {});
  return ProfileStore(documents + QStringLiteral("/vantrel/account_profiles/") + key,
                      {{QStringLiteral("fullName"), asText(*user, "name")},
                       {QStringLiteral("mobile"), asText(*user, "mobile")}});
}

QFuture<Profile> ProfileStore::load() const {
  return queueOf(folder_).enqueue([folder = folder_, defaults = defaults_] {
    const JsonReadResult read = readJsonWithFallback(filesIn(folder), isProfile);
    if (read.source == JsonReadResult::Source::None) {
      if (read.damaged) throw ProfileFormatError(QStringLiteral("Could not restore profile"));
      return defaults;
    }
    Profile profile = defaults;
    for (const auto& [key, value] : read.value.items())
      profile.set(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    return profile;
  });
}

QFuture<void> ProfileStore::save(const Profile& profile) const {
  Json json = Json::object();
  for (const auto& [key, value] : profile) json[key.toStdString()] = value.toStdString();
  ChangeCounter* counter = &changes();
  return queueOf(folder_).enqueue([folder = folder_, text = QByteArray::fromStdString(json.dump()), counter] {
    // A damaged profile is not worth a backup and must not stop the save; a file that cannot be
    // read at all stops it, so nothing readable is replaced blindly.
    writeJsonFile(filesIn(folder), text, [](const JsonFileContent& primary) {
      switch (primary.state) {
        case JsonFileContent::State::Missing:
        case JsonFileContent::State::Malformed: return BackupStep::Skip;
        case JsonFileContent::State::Unreadable: throw Failure(primary.error);
        case JsonFileContent::State::Parsed: return isProfile(primary.value) ? BackupStep::Copy : BackupStep::Skip;
      }
      return BackupStep::Skip;
    });
    counter->increase();
  });
}

ChangeCounter& ProfileStore::changes() {
  static auto* counter = new ChangeCounter;  // lives for the whole process
  return *counter;
}

}  // namespace vantrel
