/*
 * Tracks which audio file plays and when the voiceover ends. listen and stopListening run through
 * the panel work, ask the audio service, and on success update playingPath_ and redraw. The play
 * answer only tells that playback started, so for the voiceover a single-shot timer set to its
 * length clears playingPath_ afterwards. deleteVoiceover stops sound before it removes the voice
 * content.
 */
#include "app/media/listening_state.h"

#include "app/core/numbers.h"
#include "app/core/settled.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;

ListeningState::ListeningState(AudioPanelWork& work, QObject* parent) : QObject(parent), work_(work) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    playingPath_.reset();
    Q_EMIT work_.redraw();
  });
}

double ListeningState::voiceSeconds() const { return parseFiniteDecimal(work_.content("voiceSeconds")).value_or(0); }

void ListeningState::clearPlaying() {
  timer_.stop();
  playingPath_.reset();
}

void ListeningState::listen(const QString& path, double volume) {
  work_.run([this, path, volume](AudioPanelWork::Done done) {
    whenSettled(work_.audio().play(path, volume), this, [this, done, path](const Settled<Value>& played) {
      // A failed play leaves playingPath_ and the timer as they were.
      if (!played.ok()) return done(played.failure);
      // Clearing first stops an earlier voiceover's timer before the new path is kept.
      clearPlaying();
      playingPath_ = path;
      Q_EMIT work_.redraw();
      if (path == work_.content("voicePath")) {
        if (const std::optional<double> seconds = parseFiniteDecimal(work_.content("voiceSeconds"))) {
          // Worked: 2.5 s gives 2500 ms; the 1e-6 keeps float noise such as 2500.0000001 from
          // rounding up to 2501, and the clamp keeps the interval in int's range.
          const double ms = std::ceil(*seconds * 1000.0 - 1e-6);
          timer_.start(static_cast<int>(std::clamp(ms, 0.0, 2147483647.0)));
        }
      }
      done(nullptr);
    });
  });
}

void ListeningState::stopListening() {
  work_.run([this](AudioPanelWork::Done done) {
    whenSettled(work_.audio().stop(), this, [this, done](const Settled<Value>& stopped) {
      clearPlaying();
      done(stopped.failure);
    });
  });
}

void ListeningState::testVoiceover() {
  const QString path = work_.content("voicePath");
  // Pressing test while the voiceover plays stops it; otherwise it plays at full volume.
  if (playingPath_ && *playingPath_ == path) return stopListening();
  listen(path, 1.0);
}

void ListeningState::deleteVoiceover() {
  // Skipped while locked; only a stop that succeeds removes the three voice keys and reports the
  // change.
  if (work_.locked()) return;
  whenSettled(work_.audio().stop(), this, [this](const Settled<Value>& stopped) {
    if (!stopped.ok()) return work_.error(stopped.failure);
    clearPlaying();
    work_.removeContent("voicePath");
    work_.removeContent("voiceSeconds");
    work_.removeContent("voiceName");
    work_.change();
  });
}

}  // namespace vantrel
