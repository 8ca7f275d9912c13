/*
 * Keeps the draft listing, month filter, selection and busy flag for one account workspace, and
 * runs each draft operation as a chain of futures: ask the user through a service, check busy_
 * again, set busy, run the model call, then reload and emit a message. Each change to what the
 * page shows is followed by changed(). entriesVersion_ grows whenever entries_ is replaced or
 * edited, so a viewer can compare it to tell a new listing from a mere selection change. busy_
 * turns away new operations while one runs.
 */
#include "app/shell/saved_projects_state.h"

#include "app/core/failure.h"
#include "app/core/promises.h"
#include "app/model/account_workspace.h"
#include "app/model/draft_deletion.h"
#include "app/model/legacy_project_import.h"
#include "app/shell/shell_sentences.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vantrel {

namespace {

// Wraps a fixed sentence in a Failure, so a synchronous throw can travel down the same settled
// path as an asynchronous failure.
template <typename T>
QFuture<T> failedWith(const char* sentence) {
  return promises::failed<T>(std::make_exception_ptr(Failure(QString::fromUtf8(sentence))));
}

// An ask that was not given answers as a cancel would.
template <typename T, typename Ask, typename... Args>
QFuture<T> asked(const Ask& ask, T fallback, Args&&... args) {
  if (ask) return ask(std::forward<Args>(args)...);
  // The fallback is the cancel answer: an empty optional for a name or a choice, false for a
  // confirmation.
  return QtFuture::makeReadyFuture(std::move(fallback));
}

}  // namespace

// The workspace is worked out once here; documents_ is kept as well because importOlder looks for
// older drafts in the Documents folder itself.
SavedProjectsState::SavedProjectsState(const QString& documents, const QString& accountKey, Services services, QObject* parent)
    : QObject(parent), documents_(documents), workspace_(accountWorkspace(documents, accountKey)), services_(std::move(services)) {}

std::optional<QString> SavedProjectsState::effectiveMonth() const {
  return savedprojects::effectiveMonth(month_, entries_);
}

QList<DraftEntry> SavedProjectsState::visible() const { return savedprojects::visibleEntries(entries_, month_); }

// An empty visible list counts as not all selected, so selectAllOrClear then selects, which adds
// nothing.
bool SavedProjectsState::allVisibleSelected() const {
  const QList<DraftEntry> shown = visible();
  return !shown.isEmpty() &&
         std::all_of(shown.begin(), shown.end(), [this](const DraftEntry& e) { return selected_.contains(e.path); });
}

// A first or failed listing shows Loading; a ready one stays on screen with reloading_ set.
// changed() goes out before the listing starts so the view shows that state at once.
QFuture<void> SavedProjectsState::load() {
  const Latest::Ticket ticket = latest_.next();
  if (listing_ == Listing::Ready) reloading_ = true;
  else listing_ = Listing::Loading;
  Q_EMIT changed();
  return whenSettled(listDrafts(workspace_), this, ticket, [this](Settled<QList<DraftEntry>> listing) {
    reloading_ = false;
    // A failure empties the entries rather than keeping the old ones; both outcomes clear
    // reloading_ and bump the version.
    if (listing.value) {
      entries_ = std::move(*listing.value);
      listing_ = Listing::Ready;
    } else {
      entries_.clear();
      listing_ = Listing::Failed;
    }
    touchEntries();
    Q_EMIT changed();
  });
}

QFuture<void> SavedProjectsState::refresh() {
  // While busy, this returns a finished future so a caller waiting on it stops at once.
  if (busy_) return QtFuture::makeReadyFuture();
  selected_.clear();
  return load();
}

void SavedProjectsState::setSelecting(bool on) {
  selecting_ = on;
  selected_.clear();
  Q_EMIT changed();
}

void SavedProjectsState::toggle(const QString& path) {
  // QSet::remove reports whether the path was there, so one call toggles it off or, failing that,
  // on.
  if (!selected_.remove(path)) selected_.insert(path);
  Q_EMIT changed();
}

void SavedProjectsState::selectAllOrClear() {
  if (allVisibleSelected()) {
    selected_.clear();
  } else {
    for (const DraftEntry& entry : visible()) selected_.insert(entry.path);
  }
  Q_EMIT changed();
}

void SavedProjectsState::chooseMonth(const std::optional<QString>& month) {
  month_ = month;
  selected_.clear();
  Q_EMIT changed();
}

