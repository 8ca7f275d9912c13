/*
 * Keeps one kind's file list and a selection of paths. load replaces the items from the inventory,
 * bumps `itemsVersion` and clears the selection. remove asks the confirm hook, deletes the
 * selected paths, then loads again. Every change emits `changed` so the page can redraw.
 */
#include "app/media/storage_files_state.h"

#include "app/media/storage_state.h"

namespace vantrel {

StorageFilesPageState::StorageFilesPageState(StorageActions& storage, QString kind, QObject* parent)
    : QObject(parent), storage_(storage), kind_(std::move(kind)) {}

// Counts only paths still among the current items.
std::int64_t StorageFilesPageState::selectedBytes() const {
  std::int64_t total = 0;
  for (const StorageItem& item : items_)
    if (selected_.contains(item.path)) total += item.bytes;
  return total;
}

int StorageFilesPageState::eligibleCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const StorageItem& i) { return i.eligible; }));
}

// Returns false when no item is eligible, so toggleAll then selects, which selects nothing.
bool StorageFilesPageState::allEligibleSelected() const {
  bool any = false;
  for (const StorageItem& item : items_) {
    if (!item.eligible) continue;
    any = true;
    if (!selected_.contains(item.path)) return false;
  }
  return any;
}

void StorageFilesPageState::load() {
  loading_ = true;
  message_.reset();
  Q_EMIT changed();
  // A new ticket is taken for each load, so a later load can supersede this answer.
  whenSettled(storage_.storageInventory(), this, loads_.next(), [this](Settled<StorageInventory> answer) {
    if (answer.ok()) {
      items_ = storagerules::itemsFor(kind_, answer.value->items);
      ++itemsVersion_;
      selected_.clear();
      // The items are still shown; the message explains the restriction.
      if (!answer.value->referencesChecked)
        message_ = "Saved project references could not be checked. Deletion is disabled to protect your files.";
    } else {
      // On failure the previous items and selection stay.
      message_ = "Could not read storage. Please retry.";
    }
    loading_ = false;
    Q_EMIT changed();
  });
}

void StorageFilesPageState::setSelected(const QString& path, bool on) {
  if (loading_) return;
  const auto item = std::find_if(items_.begin(), items_.end(), [&](const StorageItem& i) { return i.path == path; });
  // Unknown or ineligible paths are ignored.
  if (item == items_.end() || !item->eligible) return;
  if (on) selected_.insert(path);
  else selected_.remove(path);
  Q_EMIT changed();
}

void StorageFilesPageState::toggleAll() {
  if (loading_) return;
  if (allEligibleSelected()) {
    selected_.clear();
  } else {
    for (const StorageItem& item : items_)
      if (item.eligible) selected_.insert(item.path);
  }
  Q_EMIT changed();
}

void StorageFilesPageState::remove() {
  // Nothing happens while loading, with an empty selection, or without a confirm hook.
  if (loading_ || selected_.isEmpty() || !confirm_) return;
  QStringList paths;
  // The paths are fixed now, so selection changes during the dialog do not change what is deleted.
  for (const StorageItem& item : items_)
    if (selected_.contains(item.path)) paths << item.path;
  whenSettled(confirm_(int(selected_.size()), selectedBytes()), this, [this, paths](Settled<bool> answer) {
    if (!answer.ok() || !*answer.value) return;
    loading_ = true;
    Q_EMIT changed();
    whenSettled(storage_.removeStorageFiles(paths), this, [this](Settled<StorageRemoval> removed) {
      if (removed.ok())
        Q_EMIT notice("Freed " + storagerules::size(double(removed.value->freed)) + ". Protected files were kept.");
      else
        Q_EMIT notice("Could not delete files. Please retry.");
      // Reloads after success or failure; the reload clears the selection.
      load();
    });
  });
}

}  // namespace vantrel
