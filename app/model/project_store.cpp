#include "app/model/project_store.h"

#include <QDir>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/json_file.h"
#include "app/model/backgrounds.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace {

JsonFiles projectFiles(const QString& directory) {
  return {directory, "project.json", "project.pending.json", "project.backup.json"};
}

// Whether the current primary may become the backup. Text that does not read as a project,
// whatever the reason, only skips the copy: a primary of the wrong shape must not block every
// later save, and the good backup stays. A primary that cannot be read ends the write.
BackupStep primaryCheck(const JsonFileContent& primary) {
  switch (primary.state) {
    case JsonFileContent::State::Missing:
    case JsonFileContent::State::Malformed:
      return BackupStep::Skip;
    case JsonFileContent::State::Unreadable:
      throw Failure(primary.error);
    case JsonFileContent::State::Parsed:
      break;
  }
  try {
    Project::fromJson(primary.value);
    return BackupStep::Copy;
  } catch (const ProjectFormatError&) {
  } catch (const ProjectTypeError&) {
  } catch (const Json::exception&) {
  }
  return BackupStep::Skip;
}

}  // namespace

ProjectStore::ProjectStore(QString directory)
    : directory_(std::move(directory)), queue_(SerialQueue::forKey(QDir::cleanPath(directory_) + "/project.json")) {}

ProjectStore::~ProjectStore() = default;

QString ProjectStore::primary() const { return projectFiles(directory_).primaryPath(); }
QString ProjectStore::backup() const { return projectFiles(directory_).backupPath(); }
QString ProjectStore::pending() const { return projectFiles(directory_).pendingPath(); }

std::optional<Project> ProjectStore::loadFolder(const QString& directory) {
  std::optional<Project> project;
  const JsonReadResult read = readJsonWithFallback(projectFiles(directory), [&project](const Json& value) {
    project = Project::fromJson(value);
    return true;
  });
  if (read.source != JsonReadResult::Source::None) return project;
  if (read.damaged) throw ProjectFormatError(kUnrecoverableProject);
  return std::nullopt;
}

void ProjectStore::writeFolder(const QString& directory, const QByteArray& text) {
  writeJsonFile(projectFiles(directory), text, primaryCheck);
}

QFuture<void> ProjectStore::save(const Project& project) {
  // Written out on the queue too: a long project takes milliseconds to write as text.
  return queue_.enqueue([dir = directory_, copy = project] { writeFolder(dir, copy.toJsonText()); });
}

QFuture<std::optional<Project>> ProjectStore::load() const {
  return runInBackground([dir = directory_] { return loadFolder(dir); });
}

QFuture<Project> ProjectStore::startNew(int theme) {
  // Built here rather than on the worker: the new part's defaults come from the theme tables.
  Project fresh(Project::Args{.scenes = {Scene(Scene::Args{.theme = theme, .backgroundIndex = defaultThemeBackground(theme)})}});
  // Queued on this store, so it starts only after every earlier write has finished.
  return queue_.enqueue([dir = directory_, fresh = std::move(fresh)]() mutable {
    if (const auto current = loadFolder(dir)) {
      writeFolder(dir + "/saved_projects/" + Clock::timestamp(), current->toJsonText());
      fresh.favorites = current->favorites;
    }
    writeFolder(dir, fresh.toJsonText());
    return fresh;
  });
}

}  // namespace vantrel
