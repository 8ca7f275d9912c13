#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

class ExportBridge;
struct Project;

// One exported video as the listing gives it.
struct ExportedVideo {
  QString path;
  QString name;
  std::int64_t created = 0;  // ms since the epoch
  double durationMs = 0;
  std::int64_t bytes = 0;
  bool saved = false;
};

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

// What pages ask of the export service, typed: the one place that knows its action names, the
// keys of its arguments and the shape of its answers. Failures arrive as the service raised them.
// Futures may complete on a worker thread; pages continue them in their own context.
class ExportClient {
 public:
  explicit ExportClient(ExportBridge& bridge);
  virtual ~ExportClient();

  // The engine's checks before an export is sent.
  virtual QFuture<void> prepare(const Project& project);
  // Sends a private copy of `project`; the finished video's path.
  virtual QFuture<QString> exportVideo(const Project& project, int exportHeight, const QString& exportId);
  virtual QFuture<double> progress();
  virtual QFuture<void> cancel();
  // Shows the file selected in the file manager.
  virtual QFuture<void> shareVideo(const QString& path);
  // Asks for a destination and copies the video there; none when the user closed the dialog.
  virtual QFuture<std::optional<QString>> saveGallery(const QString& path);
  // Newest first.
  virtual QFuture<std::vector<ExportedVideo>> exportedVideos();

  virtual QFuture<StorageUsage> storageUsage();
  virtual QFuture<StorageInventory> storageInventory();
  virtual QFuture<StorageRemoval> cleanTemporary();
  virtual QFuture<StorageRemoval> removeStorageFiles(const QStringList& paths);

  // PNG of a video's frame at `seconds`.
  virtual QFuture<QByteArray> thumbnail(const QString& path, double seconds = 0);
  virtual QFuture<void> openHelpLink(const QString& url);
  virtual QFuture<void> openSupport(const QString& phone);

 protected:
  // For stand-ins that answer without a service.
  ExportClient();

 private:
  ExportBridge* bridge_;
};

}  // namespace vantrel
