#pragma once

#include "engine/method_channel.h"
#include "host/credential_store.h"
#include "host/windows_recorder.h"

#include <functional>
#include <memory>

class QUrl;

namespace vantrel::host {

inline constexpr char kSessionChannel[] = "vantrel/session";

// The operating-system services the session channel reaches, replaceable in tests.
struct SessionServices {
  // Opens a checked https link in the default browser; false when that failed.
  std::function<bool(const QUrl& url)> openBrowser;
  // The one microphone recorder of the channel; none: no microphone can be recorded.
  std::shared_ptr<WindowsRecorder> recorder = nullptr;
  // Keeps the saved sign-in session ("read", "write").
  std::shared_ptr<CredentialStore> credentials = nullptr;

  static SessionServices system();
};

// Answers one call of "vantrel/session", always exactly once: before returning, except "read" and
// "write", which answer when the keyring has finished.
void handleSessionCall(const SessionServices& services, const engine::MethodCall& call,
                       const engine::MethodResult& result);

// Opens "vantrel/session" on the host's end with its handler; the caller keeps the channel.
std::unique_ptr<engine::MethodChannel> openSessionChannel(engine::Messenger& messenger,
                                                          SessionServices services = SessionServices::system());

}  // namespace vantrel::host
