#pragma once

#include "app/media/storage_actions.h"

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

// What pages ask of the export service, typed: the one place that knows its action names, the
// keys of its arguments and the shape of its answers. Failures arrive as the service raised them.
// Futures may complete on a worker thread; pages continue them in their own context.
class ExportClient : public StorageActions {
 public:
  explicit ExportClient(ExportBridge& bridge);
  ~ExportClient() override;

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

  QFuture<StorageUsage> storageUsage() override;
  QFuture<StorageInventory> storageInventory() override;
  QFuture<StorageRemoval> cleanTemporary() override;
  QFuture<StorageRemoval> removeStorageFiles(const QStringList& paths) override;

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
