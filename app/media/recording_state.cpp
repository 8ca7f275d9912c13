/*
 * Records narration from the microphone through the audio client. toggle hands a start or a stop
 * to the panel's work runner. start saves the script and scene length, stops playback and asks the
 * host to begin. A one-second tick chain then counts elapsed time and stops the recording at the
 * hour limit. Superseding `ticks_` ends that chain. close covers the panel going away: a running
 * recording is stopped and written through the editor's binding, and one still starting is flagged
 * so its late answer is stopped.
 */
#include "app/media/recording_state.h"

#include "app/core/settled.h"
#include "app/media/media_sentences.h"
#include "app/model/project.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel {

using Value = VantrelAudio::Value;
using Map = VantrelAudio::Map;

namespace {

// Shown after a stop that returned a recording; the next line is chosen instead when the elapsed
// count reached kLimitSeconds.
constexpr char kSaved[] = "Recording saved and added to this scene. Export video to include your voice.";
constexpr char kHourReached[] = "Recordings stop after one hour. Your recording was saved and added to this scene.";

}  // namespace

RecordingState::RecordingState(AudioPanelWork& work, ListeningState& listening, QObject* parent)
    : QObject(parent), work_(work), listening_(listening), timer_(timerOr(work.services().timer, this)) {}

// Pending tick callbacks capture `this`; superseding makes each of them return before touching the
// object.
RecordingState::~RecordingState() { ticks_.supersede(); }

void RecordingState::scheduleTick() {
  // The ticket is copied into the callback, so a tick queued before a supersede fails `current()`
  // and neither counts nor reschedules.
  timer_(kTick, [this, tick = ticks_.current()] {
    if (!tick.current()) return;
    // The next tick is queued before counting, so after 3600 ticks `elapsedSeconds_` equals
    // kLimitSeconds and the stop runs; if the work runner is busy, the check repeats on the
    // following tick.
    scheduleTick();
    ++elapsedSeconds_;
    Q_EMIT work_.redraw();
    // A recording is capped at an hour (the host keeps no more); it is saved, not lost.
    if (elapsedSeconds_ >= kLimitSeconds && recording() && !work_.busy()) toggle();
  });
}

void RecordingState::toggle() {
  work_.run([this](AudioPanelWork::Done done) {
    if (recording()) stop(std::move(done));
    else start(std::move(done));
  });
}

void RecordingState::start(AudioPanelWork::Done done) {
  work_.setContent("voiceScript", work_.script());
  // Without a scene the target keeps its previous value.
  if (const Scene* scene = work_.part()) targetSeconds_ = scene->seconds();
  work_.tellEditor();
  work_.audio().stop();
  listening_.clearPlaying();
  starting_ = true;
  // The answer's one receiver: a recording that starts after the panel went is stopped at once and
  // dropped, whether this state is still there or not.
  const AudioClient audio = work_.audio();
  whenSettled(audio.recordStart(), QCoreApplication::instance(),
              [self = QPointer<RecordingState>(this), audio, done](const Settled<Value>& started) {
                // `closed_` is set by close while `starting_` was true, so this answer belongs to
                // a panel that is gone.
                if (!self || self->closed_) {
                  if (started.ok()) audio.recordStop();
                  return;
                }
                self->starting_ = false;
                // On failure the recording flag stays false and the failure goes to the work
                // runner.
                if (!started.ok()) return done(started.failure);
                self->work_.setRecording(true);
                self->elapsedSeconds_ = 0;
                // Drops any tick chain left from an earlier recording before the count restarts at
                // 0.
                self->ticks_.supersede();
                self->scheduleTick();
                self->work_.change();
                done(nullptr);
              });
}

void RecordingState::stop(AudioPanelWork::Done done) {
  // Bound to `this`, so the answer is dropped if the state has been destroyed.
  whenSettled(work_.audio().recordStop(), this,
              [this, done](const Settled<std::optional<Map>>& stopped) {
                // The answer may carry no map; then nothing is stored, but the flags below are
                // still cleared.
                if (stopped.ok() && *stopped.value) {
                  work_.storeVoice(**stopped.value, media_sentences::kRecordedVoice);
                  if (const auto& message = work_.services().message)
                    message(elapsedSeconds_ >= kLimitSeconds ? kHourReached : kSaved);
                }
                // Runs whether or not the stop succeeded, so a failed stop still leaves the panel
                // not recording.
                ticks_.supersede();
                listening_.stopTimer();
                work_.setRecording(false);
                done(stopped.failure);
              });
}

void RecordingState::applicationStateChanged(Qt::ApplicationState state) {
  if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && recording() && !work_.busy()) toggle();
}

void RecordingState::close(bool storeAtOnce) {
  ticks_.supersede();
  const AudioPanelBinding binding = work_.binding();
  const AudioClient audio = work_.audio();
  // With a living owner, the answer is written into the part through the binding rather than
  // through this state.
  if (recording() && binding.owner) {
    work_.setRecording(false);
    // The answer outlives this panel: it is stored through the editor's state, or dropped with it.
    auto store = [binding](const Settled<std::optional<Map>>& stopped) {
      if (!stopped.ok() || !*stopped.value || !binding.part || !binding.part() || !binding.write) return;
      binding.write([&](Scene& scene) { putVoice(scene, **stopped.value, media_sentences::kRecordedVoice); });
      if (binding.onChanged) binding.onChanged();
    };
    QFuture<std::optional<Map>> stopped = audio.recordStop();
    // A future that has already finished is read on the spot, turning a thrown result into
    // `failure`, so the voice is stored before close returns.
    if (storeAtOnce && stopped.isFinished()) {
      Settled<std::optional<Map>> answer;
      try {
        answer.value = stopped.result();
      } catch (...) {
        answer.failure = std::current_exception();
      }
      // The owner is checked again before writing.
      if (binding.owner) store(answer);
    } else {
      // Otherwise the store waits for the answer and is bound to the owner's lifetime.
      whenSettled(stopped, binding.owner.data(), store);
    }
  } else if (recording()) {
    work_.setRecording(false);
    audio.recordStop();
  } else if (starting_) {
    closed_ = true;
  }
}

}  // namespace vantrel
