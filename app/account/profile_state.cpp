/*
 * Keeps the profile page's fields for the current account (texts, image paths, and switches stored
 * as "true"/"false" strings), fills them from a ProfileStore and writes them back through it. Each
 * edit bumps a counter, shows the saving status and schedules an autosave that runs only while its
 * autosave ticket is still current. Each load takes a ticket from loads_, so a reply for an
 * earlier load or account is dropped, and only a successful load sets store_, without which save
 * does nothing. A change of account saves the old values, empties the fields and loads again;
 * close saves and then marks the state closed, so later save results no longer touch the status.
 */
#include "app/account/profile_state.h"

#include "app/core/clock.h"
#include "app/core/log.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/model/background_task.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <QRegularExpression>

#include <unistd.h>

namespace vantrel {
namespace {

const QString kSaving = QStringLiteral("Saving…");
const QString kSaved = QStringLiteral("Saved on this device");

// An already finished future for the paths that have nothing to wait for.
QFuture<void> ready() { return QtFuture::makeReadyFuture(); }

// The full set of switches: load only overwrites keys present here, so a profile cannot add
// others.
StringMap defaultSwitches() {
  return {{QStringLiteral("showCity"), QStringLiteral("false")},
          {QStringLiteral("showReporter"), QStringLiteral("false")},
          {QStringLiteral("showReporterPhoto"), QStringLiteral("true")}};
}

QString keyOf(const AccountIdentity& account) {
  // A Failure while deriving the key gives an empty key, which then compares like any other key in
  // accountChanged and is never "guest".
  try {
    return ProfileStore::accountKey(account.user());
  } catch (const Failure&) {
    return QString();
  }
}

}  // namespace

const QStringList& ProfilePageState::textKeys() {
  static const QStringList keys = {"fullName", "channelName", "cityName", "reporterName", "facebook",
                                   "youtube",  "x",           "email",    "mobile"};
  return keys;
}

// Empty counts as complete. "9876543210" passes the anchored pattern; "98765 4321" or
// "+919876543210" does not, so those are incomplete.
bool ProfilePageState::mobileIncomplete(const QString& mobile) {
  static const QRegularExpression tenDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{10}")));
  return !mobile.isEmpty() && !tenDigits.match(mobile).hasMatch();
}

ProfilePageState::ProfilePageState(const AccountIdentity& account, QString documents, Services services, QObject* parent)
    : QObject(parent), account_(account), documents_(std::move(documents)), services_(std::move(services)),
      currentKey_(keyOf(account)) {
  timer_ = timerOr(services_.timer, this);
  resetFields();
  connect(&account_, &AccountIdentity::changed, this, &ProfilePageState::accountChanged);
}

void ProfilePageState::resetFields() {
  texts_.clear();
  // Every text key is present, if empty, so currentProfile writes each of them and text() has a
  // value for each.
  for (const QString& key : textKeys()) texts_.set(key, QString());
  images_.clear();
  switches_ = defaultSwitches();
}

void ProfilePageState::setText(const QString& key, const QString& value) {
  // An unchanged value is no edit: no counter bump, no status change and no new autosave.
  if (texts_.value(key) == value) return;
  texts_.set(key, value);
  edited();
}

void ProfilePageState::removeImage(const QString& key) {
  // Removing an image that is not set still counts as an edit.
  images_.remove(key);
  edited();
}

void ProfilePageState::setSwitch(const QString& key, bool on) {
  switches_.set(key, on ? QStringLiteral("true") : QStringLiteral("false"));
  edited();
}

void ProfilePageState::edited() {
  // save compares this counter with its own snapshot to tell whether anything changed while it
  // ran.
  ++edits_;
  status_ = kSaving;
  // The QPointer skips the save if the state is gone; the ticket taken here skips it once a newer
  // edit or a supersede has come.
  timer_(kAutosaveAfter, [self = QPointer<ProfilePageState>(this), due = autosaves_.next()] {
    if (self && due.current()) self->save();
  });
  Q_EMIT updated();
}

QFuture<void> ProfilePageState::load(bool retry) {
  // Taking a new ticket makes every earlier load's reply, and every save whose result is tied to
  // an earlier ticket, stale.
  const Latest::Ticket ticket = loads_.next();
  loadError_.reset();
  Q_EMIT updated();
  auto finished = promises::make<void>();
  std::optional<ProfileStore> candidate;
  QFuture<Profile> loading;
  // Failures of finding the store or starting the read become a failed future, so the one handler
  // below deals with all of them.
  try {
    candidate = ProfileStore::forAccount(documents_, account_.user());
    loading = candidate->load();
  } catch (...) {
    loading = QtFuture::makeExceptionalFuture<Profile>(std::current_exception());
  }
  // Read on a worker: the page may be closed before the profile arrives.
  whenSettled(loading, this, [this, ticket, retry, candidate, finished](Settled<Profile> result) {
    // A stale reply finishes the returned future without touching any field.
    if (!ticket.current()) return finished->finish();
    try {
      const Profile profile = result.get();
      for (const QString& key : textKeys()) texts_.set(key, profile.value(key));
      static const QRegularExpression noise(QStringLiteral("[\\s()\\-]"));
      static const QRegularExpression indian(QStringLiteral("^\\+91([0-9]{10})$"));
      // Spaces, brackets and dashes are dropped before matching: "+91 98765-43210" becomes
      // "+919876543210" and the field gets "9876543210". Any other form stays as stored, for
      // mobileIncomplete to flag.
      const QRegularExpressionMatch mobile = indian.match(profile.value(QStringLiteral("mobile")).remove(noise));
      if (mobile.hasMatch()) texts_.set(QStringLiteral("mobile"), mobile.captured(1));
      images_.clear();
      for (const QString& key : {QStringLiteral("logo"), QStringLiteral("reporter")})
        if (!profile.value(key).isEmpty()) images_.set(key, profile.value(key));
      // Keeps the current value for switches the profile lacks; any stored value but "true" reads
      // as "false".
      for (const QString& key : switches_.keys())
        if (profile.contains(key))
          switches_.set(key, profile.value(key) == QLatin1String("true") ? QStringLiteral("true")
                                                                         : QStringLiteral("false"));
      // The store becomes current only here, so saves and image picks wait for a good load.
      store_ = candidate;
      loaded_ = true;
      loadError_.reset();
      status_ = kSaved;
      Q_EMIT fieldsReset();
      Q_EMIT updated();
      finished->finish();
    } catch (const ProfileFormatError&) {
      qCDebug(vantrelLog, "Profile load failed (ProfileFormatError)");
      loadError_ = QStringLiteral("Your profile could not be opened. Existing files have been preserved.");
      Q_EMIT updated();
      finished->finish();
    } catch (...) {
      // A file-system failure may pass: one quiet retry first.
      if (retry) {
        // The retry checks the ticket first, since any load begun since then makes it pointless;
        // the retried load(false) takes its own ticket and cannot retry again.
        timer_(kLoadRetryAfter, [self = QPointer<ProfilePageState>(this), ticket, finished] {
          if (!self || !ticket.current()) return finished->finish();
          whenSettled(self->load(false), self.data(), [finished](Settled<void>) { finished->finish(); });
        });
        return;
      }
      qCDebug(vantrelLog, "Profile load failed (Failure)");
      loadError_ = QStringLiteral("Your profile could not be opened. Existing files have been preserved.");
      Q_EMIT updated();
      finished->finish();
    }
  });
  return finished->future();
}

Profile ProfilePageState::currentProfile() const {
  Profile profile;
  for (const QString& key : textKeys()) profile.set(key, texts_.value(key));
  for (const auto& [key, path] : images_) profile.set(key, path);
  for (const auto& [key, value] : switches_) profile.set(key, value);
  return profile;
}

QFuture<void> ProfilePageState::save(bool notify) {
  // Before a successful load there is nothing to write to, and an empty form must not overwrite
  // the file.
  if (!loaded_ || !store_) return ready();
  const int edits = edits_;
  // The file is written either way; the page hears of it only while the same profile is loaded.
  return whenSettled(store_->save(currentProfile()), this, loads_.current(), [this, notify, edits](Settled<void> result) {
    if (closed_) return;
    const bool ok = result.ok();
    if (notify && services_.messageBar)
      services_.messageBar(ok ? QStringLiteral("Profile saved successfully")
                           : QStringLiteral("Could not save profile. Please try again."));
    // "Saved" is shown only when no edit came during the write: with edits_ at 3 when the save
    // began and 4 now, the status stays "Saving…" for the autosave still due.
    if (!ok)
      status_ = QStringLiteral("Save failed. Tap Save to retry.");
    else if (edits_ == edits)
      status_ = kSaved;
    Q_EMIT updated();
  });
}

QFuture<void> ProfilePageState::pickImage(const QString& key) {
  // Without a loaded store or a picker nothing happens and the future is already finished.
  if (!store_ || !services_.pickImage) return ready();
  // The current, not a new, load ticket: an account change or reload while picking discards the
  // picture.
  const Latest::Ticket ticket = loads_.current();
  busy_ = true;
  Q_EMIT updated();
  // Every step is delivered to this state, so `end` only runs while it is there.
  auto finished = promises::make<void>();
  // A cancelled pick or a stale result ends quietly; only real failures show the message.
  auto end = [this, finished](bool failed) {
    if (failed && services_.messageBar) services_.messageBar(QStringLiteral("Could not import image. Try a PNG or JPG."));
    busy_ = false;
    Q_EMIT updated();
    finished->finish();
  };
  const bool logo = key == QLatin1String("logo");
  // Typed values reach the file before the picker opens; the outcome of that save does not stop
  // the pick.
  whenSettled(save(), this, [this, key, logo, ticket, end](Settled<void>) {
    whenSettled(services_.pickImage(logo ? QStringLiteral("logo") : QStringLiteral("reporter photo"), logo), this,
                [this, key, ticket, end](Settled<std::optional<QByteArray>> picked) {
                  if (!picked.ok()) return end(true);
                  const std::optional<QByteArray>& bytes = *picked.value;
                  if (!bytes || !ticket.current() || !store_) return end(false);
                  const QString folder = store_->folder() + QStringLiteral("/images");
                  // A new file named by the clock in the store's images folder; the old picture's
                  // file is left as it is.
                  const QString path = folder + '/' + Clock::timestamp() + QStringLiteral(".png");
                  const QFuture<void> writing = runInBackground([folder, path, png = *bytes] {
                    if (!QDir().mkpath(folder)) throw Failure(QStringLiteral("no folder"));
                    QFile file(path);
                    // The bytes must be fully written, flushed and synced to disk before the path
                    // goes into the profile.
                    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush() ||
                        ::fsync(file.handle()) != 0)
                      throw Failure(QStringLiteral("not written"));
                  });
                  whenSettled(writing, this, [this, key, path, ticket, end](Settled<void> written) {
                    if (!written.ok()) return end(true);
                    if (!ticket.current()) return end(false);
                    // Records the path as an edit, which schedules an autosave, and also saves at
                    // once; the busy flag clears once that save settles, whatever its outcome.
                    images_.set(key, path);
                    edited();
                    whenSettled(save(), this, [end](Settled<void>) { end(false); });
                  });
                });
  });
  return finished->future();
}

void ProfilePageState::accountChanged() {
  const QString key = keyOf(account_);
  if (key == currentKey_) return;
  save();  // the old values, through the old store
  currentKey_ = key;
  // Drops the old account's pending autosave so it cannot fire against the new fields.
  autosaves_.supersede();
  // The save started above took its snapshot before this bump, so it cannot report "Saved" for the
  // new account's fields.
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
  // Only leaving the foreground saves; returning does nothing here.
  if (!leftForeground(state)) return;
  autosaves_.supersede();
  save();
}

void ProfilePageState::close() {
  // The pending autosave is dropped in favour of this immediate save; closed_ is set after it
  // starts, so the write happens but its result is not shown.
  autosaves_.supersede();
  save();
  closed_ = true;
}

}  // namespace vantrel
