#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/model/draft_deletion.h"
#include "app/model/project.h"

namespace vantrel {

// One draft of an account workspace: the workspace's own current draft or a folder of
// "saved_projects".
struct DraftEntry {
  bool current = false;
  QDateTime modified;  // of "project.json", else of "project.backup.json"
  QString path;
  Project project;  // the default project when the draft could not be read
  QString failure;  // why the draft could not be read; empty when it was
  QString details;  // savedprojects::details of the project, worked out with the listing
};

// The drafts of a workspace: the current draft first, the others newest first. Folders without
// project files are left out; a draft whose files exist but none reads is listed with its failure,
// so one damaged draft never hides the others.
QFuture<QList<DraftEntry>> listDrafts(const QString& workspace);

// Saves the project under its new name into its own folder.
QFuture<void> renameDraft(const QString& folder, Project project, const QString& name);

// Saves a copy named "<name> copy" into "saved_projects/copy-<microseconds>" of the workspace;
// both drafts share their media files. Gives the new folder.
QFuture<QString> duplicateDraft(const QString& workspace, const Project& project);

// A draft saved on this computer before accounts were separated.
struct OlderDraft {
  QString path;
  QString name;
};

// The older drafts of a Documents folder: its "vantrel" folder and each folder directly inside
// that folder's "saved_projects" (links not followed), in listing order, when their project
// loads; the others are left out.
QFuture<QList<OlderDraft>> olderDrafts(const QString& documents);

// The saved-projects page's texts and rules, apart from any widget.
namespace savedprojects {

// "2025-03" for a local date-time in March 2025.
QString monthKey(const QDateTime& time);
// "March 2025" for "2025-03".
QString monthLabel(const QString& key);
// The distinct month keys of the entries, newest first.
QStringList monthKeys(const QList<DraftEntry>& entries);
// The month in effect: none when none is chosen or no entry has the chosen one any more.
std::optional<QString> effectiveMonth(const std::optional<QString>& month, const QList<DraftEntry>& entries);
// The entries of the month in effect, or all of them.
QList<DraftEntry> visibleEntries(const QList<DraftEntry>& entries, const std::optional<QString>& month);
// "3 scenes · 25 sec".
QString details(const Project& project);
// The modification time as the locale's short date and time of day.
QString modifiedText(const QDateTime& time);
// "Delete 1 draft?", "Delete 3 drafts?".
QString deleteQuestion(int count);
// "2 drafts deleted · 0.3 MB freed", with the note on kept media when the result is incomplete.
QString deletedMessage(const DraftDeletionResult& result);

}  // namespace savedprojects

}  // namespace vantrel
