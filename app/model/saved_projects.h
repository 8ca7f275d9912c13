#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include "app/model/project.h"

namespace vantrel {

// One draft of an account workspace: the workspace's own current draft or a folder of
// "saved_projects".
struct DraftEntry {
  bool current = false;
  QDateTime modified;  // of "project.json", else of "project.backup.json"
  QString path;
  Project project;
};

// The drafts of a workspace: the current draft first, the others newest first. Folders without
// project files are left out; a draft whose files exist but none reads fails the whole listing.
QFuture<QList<DraftEntry>> listDrafts(const QString& workspace);

// Saves the project under its new name into its own folder.
QFuture<void> renameDraft(const QString& folder, Project project, const QString& name);

// Saves a copy named "<name> copy" into "saved_projects/copy-<microseconds>" of the workspace;
// both drafts share their media files. Gives the new folder.
QFuture<QString> duplicateDraft(const QString& workspace, const Project& project);

}  // namespace vantrel
