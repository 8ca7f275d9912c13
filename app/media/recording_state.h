#pragma once

#include "app/core/settled.h"
#include "app/media/audio_panel_work.h"
#include "app/media/listening_state.h"

#include <QFuture>
#include <QObject>

namespace vantrel {

// Narration by microphone: a recording runs until it is stopped, the window is hidden, or an hour
// has passed, and is then stored in the part.
class RecordingState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLimitSeconds = 3600;
  // The recorded time moves on by a second at each tick.
  static constexpr std::chrono::milliseconds kTick{1000};

  RecordingState(AudioPanelWork& work, ListeningState& listening, QObject* parent = nullptr);
  ~RecordingState() override;

  bool recording() const { return work_.recording(); }
  int elapsedSeconds() const { return elapsedSeconds_; }
  // The part's length when the recording started.
  double targetSeconds() const { return targetSeconds_; }

  // Starts a recording, or stops and stores the one that runs.
  void toggle();
  // Hiding or minimising the window ends a recording; clicking into another window does not.
  void applicationStateChanged(Qt::ApplicationState state);

  // The panel goes: a running recording is stopped and stored into the part through the editor's
  // living state (at once when `storeAtOnce` and the host answers at once), or dropped with it; a
  // recording still starting is stopped once it has started.
  void close(bool storeAtOnce);

 private:
  void start(AudioPanelWork::Done done);
  void stop(AudioPanelWork::Done done);
  void scheduleTick();

  AudioPanelWork& work_;
  ListeningState& listening_;
  int elapsedSeconds_ = 0;
  double targetSeconds_ = 0;
  DelayTimer timer_;
  Latest ticks_;  // a stopped recording drops the ticks still due
  bool starting_ = false;  // a "recordStart" not yet answered
  bool closed_ = false;    // the panel went while it was unanswered
};

}  // namespace vantrel
