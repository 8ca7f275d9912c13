#include "app/model/theme_favorites.h"

#include <QPointer>
#include <QSet>

#include <climits>

#include "app/core/account_identity.h"
#include "app/core/failure.h"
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

QList<int> idsOf(const Json& json) {
  if (!json.is_array()) throw Failure("Favourite themes could not be read");
  QList<int> ids;
  QSet<int> seen;
  for (const Json& element : json) {
    if (!element.is_number_integer()) throw Failure("Favourite themes could not be read");
    // Read unsigned values as such: beyond the signed range they would wrap to small ids.
    const bool fits = element.is_number_unsigned() ? element.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                                                   : element.get<std::int64_t>() >= INT_MIN && element.get<std::int64_t>() <= INT_MAX;
    if (!fits) throw Failure("Favourite themes could not be read");
    const int id = element.get<int>();
    if (!seen.contains(id)) {
      seen.insert(id);
      ids.push_back(id);
    }
  }
  return ids;
}

// What the workspace's favourites are; a damaged file fails the read.
QList<int> loadFrom(const QString& workspace) {
  const JsonFileContent file = readJsonFile(workspace + "/favorites.json");
  if (file.state == JsonFileContent::State::Missing) {
    const std::optional<Project> project = ProjectStore::loadFolder(workspace);
    return project ? project->favorites : QList<int>{};
  }
  if (file.state != JsonFileContent::State::Parsed) throw Failure(file.error);
  return idsOf(file.value);
}

// The files a toggle writes. The backup only ever receives a damaged file: a toggle starts the set
// anew over it, and the user's old bytes stay there to be recovered by hand.
JsonFiles favouriteFiles(const QString& workspace) {
  return {workspace, "favorites.json", "favorites.json.tmp", "favorites.backup.json"};
}

// Set aside a damaged primary before it is replaced; keep a sound one out of the backup.
BackupStep keepDamaged(const JsonFileContent& primary) {
  if (primary.state == JsonFileContent::State::Unreadable) throw Failure(primary.error);
  if (primary.state == JsonFileContent::State::Parsed) {
    try {
      idsOf(primary.value);
      return BackupStep::Skip;
    } catch (const Failure&) {
    }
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
    const JsonFileContent file = readJsonFile(workspace + "/favorites.json");
    QList<int> ids;
    if (file.state == JsonFileContent::State::Missing) {
      ids = loadFrom(workspace);
    } else if (file.state == JsonFileContent::State::Parsed) {
      try {
        ids = idsOf(file.value);
      } catch (const Failure&) {
        // Damaged: the set starts empty, and keepDamaged sets the old file aside.
      }
    } else if (file.state == JsonFileContent::State::Unreadable) {
      throw Failure(file.error);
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
