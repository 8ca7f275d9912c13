#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantrel {

// The inventory's usage figures, in bytes; a figure the answer lacks is 0.
struct StorageUsage {
  std::int64_t projects = 0;
  std::int64_t exports = 0;
  std::int64_t cache = 0;
  std::int64_t cleanable = 0;
  std::int64_t unused = 0;
  std::int64_t removableExports = 0;
  bool referencesChecked = true;
  std::int64_t free = 0;
};

struct StorageItem {
  QString path;
  QString name;
  std::int64_t bytes = 0;
  QString kind;  // "cache", "export" or "media"
  bool eligible = false;
  QString status;
};

struct StorageInventory {
  std::vector<StorageItem> items;
  bool referencesChecked = true;
};

struct StorageRemoval {
  std::int64_t freed = 0;
  StorageUsage usage;
};

// The storage actions of the export service, as the storage pages use them. The service sits
// above this folder (it guards storage with the export's running flag), so the pages are handed
// this interface.
class StorageActions {
 public:
  virtual ~StorageActions() = default;
  virtual QFuture<StorageUsage> storageUsage() = 0;
  virtual QFuture<StorageInventory> storageInventory() = 0;
  virtual QFuture<StorageRemoval> cleanTemporary() = 0;
  virtual QFuture<StorageRemoval> removeStorageFiles(const QStringList& paths) = 0;
};

}  // namespace vantrel
