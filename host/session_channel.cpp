/*
 * Answers the "vantrel/session" method channel by dispatching each call by name to a small handler
 * that checks its arguments and answers through the MethodResult. The operating-system reach
 * (browser, recorder, credential store) comes in through SessionServices, which the channel's
 * handler captures by value when opened, so tests can substitute any of them. Every handler
 * answers either success or an error code with a user-facing sentence. A std::exception thrown
 * anywhere beneath becomes a "WINDOWS_SESSION" error carrying its message.
 */
#include "host/session_channel.h"

#include <QDesktopServices>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrl>

#include <exception>
#include <optional>
#include <string_view>

namespace vantrel::host {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using engine::MethodCall;
using engine::MethodResult;

// Without a recorder of its own the channel answers as a machine without a microphone.
WindowsRecorder& recorderOf(const SessionServices& services) {
  // A function-local static built once with no microphones: its start refuses with the
  // no-microphone failure, since its microphone source is null.
  static WindowsRecorder none(nullptr);
  return services.recorder ? *services.recorder : none;
}

// Stateless so no partial sequence carries over between calls; any malformed UTF-8 byte gives
// nullopt rather than replacement characters.
std::optional<QString> fromUtf8Strict(const std::string& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

void diskFree(const MethodCall& call, const MethodResult& result) {
  const std::string* path = engine::stringEntry(call.arguments, "path");
  if (!path) return result.error("PATH", "Missing storage path.");
  const std::optional<QString> text = fromUtf8Strict(*path);
  // An empty path and undecodable bytes both get the generic storage error, unlike a missing
  // "path" key, which gets "PATH".
  if (path->empty() || !text) return result.error("STORAGE", "Could not read disk space.");
  const QStorageInfo storage(*text);
  // An invalid or unready volume maps to -1, so it falls into the same storage error as a negative
  // byte count.
  const qint64 available = storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
  if (available < 0) return result.error("STORAGE", "Could not read disk space.");
  result.success(std::int64_t{available});
}

void deviceInfo(const MethodResult& result) {
  const std::string name = QSysInfo::machineHostName().toStdString();
  // For a host named "desk" the device name is "Linux PC - desk".
  result.success(EncodableMap{{"device_name", "Linux PC - " + name}, {"platform", "linux"}});
}

void openBrowser(const SessionServices& services, const MethodCall& call, const MethodResult& result) {
  const std::string* url = engine::stringEntry(call.arguments, "url");
  if (!url) return result.error("URL", "Invalid website link.");
  // The explicit length 5 is needed to keep the trailing NUL; built from the literal alone, the
  // view would stop before it and NUL bytes would pass.
  constexpr std::string_view forbidden("\r\n\"\\\0", 5);
  if (!url->starts_with("https://") || url->find_first_of(forbidden) != std::string::npos)
    return result.error("URL", "Only secure website links are allowed.");
  const std::optional<QString> text = fromUtf8Strict(*url);
  if (!text) return result.error("URL", "Invalid website link.");
  // A link without a host cannot open anything, and user info in a link only serves to disguise it.
  const QUrl link(*text, QUrl::StrictMode);
  if (!link.isValid() || link.host().isEmpty() || !link.userInfo().isEmpty())
    return result.error("URL", "Invalid website link.");
  // An empty openBrowser function counts as a failure, like one that returns false.
  if (!services.openBrowser || !services.openBrowser(link))
    return result.error("BROWSER", "Could not open your default browser.");
  result.success();
}

void recordStart(const SessionServices& services, const MethodCall& call, const MethodResult& result) {
  const std::string* path = engine::stringEntry(call.arguments, "path");
  if (!path) return result.error("RECORDING_PATH", "Missing recording path.");
  // The path is passed as raw bytes; the recorder does its own decoding and throws on a bad path.
  recorderOf(services).start(*path);
  result.success();
}

void recordStop(const SessionServices& services, const MethodResult& result) {
  WindowsRecorder& recorder = recorderOf(services);
  const double seconds = recorder.stop();
  result.success(EncodableMap{{"path", recorder.path()}, {"seconds", seconds}});
}

}  // namespace

SessionServices SessionServices::system() {
  return {.openBrowser = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
          .recorder = std::make_shared<WindowsRecorder>(),
          .credentials = CredentialStore::keychain()};
}

void handleSessionCall(const SessionServices& services, const MethodCall& call, const MethodResult& result) {
  try {
    // Without a credential store, "read" and "write" fall through the list to notImplemented.
    if (call.method == "read" && services.credentials) return readSavedSession(services.credentials, result);
    if (call.method == "write" && services.credentials)
      return writeSavedSession(services.credentials, call, result);
    if (call.method == "diskFree") return diskFree(call, result);
    if (call.method == "deviceInfo") return deviceInfo(result);
    if (call.method == "openBrowser") return openBrowser(services, call, result);
    if (call.method == "recordStart") return recordStart(services, call, result);
    if (call.method == "recordStop") return recordStop(services, result);
    result.notImplemented();
  } catch (const std::exception& e) {
    // Turns the exception into the call's single answer, so a throwing handler still answers once.
    result.error("WINDOWS_SESSION", e.what());
  }
}

std::unique_ptr<engine::MethodChannel> openSessionChannel(engine::Messenger& messenger, SessionServices services) {
  auto channel = std::make_unique<engine::MethodChannel>(messenger, kSessionChannel);
  // The services are moved into the handler, so the channel's handler keeps its own copy sharing
  // the recorder and credential store pointers.
  channel->setMethodCallHandler([services = std::move(services)](const MethodCall& call, const MethodResult& result) {
    handleSessionCall(services, call, result);
  });
  return channel;
}

}  // namespace vantrel::host
