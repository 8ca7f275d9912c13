/*
 * Runs the live preview's clock and players. A precise timer ticks every kTickMillis; each tick
 * derives the position from base_ plus the stopwatch, and rebuild turns the shown part into one
 * DirectPlayer per video slot and one hidden player per voice or music track, reusing players
 * whose key is unchanged and destroying the rest. Seeks, toggles and players' busy reports move
 * base_ to the current position and restart the stopwatch, which runs only while clockActive
 * holds. Each rebuild pass that is not interrupted by a player's report ends with changed, which
 * the page reads.
 */
#include "app/render/live_project_preview_state.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vantrel {

QString previewStatusLine(int part, int parts, double position, double total) {
  // Non-finite seconds show as 0 and llround rounds halves away from zero: part 0 of 3 at 12.5 of
  // 40 reads "Scene 1 of 3 · 13 / 40 seconds".
  auto whole = [](double seconds) { return QString::number(std::isfinite(seconds) ? std::llround(seconds) : 0); };
  return QStringLiteral("Scene ") + QString::number(part + 1) + QStringLiteral(" of ") + QString::number(parts) +
         QStringLiteral(" · ") + whole(position) + QStringLiteral(" / ") + whole(total) + QStringLiteral(" seconds");
}

double previewMusicVolume(const Scene& scene) {
  // 20 percent applies when musicLevel is missing or not a finite number; "55" gives 0.55, "150"
  // is held at 1 and "-5" at 0.
  double level = 20;
  if (const QString* text = scene.content.find(QStringLiteral("musicLevel"))) {
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (ok && std::isfinite(value)) level = value;
  }
  return std::clamp(level / 100.0, 0.0, 1.0);
}

PreviewStopwatch::PreviewStopwatch(Source source) : source_(std::move(source)) {}

// Banked time plus the running span: 300 banked, started at 1000, now 1250 gives 550.
qint64 PreviewStopwatch::elapsedMillis() const { return banked_ + (running_ ? source_() - startedAt_ : 0); }

void PreviewStopwatch::start() {
  if (running_) return;
  running_ = true;
  startedAt_ = source_();
}

void PreviewStopwatch::stop() {
  if (!running_) return;
  banked_ += source_() - startedAt_;
  running_ = false;
}

void PreviewStopwatch::reset() {
  banked_ = 0;
  // Reset keeps the running flag: a running stopwatch goes on counting from 0, a stopped one still
  // reads only its banked 0.
  startedAt_ = source_();
}

namespace {

PreviewStopwatch::Source monotonicMillis() {
  // The shared pointer keeps the QElapsedTimer alive for as long as any copy of the returned
  // function exists.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  return [clock] { return clock->elapsed(); };
}

}  // namespace

LiveProjectPreviewState::LiveProjectPreviewState(Project project, MediaPlayerFactory players,
                                                 DirectPlayer::Announce announce, QObject* parent,
                                                 PreviewStopwatch::Source clock)
    : QObject(parent), project_(std::move(project)), players_(players ? std::move(players) : platformMediaPlayers()),
      announce_(std::move(announce)), stopwatch_(clock ? std::move(clock) : monotonicMillis()) {
  // An empty project has total 0, so the first tick caps the position at 0 and stops playback.
  total_ = project_.scenes.empty() ? 0 : project_.seconds();
  stopwatch_.start();
  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(kTickMillis);
  connect(timer_, &QTimer::timeout, this, &LiveProjectPreviewState::tick);
  timer_->start();
  rebuild();
}

LiveProjectPreviewState::~LiveProjectPreviewState() {
  timer_->stop();
  stopwatch_.stop();
  slots_.clear();
  live_.clear();
}

DirectPlayer* LiveProjectPreviewState::track(const QString& kind) const {
  // The first hidden player whose key starts "track|kind|" in map order; keys for the shown part
  // only remain after a rebuild.
  for (const auto& [key, player] : live_)
    if (player->description().hidden && key.startsWith(QStringLiteral("track|") + kind + QLatin1Char('|')))
      return player.get();
  return nullptr;
}

QString LiveProjectPreviewState::statusLine() const {
  return previewStatusLine(shown_.scene, int(project_.scenes.size()), position_, total_);
}

void LiveProjectPreviewState::restartStopwatch() {
  stopwatch_.reset();
  // Reset alone leaves the stopwatch's run state; when the clock must not run, stop banks the span
  // and the second reset zeroes that bank, so it reads 0 either way.
  if (clockActive()) {
    stopwatch_.start();
  } else {
    stopwatch_.stop();
    stopwatch_.reset();
  }
}

void LiveProjectPreviewState::tick() {
  if (!clockActive()) return;
  // Capped at total_, so reaching the end stops playback and banks the stopwatch rather than
  // running past.
  position_ = std::min(total_, base_ + double(stopwatch_.elapsedMillis()) / 1000.0);
  if (position_ >= total_) {
    playing_ = false;
    stopwatch_.stop();
  }
  rebuild();
}

void LiveProjectPreviewState::toggle() {
  // Play at the end starts over from 0; the new seek generation tells every player to jump instead
  // of continuing.
  if (position_ >= total_) {
    ++seekGeneration_;
    position_ = 0;
  }
  playing_ = !playing_;
  base_ = position_;
  restartStopwatch();
  rebuild();
}

void LiveProjectPreviewState::seek(double time) {
  ++seekGeneration_;
  // Non-finite times become 0. The time is not clamped here; previewPosition clamps it when the
  // part is chosen, and the page clamps it for the slider.
  position_ = base_ = std::isfinite(time) ? time : 0;
  stopwatch_.reset();
  rebuild();
}

