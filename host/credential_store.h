#pragma once

#include "engine/method_channel.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace vantrel::host {

// The one saved sign-in session, kept in the system's secret store. Calls finish later on the UI
// thread, in the order they were made.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  enum class Read {
    Found,     // the value was read (an empty value: nothing is saved)
    Missing,   // the store is open and readable and holds no value, or no value was ever saved in it
    Withheld,  // no value came back, but the store is locked (its prompt dismissed or never shown), or it
               // could not be asked
    Failed,    // the store could not be reached or failed
  };
  virtual void read(std::function<void(Read read, QByteArray value)> done) = 0;
  virtual void write(QByteArray value, std::function<void(bool ok)> done) = 0;
  // Removing what is not there succeeds.
  virtual void remove(std::function<void(bool ok)> done) = 0;

  // The Secret Service through QtKeychain, service "Corvail/Vantrel/session", with no fallback to
  // a file in the clear.
  static std::shared_ptr<CredentialStore> keychain();
};

// The largest saved session the store takes, in bytes.
inline constexpr qsizetype kMaxSavedSessionBytes = 2560;

// "read" and "write" of "vantrel/session". They answer once the store has finished, which may be
// after they return. A "read" that is withheld where a login was saved and not erased since fails
// as an unreadable store does; one that finds the store open and empty forgets that a login was
// saved and answers that none is.
void readSavedSession(const std::shared_ptr<CredentialStore>& store, const engine::MethodResult& result);
void writeSavedSession(const std::shared_ptr<CredentialStore>& store, const engine::MethodCall& call,
                       const engine::MethodResult& result);

}  // namespace vantrel::host