void SavedProjectsState::manage(const QString& action, const QString& path, const Project& project) {
  if (busy_) return;
  // Delete is handled before the failure check, so an unreadable draft can still be removed.
  if (action == QLatin1String("delete")) return deleteDrafts({path});
  // Saving the stand-in project over an unreadable draft would replace the files kept for recovery.
  if (const QString failure = failureOf(path); !failure.isEmpty()) return Q_EMIT message(failure);
  if (action == QLatin1String("rename")) {
    whenSettled(asked(services_.projectName, std::optional<QString>(), project.name), this,
                [this, path, project](Settled<std::optional<QString>> answer) {
                  // No value means the dialog's future failed and an empty inner optional means
                  // cancel; busy_ is checked again since another operation may have begun while
                  // the dialog was open.
                  if (!answer.value || !*answer.value || busy_) return;
                  const QString name = (**answer.value).trimmed();
                  // A name of only spaces, such as "   ", trims to empty and is ignored.
                  if (name.isEmpty()) return;
                  // The list shows the new name at once; a failed save keeps it until the next listing.
                  for (DraftEntry& entry : entries_)
                    if (entry.path == path) entry.project.name = name;
                  touchEntries();
                  setBusy(true);
                  // On success the reload replaces the locally edited name with the listing's.
                  whenSettled(renameDraft(path, project, name), this, [this](Settled<void> saved) {
                    if (saved.ok()) load();
                    else Q_EMIT message(QString::fromUtf8(shell_sentences::kDraftUpdateFailed));
                    setBusy(false);
                  });
                });
    return;
  }
  // Duplicate asks nothing and goes busy at once; a throw from duplicateDraft becomes a failed
  // future so setBusy(false) still runs.
  if (action == QLatin1String("duplicate")) {
    setBusy(true);
    QFuture<QString> copy;
    try {
      copy = duplicateDraft(workspace_, project);
    } catch (...) {
      copy = failedWith<QString>(shell_sentences::kDraftUpdateFailed);
    }
    whenSettled(copy, this, [this](Settled<QString> made) {
      if (made.ok()) load();
      else Q_EMIT message(QString::fromUtf8(shell_sentences::kDraftUpdateFailed));
      setBusy(false);
    });
  }
}

void SavedProjectsState::deleteDrafts(const QStringList& paths) {
  if (busy_ || paths.isEmpty()) return;
  // The dialog is given the number of paths, e.g. 3 for three selected drafts.
  whenSettled(asked(services_.confirmDelete, false, int(paths.size())), this, [this, paths](Settled<bool> confirmed) {
    if (!confirmed.value.value_or(false) || busy_) return;
    setBusy(true);
    // Both outcomes clear the selection and reload, as the failure sentence promises a refreshed
    // list; only success leaves selection mode.
    whenSettled(DraftDeletion(workspace_).deleteDrafts(paths), this, [this](Settled<DraftDeletionResult> result) {
      selected_.clear();
      if (result.value) {
        selecting_ = false;
        load();
        Q_EMIT message(savedprojects::deletedMessage(*result.value));
      } else {
        load();
        Q_EMIT message(QString::fromUtf8(shell_sentences::kDraftsDeleteFailed));
      }
      setBusy(false);
    });
  });
}

// The paths come in QSet order, not listing order.
void SavedProjectsState::deleteSelected() { deleteDrafts(QStringList(selected_.begin(), selected_.end())); }

void SavedProjectsState::deleteMonth() {
  // Needs an effective month; then every visible draft goes through the same confirmation as any
  // delete.
  if (!effectiveMonth()) return;
  QStringList paths;
  for (const DraftEntry& entry : visible()) paths.push_back(entry.path);
  deleteDrafts(paths);
}

void SavedProjectsState::importOlder() {
  if (busy_) return;
  whenSettled(olderDrafts(documents_), this, [this](Settled<QList<OlderDraft>> offers) {
    // A failed search for older drafts still opens the chooser, with an empty offer list.
    whenSettled(asked(services_.chooseOlder, std::optional<QString>(), offers.value.value_or(QList<OlderDraft>())), this,
                [this](Settled<std::optional<QString>> chosen) {
                  if (!chosen.value || !*chosen.value || busy_) return;
                  setBusy(true);
                  whenSettled(importLegacyProject(**chosen.value, workspace_), this, [this](Settled<QString> imported) {
                    if (imported.ok()) {
                      load();
                      Q_EMIT message(QString::fromUtf8(shell_sentences::kDraftImported));
                    } else {
                      Q_EMIT message(QString::fromUtf8(shell_sentences::kDraftImportFailed));
                    }
                    setBusy(false);
                  });
                });
  });
}

// A linear search; an unlisted path gives an empty string, which manage treats as readable.
QString SavedProjectsState::failureOf(const QString& path) const {
  for (const DraftEntry& entry : entries_)
    if (entry.path == path) return entry.failure;
  return {};
}

void SavedProjectsState::setBusy(bool on) {
  busy_ = on;
  Q_EMIT changed();
}

// Only the counter changes; each caller emits changed() itself, directly or through setBusy.
void SavedProjectsState::touchEntries() { ++entriesVersion_; }

}  // namespace vantrel
