/*
 * Holds the profile form's values for the current account and loads and saves them through a
 * ProfileStore in the documents folder. Every edit bumps an edit counter, shows "Saving…" and
 * restarts a 400 ms single-shot autosave; save writes the current values and shows "Saved" only if
 * no edit came since it began. load, save and pickImage capture loadGeneration_ and a QPointer to
 * the state, so answers for an old load or a destroyed state are dropped. An account change saves
 * through the old store, clears the fields and loads anew; leaving the foreground and close stop
 * the timer and save.
 */
#include "app/account/profile_page_state.h"

#include "app/core/clock.h"
#include "app/core/settled.h"
#include "app/model/background_task.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>

#include <unistd.h>

namespace vantrel {
namespace {

const QString kSaving = QStringLiteral("Saving…");
const QString kSaved = QStringLiteral("Saved on this device");

QFuture<void> ready() { return QtFuture::makeReadyFuture(); }

// Switches are kept as "true" or "false" text, beside the other values in the same profile.
StringMap defaultSwitches() {
  return {{QStringLiteral("showCity"), QStringLiteral("false")},
          {QStringLiteral("showReporter"), QStringLiteral("false")},
          {QStringLiteral("showReporterPhoto"), QStringLiteral("true")}};
}

QString keyOf(const AccountIdentity& account) {
  try {
    return ProfileStore::accountKey(account.user());
  } catch (const Failure&) {
    return QString();
  }
}

}  // namespace

// load and currentProfile read and write only these keys, so a profile's other values never reach
// texts_.
const QStringList& ProfilePageState::textKeys() {
  static const QStringList keys = {"fullName", "channelName", "cityName", "reporterName", "facebook",
                                   "youtube",  "x",           "email",    "mobile"};
  return keys;
}

ProfilePageState::ProfilePageState(const AccountIdentity& account, QString documents, Seams seams, QObject* parent)
    : QObject(parent), account_(account), documents_(std::move(documents)), seams_(std::move(seams)),
      currentKey_(keyOf(account)) {
  // Every text key starts with empty text, so reads before a load find a value.
  resetFields();
  autosave_.setSingleShot(true);
  autosave_.setInterval(400);
  connect(&autosave_, &QTimer::timeout, this, [this] { save(); });
  connect(&account_, &AccountIdentity::changed, this, &ProfilePageState::accountChanged);
}

void ProfilePageState::resetFields() {
  texts_.clear();
  for (const QString& key : textKeys()) texts_.set(key, QString());
  images_.clear();
  switches_ = defaultSwitches();
}

void ProfilePageState::setText(const QString& key, const QString& value) {
  // Setting the same value again is not an edit and starts no autosave.
  if (texts_.value(key) == value) return;
  texts_.set(key, value);
  edited();
}

void ProfilePageState::removeImage(const QString& key) {
  // Removing an image that is not there still counts as an edit.
  images_.remove(key);
  edited();
}

void ProfilePageState::setSwitch(const QString& key, bool on) {
  switches_.set(key, on ? QStringLiteral("true") : QStringLiteral("false"));
  edited();
}

void ProfilePageState::edited() {
  ++edits_;
  status_ = kSaving;
  autosave_.start();
  Q_EMIT updated();
}

QFuture<void> ProfilePageState::load(bool retry) {
  // Each load takes a new generation; a result whose generation is no longer the latest only
  // finishes its future.
  const int generation = ++loadGeneration_;
  loadError_.reset();
  Q_EMIT updated();
  auto finished = std::make_shared<QPromise<void>>();
  finished->start();
  QFuture<void> done = finished->future();
  std::optional<ProfileStore> candidate;
  QFuture<Profile> loading;
  try {
    candidate = ProfileStore::forAccount(documents_, account_.user());
    loading = candidate->load();
  } catch (...) {
    // Failures of forAccount or of starting the read become a failed future, so the handler below
    // reports them like a failed read.
    loading = QtFuture::makeExceptionalFuture<Profile>(std::current_exception());
  }
  QPointer<ProfilePageState> self(this);
  // Read on a worker: the page may be closed before the profile arrives.
  whenSettled(loading, this, [self, generation, retry, candidate, finished](Settled<Profile> result) {
    if (!self || self->loadGeneration_ != generation) return finished->finish();
    try {
      const Profile profile = result.get();
      for (const QString& key : textKeys()) self->texts_.set(key, profile.value(key));
      // A stored "+91 (987) 654-3210" loses spaces, brackets and dashes, becomes "+919876543210"
      // and keeps "9876543210"; a number in any other form stays as stored.
      static const QRegularExpression noise(QStringLiteral("[\\s()\\-]"));
      static const QRegularExpression indian(QStringLiteral("^\\+91([0-9]{10})$"));
      const QRegularExpressionMatch mobile = indian.match(profile.value(QStringLiteral("mobile")).remove(noise));
      if (mobile.hasMatch()) self->texts_.set(QStringLiteral("mobile"), mobile.captured(1));
      self->images_.clear();
      for (const QString& key : {QStringLiteral("logo"), QStringLiteral("reporter")})
        if (!profile.value(key).isEmpty()) self->images_.set(key, profile.value(key));
      // Only the switches already known are read; any stored value other than "true" becomes
      // "false", and a missing key keeps its current value.
      for (const QString& key : self->switches_.keys())
        if (profile.contains(key))
          self->switches_.set(key, profile.value(key) == QLatin1String("true") ? QStringLiteral("true")
                                                                              : QStringLiteral("false"));
      // store_ is set only on success, so save stays a no-op until a load has worked.
      self->store_ = candidate;
      self->loaded_ = true;
      self->loadError_.reset();
      self->status_ = kSaved;
      Q_EMIT self->fieldsReset();
      Q_EMIT self->updated();
      finished->finish();
    } catch (const ProfileFormatError&) {
      qDebug("Profile load failed (ProfileFormatError)");
      self->loadError_ = QStringLiteral("Your profile could not be opened. Existing files have been preserved.");
      Q_EMIT self->updated();
      finished->finish();
    } catch (...) {
      // A file-system failure may pass: one quiet retry first.
      if (retry) {
        // The second load runs with retry off, so there is at most one quiet retry; this load's
        // future finishes when that one does.
        QTimer::singleShot(300, self, [self, generation, finished] {
          if (!self || self->loadGeneration_ != generation) return finished->finish();
          self->load(false).then(self, [finished] { finished->finish(); });
        });
        return;
      }
      qDebug("Profile load failed (Failure)");
      self->loadError_ = QStringLiteral("Your profile could not be opened. Existing files have been preserved.");
      Q_EMIT self->updated();
      finished->finish();
    }
  });
  return done;
}

Profile ProfilePageState::currentProfile() const {
  Profile profile;
  for (const QString& key : textKeys()) profile.set(key, texts_.value(key));
  for (const auto& [key, path] : images_) profile.set(key, path);
  for (const auto& [key, value] : switches_) profile.set(key, value);
  return profile;
}

QFuture<void> ProfilePageState::save(bool notify) {
  // Before a successful load nothing is written and a ready future comes back.
  if (!loaded_ || !store_) return ready();
  const int edits = edits_;
  const int generation = loadGeneration_;
  QPointer<ProfilePageState> self(this);
  auto finished = std::make_shared<QPromise<void>>();
  finished->start();
  QFuture<void> done = finished->future();
  whenSettled(store_->save(currentProfile()), this, [self, notify, edits, generation, finished](Settled<void> result) {
    bool ok = true;
    try {
      result.get();
    } catch (...) {
      ok = false;
    }
    // A closed, destroyed or reloaded state gets no message or status change, but the future still
    // finishes.
    if (self && !self->closed_ && self->loadGeneration_ == generation) {
      if (notify && self->seams_.messageBar)
        self->seams_.messageBar(ok ? QStringLiteral("Profile saved successfully")
                                   : QStringLiteral("Could not save profile. Please try again."));
      // A failure always shows; success shows "Saved" only if edits_ is unchanged: a save started
      // at 5 edits while typing makes 6 keeps "Saving…", and the restarted autosave follows.
      if (!ok)
        self->status_ = QStringLiteral("Save failed. Tap Save to retry.");
      else if (self->edits_ == edits)
        self->status_ = kSaved;
      Q_EMIT self->updated();
    }
    finished->finish();
  });
  return done;
}

QFuture<void> ProfilePageState::pickImage(const QString& key) {
  if (!store_ || !seams_.pickImage) return ready();
  const int generation = loadGeneration_;
  // busy_ stays set through the save, the picker and the write; end clears it on every path.
  busy_ = true;
  Q_EMIT updated();
  QPointer<ProfilePageState> self(this);
  auto finished = std::make_shared<QPromise<void>>();
  finished->start();
  QFuture<void> done = finished->future();
  auto end = [self, finished](bool failed) {
    if (self) {
      if (failed && self->seams_.messageBar) self->seams_.messageBar(QStringLiteral("Could not import image. Try a PNG or JPG."));
      self->busy_ = false;
      Q_EMIT self->updated();
    }
    finished->finish();
  };
  const bool logo = key == QLatin1String("logo");
  // Pending values are saved before the picker opens.
  save().then(this, [self, key, logo, generation, end] {
    if (!self) return end(false);
    self->seams_.pickImage(logo ? QStringLiteral("logo") : QStringLiteral("reporter photo"), logo)
        .then(self, [self, key, generation, end](QFuture<std::optional<QByteArray>> picked) {
          std::optional<QByteArray> bytes;
          try {
            bytes = picked.result();
          } catch (...) {
            return end(true);
          }
          // A cancelled pick, a newer load or a lost store ends without a message.
          if (!self || !bytes || self->loadGeneration_ != generation || !self->store_) return end(false);
          const QString folder = self->store_->folder() + QStringLiteral("/images");
          const QString path = folder + '/' + Clock::timestamp() + QStringLiteral(".png");
          const QFuture<void> writing = runInBackground([folder, path, png = *bytes] {
            if (!QDir().mkpath(folder)) throw Failure(QStringLiteral("no folder"));
            QFile file(path);
            // fsync makes the file reach the disk before its path goes into the profile.
            if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush() ||
                ::fsync(file.handle()) != 0)
              throw Failure(QStringLiteral("not written"));
          });
          whenSettled(writing, self, [self, key, path, generation, end](Settled<void> written) {
            try {
              written.get();
            } catch (...) {
              return end(true);
            }
            if (!self || self->loadGeneration_ != generation) return end(false);
            self->images_.set(key, path);
            self->edited();
            // Saves at once instead of waiting for the autosave that edited started; end runs when
            // that save settles.
            self->save().then(self, [end] { end(false); });
          });
        });
  });
  return done;
}

void ProfilePageState::accountChanged() {
  const QString key = keyOf(account_);
  if (key == currentKey_) return;
  // The save starts before currentKey_ and store_ change, so it writes the old account's values.
  save();  // the old values, through the old store
  currentKey_ = key;
  autosave_.stop();
  // The counter moves on so no save begun before the change can count as the latest.
  ++edits_;
  loaded_ = false;
  store_.reset();
  resetFields();
  loadError_.reset();
  status_ = QStringLiteral("Loading profile…");
  Q_EMIT fieldsReset();
  Q_EMIT updated();
  load();
}

void ProfilePageState::lifecycleChanged(Lifecycle state) {
  // Only a change that leftForeground accepts stops the timer and saves.
  if (!leftForeground(state)) return;
  autosave_.stop();
  save();
}

void ProfilePageState::close() {
  autosave_.stop();
  save();
  // closed_ is set after the save starts, so when it settles it posts no status or message.
  closed_ = true;
}

}  // namespace vantrel
