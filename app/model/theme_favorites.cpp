#include "app/model/theme_favorites.h"

#include <QPointer>
#include <QSet>

#include <climits>

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/paths.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace {

SerialQueue& toggleQueue() {
  static SerialQueue queue;  // its state outlives it while jobs run
  return queue;
}

QString workspaceOf(const QString& accountKey) { return accountWorkspace(paths::documents(), accountKey); }

QPointer<const AccountIdentity>& account() {
  static QPointer<const AccountIdentity> current;
  return current;
}

// The signed-in account now, read on the caller's thread.
QString currentAccountKey() { return ProfileStore::accountKey(account() ? account()->user() : std::nullopt); }

// Takes the ids of a favourites array as the parser meets them, so a file of millions of ids
// costs its bytes and the distinct ids rather than a document value per element.
class IdsReader final : public nlohmann::json_sax<Json> {
 public:
  QList<int> ids;

  bool start_array(std::size_t) override { return ++depth_ == 1; }
  bool end_array() override { return --depth_ == 0; }
  bool number_integer(number_integer_t value) override { return add(value >= INT_MIN && value <= INT_MAX, value); }
  // Unsigned values are compared as such: beyond the signed range they would wrap to small ids.
  bool number_unsigned(number_unsigned_t value) override { return add(value <= number_unsigned_t(INT_MAX), value); }
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  template <typename T>
  bool add(bool fits, T value) {
    if (depth_ != 1 || !fits) return false;
    const int id = int(value);
    if (!seen_.contains(id)) {
      seen_.insert(id);
      ids.push_back(id);
    }
    return true;
  }

  int depth_ = 0;
  QSet<int> seen_;
};

// The ids of a favourites file's text; fails on anything but an array of whole numbers that fit.
QList<int> idsOfText(const QByteArray& text) {
  IdsReader reader;
  if (!Json::sax_parse(text.constData(), text.constData() + text.size(), &reader)) throw Failure("Favourite themes could not be read");
  return std::move(reader.ids);
}

// What the workspace's favourites are; a damaged file fails the read.
QList<int> loadFrom(const QString& workspace) {
  const FileRead file = readFileBounded(workspace + "/favorites.json", kMaxJsonFileBytes);
  if (file.state == FileRead::State::Missing) {
    const std::optional<Project> project = ProjectStore::loadFolder(workspace);
    return project ? project->favorites : QList<int>{};
  }
  if (file.state == FileRead::State::Unreadable) throw Failure(file.error);
  return idsOfText(file.bytes);
}

// The files a toggle writes. The backup only ever receives a damaged file: a toggle starts the set
// anew over it, and the user's old bytes stay there to be recovered by hand.
JsonFiles favouriteFiles(const QString& workspace) {
  return {workspace, "favorites.json", "favorites.json.tmp", "favorites.backup.json"};
}

// Set aside a damaged primary before it is replaced; keep a sound one out of the backup.
BackupStep keepDamaged(const JsonFileContent& primary) {
  if (primary.state == JsonFileContent::State::Unreadable) throw Failure(primary.error);
  try {
    idsOfText(primary.bytes);
    return BackupStep::Skip;
  } catch (const Failure&) {
  }
  return BackupStep::Copy;
}

}  // namespace

void ThemeFavorites::setAccount(const AccountIdentity* identity) { account() = identity; }

QFuture<QList<int>> ThemeFavorites::load() {
  try {
    return loadFor(currentAccountKey());
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QList<int>>(std::current_exception());
  }
}

QFuture<QList<int>> ThemeFavorites::loadFor(const QString& accountKey) {
  return runInBackground([workspace = workspaceOf(accountKey)] { return loadFrom(workspace); });
}

QFuture<bool> ThemeFavorites::toggle(int theme) {
  try {
    return toggleFor(theme, currentAccountKey());
  } catch (...) {
    return QtFuture::makeExceptionalFuture<bool>(std::current_exception());
  }
}

QFuture<bool> ThemeFavorites::toggleFor(int theme, const QString& accountKey) {
  ChangeCounter* counter = &changes();  // made on the caller's thread, not the worker's
  return toggleQueue().enqueue([workspace = workspaceOf(accountKey), theme, counter] {
    const FileRead file = readFileBounded(workspace + "/favorites.json", kMaxJsonFileBytes);
    if (file.state == FileRead::State::Unreadable) throw Failure(file.error);
    QList<int> ids;
    if (file.state == FileRead::State::Missing) {
      ids = loadFrom(workspace);
    } else {
      try {
        ids = idsOfText(file.bytes);
      } catch (const Failure&) {
        // Damaged: the set starts empty, and keepDamaged sets the old file aside.
      }
    }
    const bool added = !ids.removeOne(theme);
    if (added) ids.push_back(theme);
    Json array = Json::array();
    for (int id : ids) array.push_back(id);
    writeJsonFile(favouriteFiles(workspace), array.dump(), keepDamaged);
    counter->increase();
    return added;
  });
}

ChangeCounter& ThemeFavorites::changes() {
  static auto* counter = new ChangeCounter;
  return *counter;
}

}  // namespace vantrel
