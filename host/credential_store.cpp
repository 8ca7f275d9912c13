#include "host/credential_store.h"

#include "host/program_settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMap>

#include <qt6keychain/keychain.h>

#include <deque>
#include <optional>

namespace vantrel::host {
namespace {

const QString kService = QStringLiteral("Corvail/Vantrel/session");
const QString kUser = QStringLiteral("Vantrel");

// Sentences of the channel; the codes stay those the module knows.
constexpr char kSessionError[] = "WINDOWS_SESSION";

// Whether a login was saved for this desktop user: the fact, never the login, kept outside the
// keyring beside the window's placement. A locked keyring whose prompt is cancelled gives nothing
// back, as an empty one does, and only this tells that apart from a user who never signed in.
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

// The Secret Service's answer to one call, or none when it gave an error or none in time.
void askSecrets(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
                std::function<void(std::optional<QVariantList>)> answered) {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 10000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, answered = std::move(answered)] {
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() != QDBusMessage::ReplyMessage) return answered(std::nullopt);
    answered(reply.arguments());
  });
}

using Read = CredentialStore::Read;
const QString kSecrets = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretsInterface = QStringLiteral("org.freedesktop.Secret.Service");

// Whether the default collection, where logins are saved, is open: then the keyring holds no login.
void askDefaultCollectionOpen(std::function<void(Read)> done) {
  askSecrets(kSecrets, kSecretsInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")},
             [done = std::move(done)](std::optional<QVariantList> alias) {
               if (!alias || alias->size() != 1) return done(Read::Withheld);
               const QString collection = qdbus_cast<QDBusObjectPath>(alias->at(0)).path();
               if (collection == QLatin1String("/")) return done(Read::Missing);  // no keyring made yet
               askSecrets(collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                          {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")},
                          [done](std::optional<QVariantList> locked) {
                            if (!locked || locked->size() != 1) return done(Read::Withheld);
                            const QVariant value = qdbus_cast<QDBusVariant>(locked->at(0)).variant();
                            done(value.typeId() == QMetaType::Bool && !value.toBool() ? Read::Missing : Read::Withheld);
                          });
             });
}

// Where the keychain read no login: whether the keyring is open and holds none, or keeps it locked
// away (a dismissed prompt reads as nothing too). A locked keyring still lists its items, so any
// item under the login's attributes means it is there. Whatever cannot be asked counts as locked.
void checkWhyNothingWasRead(std::function<void(Read)> done) {
  qDBusRegisterMetaType<QMap<QString, QString>>();
  // The attributes the keychain saves the login under.
  const QMap<QString, QString> attributes{{QStringLiteral("server"), kService}, {QStringLiteral("user"), kUser}};
  askSecrets(kSecrets, kSecretsInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)},
             [done = std::move(done)](std::optional<QVariantList> found) {
               if (!found || found->size() != 2) return done(Read::Withheld);
               for (const QVariant& items : *found)
                 if (!qdbus_cast<QList<QDBusObjectPath>>(items).isEmpty()) return done(Read::Withheld);
               askDefaultCollectionOpen(done);
             });
}

class KeychainStore : public CredentialStore, public std::enable_shared_from_this<KeychainStore> {
 public:
  void read(std::function<void(Read, QByteArray)> done) override {
    inTurn(newJob<QKeychain::ReadPasswordJob>(), [done = std::move(done)](QKeychain::Job* finished) -> Later {
      if (finished->error() == QKeychain::EntryNotFound) {
        // Where no login was ever saved the keyring cannot be holding one back: spare the questions.
        if (!loginWasSaved()) {
          done(Read::Missing, {});
          return {};
        }
        return [done](std::function<void()> answered) {
          checkWhyNothingWasRead([done, answered](Read read) {
            done(read, {});
            answered();
          });
        };
      }
      if (finished->error() != QKeychain::NoError)
        done(Read::Failed, {});
      else
        done(Read::Found, static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData());
      return {};
    });
  }

  void write(QByteArray value, std::function<void(bool)> done) override {
    auto* job = newJob<QKeychain::WritePasswordJob>();
    job->setBinaryData(value);
    inTurn(job, [done = std::move(done)](QKeychain::Job* finished) -> Later {
      done(finished->error() == QKeychain::NoError);
      return {};
    });
  }

  void remove(std::function<void(bool)> done) override {
    inTurn(newJob<QKeychain::DeletePasswordJob>(), [done = std::move(done)](QKeychain::Job* finished) -> Later {
      done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
      return {};
    });
  }

 private:
  using Operation = std::function<void(std::function<void()> next)>;
  // A step that answers the caller later, after asking more, and then calls `answered`.
  using Later = std::function<void(std::function<void()> answered)>;

  // Starts `job` in its turn. `finished` answers the caller at once, or returns the step that will;
  // the next call starts only once the caller has its answer.
  void inTurn(QKeychain::Job* job, std::function<Later(QKeychain::Job* finished)> finished) {
    enqueue([job, finished = std::move(finished)](std::function<void()> next) {
      QObject::connect(job, &QKeychain::Job::finished, [finished, next](QKeychain::Job* ended) {
        if (const Later later = finished(ended)) return later(next);
        next();
      });
      job->start();
    });
  }

  // One call at a time, so a read still asking why it found nothing is never overtaken by a later
  // write whose saved fact it would then undo.
  void enqueue(Operation operation) {
    waiting_.push_back(std::move(operation));
    if (waiting_.size() == 1) startNext();
  }
  void startNext() {
    if (waiting_.empty()) return;
    const Operation operation = std::move(waiting_.front());
    operation([self = shared_from_this()] {
      self->waiting_.pop_front();
      self->startNext();
    });
  }

  std::deque<Operation> waiting_;  // the front one runs
};

}  // namespace

std::shared_ptr<CredentialStore> CredentialStore::keychain() { return std::make_shared<KeychainStore>(); }

void readSavedSession(const std::shared_ptr<CredentialStore>& store, const engine::MethodResult& result) {
  store->read([result](CredentialStore::Read read, const QByteArray& value) {
    if (read == Read::Failed || (read == Read::Withheld && loginWasSaved()))
      return result.error(kSessionError, "Could not read the saved login.");
    // Gone from an open keyring (reset, or deleted in a keyring manager): nothing to wait for.
    if (read == Read::Missing) rememberSavedLogin(false);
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
