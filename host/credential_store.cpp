#include "host/credential_store.h"

#include "host/program_settings.h"

#include <qt6keychain/keychain.h>

namespace vantrel::host {
namespace {

const QString kService = QStringLiteral("Corvail/Vantrel/session");
const QString kUser = QStringLiteral("Vantrel");

// Sentences of the channel; the codes stay those the module knows.
constexpr char kSessionError[] = "WINDOWS_SESSION";

// Whether a login was saved for this desktop user: the fact, never the login, kept outside the
// keyring beside the window's placement. A locked keyring whose prompt is cancelled answers as if
// nothing were saved, and only this tells that apart from a user who never signed in.
const QString kSavedLoginKey = QStringLiteral("SavedLogin");

bool loginWasSaved() { return programSettings().value(kSavedLoginKey, false).toBool(); }

void rememberSavedLogin(bool saved) {
  QSettings settings = programSettings();
  if (saved)
    settings.setValue(kSavedLoginKey, true);
  else
    settings.remove(kSavedLoginKey);
}

template <class JobType>
JobType* newJob() {
  auto* job = new JobType(kService);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(kUser);
  return job;
}

class KeychainStore : public CredentialStore {
 public:
  void read(std::function<void(bool, QByteArray)> done) override {
    auto* job = newJob<QKeychain::ReadPasswordJob>();
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* finished) {
      const auto* reading = static_cast<QKeychain::ReadPasswordJob*>(finished);
      if (finished->error() == QKeychain::EntryNotFound) return done(true, {});
      if (finished->error() != QKeychain::NoError) return done(false, {});
      done(true, reading->binaryData());
    });
    job->start();
  }

  void write(QByteArray value, std::function<void(bool)> done) override {
    auto* job = newJob<QKeychain::WritePasswordJob>();
    job->setBinaryData(value);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* finished) {
      done(finished->error() == QKeychain::NoError);
    });
    job->start();
  }

  void remove(std::function<void(bool)> done) override {
    auto* job = newJob<QKeychain::DeletePasswordJob>();
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* finished) {
      done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
    });
    job->start();
  }
};

}  // namespace

std::shared_ptr<CredentialStore> CredentialStore::keychain() { return std::make_shared<KeychainStore>(); }

void readSavedSession(const std::shared_ptr<CredentialStore>& store, const engine::MethodResult& result) {
  store->read([result](bool ok, const QByteArray& value) {
    if (!ok || (value.isEmpty() && loginWasSaved()))
      return result.error(kSessionError, "Could not read the saved login.");
    if (value.isEmpty()) return result.success();
    result.success(value.toStdString());
  });
}

void writeSavedSession(const std::shared_ptr<CredentialStore>& store, const engine::MethodCall& call,
                       const engine::MethodResult& result) {
  const auto* arguments = call.arguments.as<engine::EncodableMap>();
  const engine::EncodableValue* value = arguments ? arguments->find(engine::EncodableValue("value")) : nullptr;
  if (!value) return result.error("INVALID_ARGUMENT", "Missing session value.");
  if (value->isNull()) {
    // Signing out means no login is expected at the next start, even where the keyring refused
    // to let it go.
    rememberSavedLogin(false);
    return store->remove([result](bool ok) {
      if (!ok) return result.error(kSessionError, "Could not remove the saved login.");
      result.success();
    });
  }
  const std::string* text = value->as<std::string>();
  if (!text) return result.error("INVALID_ARGUMENT", "Invalid session value.");
  if (static_cast<qsizetype>(text->size()) > kMaxSavedSessionBytes)
    return result.error(kSessionError, "The saved login exceeds the storage limits.");
  store->write(QByteArray::fromStdString(*text), [result, saved = !text->empty()](bool ok) {
    if (!ok) return result.error(kSessionError, "Could not securely save this login.");
    rememberSavedLogin(saved);
    result.success();
  });
}

}  // namespace vantrel::host
