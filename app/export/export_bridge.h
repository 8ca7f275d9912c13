#pragma once

#include "app/core/failure.h"
#include "engine/encodable_value.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace vantrel {

namespace engine {
class Messenger;
}

class WindowsExport;

// Failures of an action, by the kind a method channel would report.
class UnsupportedActionFailure : public Failure {
 public:
  using Failure::Failure;
};
class BadFormatFailure : public Failure {
 public:
  using Failure::Failure;
};
class ArgumentTypeFailure : public Failure {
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
// thumbnails, links and saving: an action name and an argument map in, a future out. Call it
// on the UI thread; slow actions run on worker threads and the future completes there.
class ExportBridge {
 public:
  using Value = engine::EncodableValue;
  using Map = engine::EncodableMap;
  using List = engine::EncodableList;

  // `host` is the messenger whose "vantrel/session" channel reaches the host; none: the
  // module's own link to the host.
  explicit ExportBridge(engine::Messenger* host = nullptr);

  // The process's one export engine.
  static WindowsExport& windows();

  QFuture<Value> invokeMethod(const QString& action, const Map& arguments = {}) const;
  // The result as a map; null stays null (an empty optional).
  QFuture<std::optional<Map>> invokeMapMethod(const QString& action, const Map& arguments = {}) const;
  // Whatever the action, the exported videos, newest first.
  QFuture<List> invokeListMethod(const QString& action = {}, const Map& arguments = {}) const;

  // The save dialog: title, proposed file name, filter; the chosen path or none when cancelled.
  // Replaceable so tests can answer it.
  using SaveDialog = std::function<std::optional<QString>(const QString&, const QString&, const QString&)>;
  static void setSaveDialog(SaveDialog dialog);

 private:
  engine::Messenger* host_;
};

}  // namespace vantrel