void LiveProjectPreviewState::busy(quint64 player, bool isBusy) {
  if (isBusy) {
    busyPlayers_.insert(player);
  } else {
    busyPlayers_.remove(player);
  }
  // Each busy change folds the time elapsed so far into base_ and restarts the stopwatch, running
  // only if clockActive now allows; this is how the clock holds while a player opens its file.
  base_ = position_;
  restartStopwatch();
  rebuild();
}

void LiveProjectPreviewState::leftForeground() {
  // Toggles only while playing, so leaving the foreground never starts playback.
  if (playing_) toggle();
}

DirectPlayer* LiveProjectPreviewState::keep(const QString& key, const DirectPlayer::Description& description,
                                            std::map<QString, std::unique_ptr<DirectPlayer>>& kept) {
  auto found = live_.find(key);
  // An existing player moves from live_ into kept and is updated in place; whatever stays in live_
  // after the rebuild is destroyed.
  if (found != live_.end()) {
    DirectPlayer* player = found->second.get();
    kept.emplace(key, std::move(found->second));
    live_.erase(found);
    player->update(description);
    return player;
  }
  // The guard drops busy reports that arrive after the state is gone.
  const QPointer<LiveProjectPreviewState> self(this);
  auto player = std::make_unique<DirectPlayer>(
      description, players_, [self](quint64 id, bool isBusy) { if (self) self->busy(id, isBusy); }, announce_);
  connect(player.get(), &DirectPlayer::changed, this, &LiveProjectPreviewState::changed);
  DirectPlayer* made = player.get();
  kept.emplace(key, std::move(player));
  return made;
}

void LiveProjectPreviewState::rebuild() {
  // A player's report during the rebuild changes the state at once; one more rebuild then shows it.
  if (rebuilding_) {
    rebuildAgain_ = true;
    return;
  }
  rebuilding_ = true;
  rebuildAgain_ = false;
  std::map<QString, std::unique_ptr<DirectPlayer>> kept;
  // Slots are rebuilt on every pass; each slot's clip points into project_.scenes.
  slots_.clear();
  if (!project_.scenes.empty()) {
    shown_ = previewPosition(project_, position_);
    const int i = shown_.scene;
    const double t = shown_.time;
    Scene& scene = project_.scenes[i];
    const bool active = clockActive();
    const size_t slotCount = scene.layout().media.size();
    for (size_t k = 0; k < slotCount; ++k) {
      const PreviewClip shown = previewClipAt(scene, int(k), t);
      PreviewSlot slot;
      slot.clip = shown.clip;
      if (shown.clip && shown.clip->video) {
        const Clip& clip = *shown.clip;
        // The clip's place in the part tells two equal clips apart.
        int index = -1;
        // The clip is found by address; the frames of two-frame parts are not in clips, so their
        // index stays -1.
        for (size_t c = 0; c < scene.clips.size(); ++c)
          if (&scene.clips[c] == &clip) index = int(c);
        DirectPlayer::Description d;
        d.path = clip.path;
        d.time = shown.time;
        d.duration = clip.seconds;
        d.start = clip.trimStart;
        // Sound is on only for slot 0 of a single-frame part or any slot of a two-frame part, and
        // then only if frameAudioEnabled allows that slot.
        d.volume = (scene.hasTwoFrames() || k == 0) && scene.frameAudioEnabled(int(k)) ? 1 : 0;
        d.seekGeneration = seekGeneration_;
        d.play = active;
        d.crop = clip.crop;
        d.fit = clip.fillFrame.value_or(scene.fillMedia) ? ImageFit::Cover : ImageFit::Contain;
        // Part, slot, clip index and path make the key, for example "slot|2|0|1|" followed by the
        // path; while it stays the same across passes the same player goes on playing.
        const QString key = QStringLiteral("slot|%1|%2|%3|").arg(i).arg(k).arg(index) + clip.path;
        slot.player = keep(key, d, kept);
      }
      slots_.push_back(slot);
    }
    for (const QString& kind : {QStringLiteral("voice"), QStringLiteral("music")}) {
      const QString* path = scene.content.find(kind + QStringLiteral("Path"));
      if (!path || path->isEmpty()) continue;
      DirectPlayer::Description d;
      d.path = *path;
      d.time = t;
      // A track spans the whole part; music loops at its musicLevel volume, narration plays once
      // at full volume.
      d.duration = scene.seconds();
      d.volume = kind == QLatin1String("music") ? previewMusicVolume(scene) : 1;
      d.seekGeneration = seekGeneration_;
      d.play = active;
      d.hidden = true;
      d.loop = kind == QLatin1String("music");
      // The part index is in the key, so moving to another part makes new track players even for
      // the same file.
      keep(QStringLiteral("track|") + kind + QStringLiteral("|%1|").arg(i) + *path, d, kept);
    }
  }
  // Players no longer shown go now; each reports not busy on the next turn of the event loop.
  std::map<QString, std::unique_ptr<DirectPlayer>> gone;
  // live_ already holds the kept players when the leftovers are destroyed in gone.clear().
  gone.swap(live_);
  live_ = std::move(kept);
  gone.clear();
  rebuilding_ = false;
  // Passes repeat until one ends without a player's report arriving during it; only that last pass
  // emits changed.
  if (rebuildAgain_) return rebuild();
  Q_EMIT changed();
}

}  // namespace vantrel
