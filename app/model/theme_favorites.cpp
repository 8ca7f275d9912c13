#include "app/model/theme_favorites.h"

#include <climits>

#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/core/paths.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/model/provisional.h"

namespace vantrel {

namespace {

SerialQueue& toggleQueue() {
  // Lives for the process: a toggle still queued at exit must not meet a destroyed queue.
  static auto* queue = new SerialQueue;
  return *queue;
}

QString workspaceNow() { return accountWorkspace(paths::documents(), currentAccountKey()); }

// A malformed file fails every load and toggle of the account; it is not repaired.
QList<int> loadFrom(const QString& workspace) {
  const JsonFileContent file = readJsonFile(workspace + "/favorites.json");
  if (file.state == JsonFileContent::State::Missing) {
    const std::optional<Project> project = ProjectStore::loadFolder(workspace);
    return project ? project->favorites : QList<int>{};
  }
  if (file.state != JsonFileContent::State::Parsed) throw Failure(file.error);
  const Json& json = file.value;
  if (!json.is_array()) throw Failure("Favourite themes could not be read");
  QList<int> ids;
  for (const Json& element : json) {
    if (!element.is_number_integer()) throw Failure("Favourite themes could not be read");
    const auto id = element.get<std::int64_t>();
    if (id < INT_MIN || id > INT_MAX) throw Failure("Favourite themes could not be read");
    if (!ids.contains(int(id))) ids.push_back(int(id));
  }
  return ids;
}

}  // namespace

QFuture<QList<int>> ThemeFavorites::load() {
  return runAsync([workspace = workspaceNow()] { return loadFrom(workspace); });
}

QFuture<void> ThemeFavorites::toggle(int theme) {
  ChangeCounter* counter = &changes();  // made on the caller's thread, not the worker's
  return toggleQueue().enqueue([workspace = workspaceNow(), theme, counter] {
    QList<int> ids = loadFrom(workspace);
    if (!ids.removeOne(theme)) ids.push_back(theme);
    Json array = Json::array();
    for (int id : ids) array.push_back(id);
    writeJsonFile({workspace, "favorites.json", "favorites.json.tmp", {}}, array.dump());
    counter->increase();
  });
}

ChangeCounter& ThemeFavorites::changes() {
  static auto* counter = new ChangeCounter;
  return *counter;
}

}  // namespace vantrel
