/*
 * Keeps a media player in step with a time set from outside. directSync is a pure decision from
 * the owner's time, the piece's bounds and the file length; DirectPlayer applies it. Construction
 * schedules open, which reports busy, races the player's open against a 15 s timer and on success
 * applies volume and looping before the first synchronise. Every update re-runs synchronise, which
 * seeks when directSync asks and, once a seek completes, plays or pauses by the latest
 * description; requests arriving during a seek fold into one more pass.
 */
#include "app/render/direct_player.h"

#include <QTimer>

#include <atomic>
#include <cmath>

namespace vantrel {

namespace {

// Ids are unique across players and threads; the owner's busy reports are keyed by them.
std::atomic<quint64> nextPlayerId{1};

// NaN or infinite inputs become the fallback, so the arithmetic below stays finite.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

DirectSync directSync(double time, double duration, double start, bool loop, bool play, qint64 fileMillis,
                      int seekGeneration, int lastGeneration, bool atEnd) {
  time = finiteOr(time, 0);
  start = std::max(0.0, finiteOr(start, 0));
  DirectSync sync;
  // Seconds the file holds after start, never negative: a 10 s file with start 4 leaves 6.
  const double available = std::max(0.0, double(std::max<qint64>(0, fileMillis)) / 1000.0 - start);
  // The playable length c is the duration cut to what is available: duration 8 there gives c = 6.
  const double c = std::max(0.0, std::min(finiteOr(duration, 0), available));
  sync.playable = c;
  double target = time;
  if (loop && c > 0) {
    // Looping maps time into one piece: time 14 with c = 6 gives 2, and -1 gives 5.
    target = std::fmod(time, c);
    if (target < 0) target += c;
  }
  // Parks no later than 40 ms before the end: with c = 6 and time 7 not looping, pos is 5.96.
  const double pos = std::clamp(target, 0.0, std::max(0.0, c - 0.04));
  sync.ended = !loop && time >= c;
  // Seeks on a new generation, or once on reaching the end; atEnd keeps later syncs past the end
  // from seeking again.
  if (seekGeneration != lastGeneration || (sync.ended && !atEnd))
    sync.seekTo = static_cast<qint64>(std::llround((start + pos) * 1000));
  // Without looping, playing stops at the end.
  sync.shouldPlay = play && (loop || time < c);
  return sync;
}

QString DirectPlayer::audioFailureSentence() {
  return QStringLiteral("An audio track could not be played. Check it in the Audio tab.");
}

DirectPlayer::DirectPlayer(Description description, const MediaPlayerFactory& players, Busy onBusy,
                           Announce announce, QObject* parent)
    : QObject(parent), id_(nextPlayerId++), description_(std::move(description)),
      player_(players(description_.path)), onBusy_(std::move(onBusy)), announce_(std::move(announce)) {
  // A hidden, sound-only piece shows nothing, so its frames do not signal.
  connect(player_.get(), &MediaPlayer::pictureChanged, this, [this] {
    if (!description_.hidden) Q_EMIT changed();
  });
  connect(player_.get(), &MediaPlayer::changed, this, [this] {
    // Failures after opening are latched once; before ready, openFinished handles them.
    if (ready_ && !failed_ && player_->hasFailed()) fail();
  });
  // Deferred, so the constructor returns before any busy report or changed signal.
  QTimer::singleShot(0, this, &DirectPlayer::open);
}

DirectPlayer::~DirectPlayer() {
  // Disconnecting first keeps the file player's last signals from reaching this object while it is
  // destroyed.
  player_->disconnect(this);
  player_.reset();
  // Busy function and id are copied, since this object is gone when the deferred call runs.
  if (onBusy_) QTimer::singleShot(0, [busy = onBusy_, id = id_] { busy(id, false); });
}

void DirectPlayer::open() {
  opening_ = true;
  if (onBusy_) onBusy_(id_, true);
  // The platform player has no time limit of its own.
  QTimer::singleShot(kOpenLimitMillis, this, [this] {
    // Whichever of the timer and the open answer comes first wins; opening_ makes the other do
    // nothing.
    if (opening_) openFinished(false);
  });
  player_->open([this](bool ok) {
    if (opening_) openFinished(ok);
  });
}

void DirectPlayer::openFinished(bool ok) {
  opening_ = false;
  if (ok && !player_->hasFailed()) {
    player_->setVolume(description_.volume);
    player_->setLooping(description_.loop);
    ready_ = true;
    Q_EMIT changed();
  } else {
    failed_ = true;
    // A sound-only piece has no picture to show its failure, so it is announced.
    if (description_.hidden && announce_) announce_(audioFailureSentence());
    Q_EMIT changed();
  }
  if (onBusy_) onBusy_(id_, false);
  // Brings the new player to the current time; does nothing once failed.
  synchronise();
}

void DirectPlayer::update(const Description& description) {
  // Compared before the old time is replaced.
  const bool wentBack = description.time < description_.time;
  // Path, volume and looping belong to the piece; a change of them is a new player.
  const Description previous = description_;
  description_ = description;
  description_.path = previous.path;
  description_.volume = previous.volume;
  description_.loop = previous.loop;
  description_.hidden = previous.hidden;
  if (wentBack) {
    // Forgetting the generation forces a seek on this sync; the counter tells a seek in flight
    // that the time moved back.
    lastGeneration_ = -1;
    ++timeWentBack_;
  }
  synchronise();
}

QImage DirectPlayer::picture() const { return ready_ && !failed_ ? player_->picture() : QImage(); }

void DirectPlayer::setFitting(const SlotFitting& fitting) {
  if (!description_.hidden) player_->setFitting(fitting);
}

std::optional<FittedPicture> DirectPlayer::fittedPicture() const {
  return ready_ && !failed_ ? player_->fittedPicture() : std::nullopt;
}

void DirectPlayer::fail() {
  failed_ = true;
  Q_EMIT changed();
}

void DirectPlayer::synchronise() {
  if (!ready_ || failed_) return;
  // A request while one runs is kept, not dropped: the picture must follow the last request.
  if (syncing_) {
    syncAgain_ = true;
    return;
  }
  syncing_ = true;
  syncAgain_ = false;
  // A snapshot, so the decision uses one consistent description even if update runs during the
  // seek.
  const Description d = description_;
  const DirectSync sync = directSync(d.time, d.duration, d.start, d.loop, d.play, player_->duration(), d.seekGeneration,
                                     lastGeneration_, atEnd_);
  auto finish = [this, sync] {
    atEnd_ = sync.ended;
    const Description& now = description_;
    // Follows the latest description rather than the snapshot, since update may have changed it
    // during the seek.
    const bool shouldPlay = now.play && (now.loop || now.time < sync.playable);
    if (shouldPlay && !player_->isPlaying()) player_->play();
    if (!shouldPlay && player_->isPlaying()) player_->pause();
    if (player_->hasFailed()) fail();
    syncing_ = false;
    // One extra pass covers every request folded in while this one ran.
    if (syncAgain_ && !failed_) synchronise();
  };
  if (sync.seekTo) {
    const int generation = d.seekGeneration;
    const int wentBackBefore = timeWentBack_;
    player_->seek(*sync.seekTo, [this, generation, wentBackBefore, finish](bool ok) {
      // A failed seek latches failure and ends this sync.
      if (!ok) {
        syncing_ = false;
        fail();
        return;
      }
      // Time that went back meanwhile still needs its own seek.
      if (timeWentBack_ == wentBackBefore) lastGeneration_ = generation;
      finish();
    });
    return;
  }
  finish();
}

}  // namespace vantrel
