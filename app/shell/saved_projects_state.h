#pragma once

#include "app/core/settled.h"
#include "app/model/saved_projects.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace vantrel {

// The saved-projects page's data and operations for one account workspace: the listing, the month
// filter, the selection, and rename, duplicate, delete and import, one operation at a time. What
// needs the user (a new name, a confirmation, a choice of older draft) is asked through its `Services`;
// answers and results that come after this object is gone are dropped.
class SavedProjectsState : public QObject {
  Q_OBJECT

 public:
  struct Services {
    // The new name (trimmed), or none when cancelled.
    std::function<QFuture<std::optional<QString>>(const QString& current)> projectName;
    // True to delete `count` drafts.
    std::function<QFuture<bool>(int count)> confirmDelete;
    // The older draft to import, or none.
    std::function<QFuture<std::optional<QString>>(const QList<OlderDraft>& offers)> chooseOlder;
  };

  enum class Listing { Loading, Failed, Ready };

  // The workspace is the one of `accountKey` in `documents`, fixed for this object's life.
  SavedProjectsState(const QString& documents, const QString& accountKey, Services services, QObject* parent = nullptr);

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
  Services services_;
  Listing listing_ = Listing::Loading;
  bool reloading_ = false;
  QList<DraftEntry> entries_;
  std::uint64_t entriesVersion_ = 0;
  Latest latest_;
  bool busy_ = false;
  bool selecting_ = false;
  std::optional<QString> month_;
  QSet<QString> selected_;
};

}  // namespace vantrel
