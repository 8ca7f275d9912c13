#include "app/model/saved_projects.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "app/model/project_store.h"
#include "app/core/clock.h"
#include "app/model/background_task.h"

namespace vantrel {

QFuture<QList<DraftEntry>> listDrafts(const QString& workspace) {
  return runInBackground([workspace] {
    QStringList candidates{workspace};
    // A link to a folder counts as a folder here; deletion checks links itself. Hidden names count too.
    for (const QFileInfo& info : QDir(workspace + "/saved_projects").entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort))
      candidates.push_back(info.filePath());
    QList<DraftEntry> entries;
    for (const QString& folder : candidates) {
      std::optional<Project> project = ProjectStore::loadFolder(folder);
      if (!project) continue;
      const QFileInfo primary(folder + "/project.json");
      const QFileInfo file = primary.exists() ? primary : QFileInfo(folder + "/project.backup.json");
      entries.push_back({folder == workspace, file.lastModified(), folder, std::move(*project)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const DraftEntry& a, const DraftEntry& b) {
      if (a.current != b.current) return a.current;
      return a.modified > b.modified;
    });
    return entries;
  });
}

QFuture<void> renameDraft(const QString& folder, Project project, const QString& name) {
  project.name = name;
  return runInBackground([folder, text = project.toJsonText()] { ProjectStore::writeFolder(folder, text); });
}

QFuture<QString> duplicateDraft(const QString& workspace, const Project& project) {
  Project copy = Project::fromJson(project.toJson());
  copy.name = project.name + " copy";
  return runInBackground([workspace, text = copy.toJsonText()] {
    const QString folder = workspace + "/saved_projects/copy-" + Clock::timestamp();
    ProjectStore::writeFolder(folder, text);
    return folder;
  });
}

}  // namespace vantrel
