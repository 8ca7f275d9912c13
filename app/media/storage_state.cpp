#include "app/media/storage_state.h"

#include "app/core/settled.h"
#include "app/media/media_sentences.h"

#include <cmath>

namespace vantrel {

namespace storagerules {

namespace {
constexpr double KB = 1024;
constexpr double MB = 1048576;
constexpr double GB = 1073741824;
}  // namespace

QString bytes(double n) {
  if (n < KB) return QString::number(std::llround(n)) + " B";
  if (n < MB) return QString::number(n / KB, 'f', 1) + " KB";
  if (n < GB) return QString::number(n / MB, 'f', 1) + " MB";
  return QString::number(n / GB, 'f', 2) + " GB";
}

QString size(double n) {
  if (n >= GB) return QString::number(n / GB, 'f', 2) + " GB";
  return QString::number(n / MB, 'f', 1) + " MB";
}

QString filesTitle(const QString& kind) {
  if (kind == "unused") return "Unused media";
  if (kind == "export") return media_sentences::kExportedVideos;
  return "Imported files";
}

std::vector<StorageItem> itemsFor(const QString& kind, const std::vector<StorageItem>& all) {
  std::vector<StorageItem> shown;
  for (const StorageItem& item : all) {
    const bool keep = kind == "unused" ? item.kind == "media" && item.eligible : item.kind == kind;
    if (keep) shown.push_back(item);
  }
  return shown;
}

}  // namespace storagerules

StoragePageState::StoragePageState(StorageActions& storage, QObject* parent) : QObject(parent), storage_(storage) {}

void StoragePageState::refresh(bool clean) {
  busy_ = true;
  error_.reset();
  Q_EMIT changed();
  // Only the latest request's answer is shown.
  const Latest::Ticket request = requests_.next();
  const auto failed = [this](const std::exception_ptr& failure) {
    error_ = failureSentence(failure, "Storage could not be checked. Please try again.");
  };
  if (clean) {
    whenSettled(storage_.cleanTemporary(), this, request, [this, failed](Settled<StorageRemoval> answer) {
      busy_ = false;
      if (answer.ok()) {
        usage_ = answer.value->usage;
        Q_EMIT message("Freed " + storagerules::bytes(double(answer.value->freed)) +
                       ". Saved projects and videos are unchanged.");
      } else {
        failed(answer.failure);
      }
      Q_EMIT changed();
    });
  } else {
    whenSettled(storage_.storageUsage(), this, request, [this, failed](Settled<StorageUsage> answer) {
      busy_ = false;
      if (answer.ok()) usage_ = *answer.value;
      else failed(answer.failure);
      Q_EMIT changed();
    });
  }
}

StorageFilesPageState::StorageFilesPageState(StorageActions& storage, QString kind, QObject* parent)
    : QObject(parent), storage_(storage), kind_(std::move(kind)) {}

std::int64_t StorageFilesPageState::selectedBytes() const {
  std::int64_t total = 0;
  for (const StorageItem& item : items_)
    if (selected_.contains(item.path)) total += item.bytes;
  return total;
}

int StorageFilesPageState::eligibleCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const StorageItem& i) { return i.eligible; }));
}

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
  whenSettled(storage_.storageInventory(), this, loads_.next(), [this](Settled<StorageInventory> answer) {
    if (answer.ok()) {
      items_ = storagerules::itemsFor(kind_, answer.value->items);
      ++itemsVersion_;
      selected_.clear();
      if (!answer.value->referencesChecked)
        message_ = "Saved project references could not be checked. Deletion is disabled to protect your files.";
    } else {
      message_ = "Could not read storage. Please retry.";
    }
    loading_ = false;
    Q_EMIT changed();
  });
}

void StorageFilesPageState::setSelected(const QString& path, bool on) {
  if (loading_) return;
  const auto item = std::find_if(items_.begin(), items_.end(), [&](const StorageItem& i) { return i.path == path; });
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
  if (loading_ || selected_.isEmpty() || !confirm_) return;
  QStringList paths;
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
      load();
    });
  });
}

}  // namespace vantrel
