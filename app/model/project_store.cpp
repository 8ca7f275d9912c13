#include "app/model/project_store.h"

#include <QDir>
#include <QRegularExpression>

#include "app/core/clock.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/model/backgrounds.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace {

JsonFiles projectFiles(const QString& directory) {
  return {directory, "project.json", "project.pending.json", "project.backup.json"};
}

bool readsAsProject(const JsonFileContent& file) {
  if (file.state != JsonFileContent::State::Parsed) return false;
  try {
    Project::fromJson(file.value);
    return true;
  } catch (const ProjectFormatError&) {
  } catch (const ProjectTypeError&) {
  } catch (const Json::exception&) {
  }
  return false;
}

// A damaged primary may be newer than the backup the reader fell back to, so its bytes are kept
// under a name of their own before the rename replaces them; an earlier kept copy is never
// replaced, and the same bytes are not kept twice.
void keepDamaged(const QString& directory, const QByteArray& bytes) {
  QString path = directory + u'/' + QLatin1String(kDamagedProjectFile);
  const JsonFileContent earlier = readJsonFile(path);
  if (earlier.state != JsonFileContent::State::Missing) {
    if (earlier.bytes == bytes) return;
    path = directory + QStringLiteral("/project.damaged-") + Clock::timestamp() + QStringLiteral(".json");
  }
  writeFileSynced(path, bytes);
}

// Whether the current primary may become the backup. Text that does not read as a project,
// whatever the reason, skips the copy so the good backup stays, and is kept aside instead: a
// primary of the wrong shape must not block every later save. A primary that cannot be read
// ends the write.
PrimaryCheck primaryCheck(const QString& directory) {
  return [directory](const JsonFileContent& primary) {
    switch (primary.state) {
      case JsonFileContent::State::Missing:
        return BackupStep::Skip;
      case JsonFileContent::State::Unreadable:
        throw Failure(primary.error);
      case JsonFileContent::State::Malformed:
      case JsonFileContent::State::Parsed:
        break;
    }
    if (readsAsProject(primary)) return BackupStep::Copy;
    keepDamaged(directory, primary.bytes);
    return BackupStep::Skip;
  };
}

}  // namespace

bool isKeptCopy(const QString& fileName) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^project(\.damaged(-\d+)?|(\.backup|\.pending)?\.unreadable-\d+)\.json$|^favorites\.backup\.json$)"));
  return pattern.match(fileName).hasMatch();
}

ProjectStore::ProjectStore(QString directory)
    : directory_(std::move(directory)), queue_(SerialQueue::forKey(QDir::cleanPath(directory_) + "/project.json")) {}

ProjectStore::~ProjectStore() = default;

QString ProjectStore::primary() const { return projectFiles(directory_).primaryPath(); }
QString ProjectStore::backup() const { return projectFiles(directory_).backupPath(); }
QString ProjectStore::pending() const { return projectFiles(directory_).pendingPath(); }

ProjectStore::Opened ProjectStore::openFolder(const QString& directory) {
  Opened opened;
  const JsonReadResult read = readJsonWithFallback(projectFiles(directory), [&opened](const Json& value) {
    opened.project = Project::fromJson(value);
    return true;
  });
  if (read.source == JsonReadResult::Source::None) {
    opened.project.reset();
    if (read.damaged) throw ProjectFormatError(kUnrecoverableProject);
  }
  opened.primaryDamaged = read.source == JsonReadResult::Source::Backup && read.damaged;
  return opened;
}

std::optional<Project> ProjectStore::loadFolder(const QString& directory) { return openFolder(directory).project; }

void ProjectStore::writeFolder(const QString& directory, const QByteArray& text) {
  writeJsonFile(projectFiles(directory), text, primaryCheck(directory));
}

QFuture<void> ProjectStore::save(const Project& project) {
  // Written out on the queue too: a long project takes milliseconds to write as text.
  return queue_.enqueue([dir = directory_, copy = project] { writeFolder(dir, copy.toJsonText()); });
}

QFuture<std::optional<Project>> ProjectStore::load() const {
  return runInBackground([dir = directory_] { return loadFolder(dir); });
}

QFuture<ProjectStore::Opened> ProjectStore::open() const {
  return runInBackground([dir = directory_] { return openFolder(dir); });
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
