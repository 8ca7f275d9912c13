#pragma once

#include "app/core/channel_arguments.h"
#include "app/core/failure.h"
#include "engine/encodable_value.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace vantrel {

namespace engine {
class Messenger;
}

struct Project;
class WindowsExport;

// Failures of an action, by the kind a method channel would report (with ArgumentTypeFailure).
class UnsupportedActionFailure : public Failure {
 public:
  using Failure::Failure;
};
class BadFormatFailure : public Failure {
 public:
  using Failure::Failure;
};
// A failure the host answered with, passed on with its code.
class HostFailure : public Failure {
 public:
  HostFailure(QString code, QString message) : Failure(std::move(message)), code_(std::move(code)) {}
  const QString& code() const { return code_; }

 private:
  QString code_;
};

// The in-process service that pages call for the export, the exported videos, storage, clip
// thumbnails, links and saving: an action name and an argument map in, a future out. The root
// owns the one instance, and with it the one export engine. Call it on the UI thread; slow
// actions run on its worker threads and the future completes there.
class ExportBridge {
 public:
  using Value = engine::EncodableValue;
  using Map = engine::EncodableMap;
  using List = engine::EncodableList;

  // The save dialog: title, proposed file (a path in the folder the dialog starts in), filter and
  // the ending the saved name gets in; the chosen path, or none when the user closed it. The dialog
  // asks before replacing the file of the name with its ending. Called on the UI thread; the answer
  // may come later.
  struct SaveRequest {
    QString title;
    QString proposedName;
    QString filter;
    QString suffix;
  };
  using SaveDialog = std::function<QFuture<std::optional<QString>>(const SaveRequest&)>;

  // `host` is the messenger whose "vantrel/session" channel reaches the host; none: the
  // module's own link to the host. Without a save dialog "saveGallery" answers as if the user
  // closed it.
  explicit ExportBridge(engine::Messenger* host = nullptr, SaveDialog saveDialog = {});
  // Cancels a running export and waits for the actions under way.
  ~ExportBridge();
  ExportBridge(const ExportBridge&) = delete;
  ExportBridge& operator=(const ExportBridge&) = delete;

  WindowsExport& exportEngine() { return *engine_; }
  const WindowsExport& exportEngine() const { return *engine_; }

  QFuture<Value> invokeMethod(const QString& action, const Map& arguments = {});
  // The result as a map; null stays null (an empty optional).
  QFuture<std::optional<Map>> invokeMapMethod(const QString& action, const Map& arguments = {});
  // The exported videos, newest first.
  QFuture<List> invokeListMethod();

  // The engine's checks of a project before it is sent for export, off the UI thread.
  QFuture<void> prepareExport(const Project& project);

 private:
  QFuture<Value> storageAction(const QString& action, const Map& arguments);
  QFuture<Value> exportAction(const Map& arguments);
  QFuture<Value> saveGallery(const QString& path);

  engine::Messenger* host_;
  SaveDialog saveDialog_;
  std::unique_ptr<WindowsExport> engine_;
  std::shared_ptr<QThreadPool> workers_;  // last member: it is drained before the engine goes
};

}  // namespace vantrel
