#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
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

inline constexpr const char* kLoadFailed = "Could not load saved projects. Pull down to retry.";
inline constexpr const char* kEmpty =
    "No projects for this account yet. Start from Home, or use the import icon above for older drafts.";
inline constexpr const char* kUpdateFailed = "Could not update this project. Please try again.";
inline constexpr const char* kDeleteFailed =
    "Some drafts could not be deleted. The list has been refreshed; please try again.";
inline constexpr const char* kImported = "Project imported into this account.";
inline constexpr const char* kImportFailed = "Could not import this project. Original files are unchanged.";

}  // namespace savedprojects

// The saved-projects page's data and operations for one account workspace: the listing, the month
// filter, the selection, and rename, duplicate, delete and import, one operation at a time. What
// needs the user (a new name, a confirmation, a choice of older draft) is asked through `Asks`;
// answers and results that come after this object is gone are dropped.
class SavedProjectsState : public QObject {
  Q_OBJECT

 public:
  struct Asks {
    // The new name (trimmed), or none when cancelled.
    std::function<QFuture<std::optional<QString>>(const QString& current)> projectName;
    // True to delete `count` drafts.
    std::function<QFuture<bool>(int count)> confirmDelete;
    // The older draft to import, or none.
    std::function<QFuture<std::optional<QString>>(const QList<OlderDraft>& offers)> chooseOlder;
  };

  enum class Listing { Loading, Failed, Ready };

  // The workspace is the one of `accountKey` in `documents`, fixed for this object's life.
  SavedProjectsState(const QString& documents, const QString& accountKey, Asks asks, QObject* parent = nullptr);

  const QString& workspace() const { return workspace_; }
  // Ready keeps the last listing shown while a new one runs (`reloading`).
  Listing listing() const { return listing_; }
  bool reloading() const { return reloading_; }
  const QList<DraftEntry>& entries() const { return entries_; }
  // Grows each time the entries are replaced or changed.
  std::uint64_t entriesVersion() const { return entriesVersion_; }
  bool busy() const { return busy_; }
  bool selecting() const { return selecting_; }
  const std::optional<QString>& month() const { return month_; }
  const QSet<QString>& selected() const { return selected_; }
  std::optional<QString> effectiveMonth() const;
  QList<DraftEntry> visible() const;
  bool allVisibleSelected() const;
  // Why the listed draft at `path` could not be read; empty when it was or is not listed.
  QString failureOf(const QString& path) const;

  // A new listing; the future completes when it ended, whatever the outcome.
  QFuture<void> load();
  // Pull to refresh: nothing while busy; else empties the selection and loads.
  QFuture<void> refresh();
  // Into or out of selection mode; the selection is emptied.
  void setSelecting(bool on);
  void toggle(const QString& path);
  // "Select all" adds every visible draft; "Clear selection" (all visible selected) empties it.
  void selectAllOrClear();
  // None for all months; empties the selection.
  void chooseMonth(const std::optional<QString>& month);
  // "delete", "rename" or "duplicate" of one draft; an unreadable draft can only be deleted.
  void manage(const QString& action, const QString& path, const Project& project);
  void deleteDrafts(const QStringList& paths);
  void deleteSelected();
  void deleteMonth();
  void importOlder();

 Q_SIGNALS:
  void changed();
  // A sentence for the message bar.
  void message(const QString& text);

 private:
  void setBusy(bool on);
  void touchEntries();

  QString documents_;
  QString workspace_;
  Asks asks_;
  Listing listing_ = Listing::Loading;
  bool reloading_ = false;
  QList<DraftEntry> entries_;
  std::uint64_t entriesVersion_ = 0;
  std::uint64_t generation_ = 0;
  bool busy_ = false;
  bool selecting_ = false;
  std::optional<QString> month_;
  QSet<QString> selected_;
};

}  // namespace vantrel
