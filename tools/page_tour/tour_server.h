#pragma once

#include "tour.h"

#include "engine/method_channel.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace vantrel::tour {

// What the entries that talk to the stand-in server share.

// The host's session channel for entries that sign in, keeping the session in memory.
class TourHost {
 public:
  TourHost() {
    channel_.setMethodCallHandler([this](const engine::MethodCall& call, const engine::MethodResult& result) {
      if (call.method == "read") return stored_ ? result.success(*stored_) : result.success();
      if (call.method == "write") {
        const auto* map = call.arguments.as<engine::EncodableMap>();
        const engine::EncodableValue* value = map ? map->find(engine::EncodableValue("value")) : nullptr;
        stored_ = value && value->as<std::string>() ? std::optional(*value->as<std::string>()) : std::nullopt;
        return result.success();
      }
      if (call.method == "deviceInfo")
        return result.success(engine::EncodableMap{{"device_name", "Linux PC - tour"}, {"platform", "linux"}});
      result.notImplemented();
    });
  }
  engine::Messenger& module() { return link_.module(); }

 private:
  engine::MessageLink link_;
  engine::MethodChannel channel_{link_.host(), "vantrel/session"};
  std::optional<std::string> stored_;
};

// The first visible widget under root whose accessible name or button text is `name`.
template <class T = QWidget>
T* named(QWidget* root, const QString& name) {
  for (T* w : root->findChildren<T*>()) {
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (w->isVisible() && (w->accessibleName() == name || (button && button->text() == name))) return w;
  }
  return nullptr;
}

// Runs the event loop until done() or five seconds have passed.
inline void waitUntil(Tour& tour, const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) tour.wait(25);
}

}  // namespace vantrel::tour
