#pragma once

#include "app/media/audio_panel_work.h"
#include "app/media/listening_state.h"
#include "app/media/music_state.h"
#include "app/media/recording_state.h"
#include "app/media/synthetic_voice_state.h"

#include <QObject>
#include <QString>

namespace vantrel {

struct Scene;

// One part's audio panel without its widgets: the mode it shows, and its parts (recording,
// synthetic voice, music, listening), which share one AudioPanelWork. Every change goes into the
// part's content and is reported through the binding's onChanged at once.
class AudioPanelState : public QObject {
  Q_OBJECT

 public:
  AudioPanelState(AudioPanelServices services, AudioPanelBinding binding, QObject* parent = nullptr);
  // Closes, if that has not happened yet.
  ~AudioPanelState() override;

  AudioPanelWork& work() { return work_; }
  const AudioPanelWork& work() const { return work_; }
  ListeningState& listening() { return listening_; }
  const ListeningState& listening() const { return listening_; }
  RecordingState& recorder() { return recorder_; }
  const RecordingState& recorder() const { return recorder_; }
  SyntheticVoiceState& voice() { return voice_; }
  const SyntheticVoiceState& voice() const { return voice_; }
  MusicState& music() { return music_; }

  // What the editor asks of a panel.
  const Scene* part() const { return work_.part(); }
  const AudioPanelServices& services() const { return work_.services(); }
  bool busy() const { return work_.busy(); }
  bool recording() const { return work_.recording(); }

  // "record", "ai" or "music".
  const QString& mode() const { return mode_; }
  void setMode(const QString& mode);
  void applicationStateChanged(Qt::ApplicationState state);

  // "01:06" for 65.2 seconds: whole seconds rounded up, minutes at least two digits.
  static QString timeLabel(double seconds);

  // The panel goes away (the step is left, another part is chosen, the editor closes). A running
  // recording is stopped and saved into the part through the editor's living state.
  void close();
  // The same as the editor itself goes: a stop the host answers at once is stored in the part
  // before this returns, so that the editor's last save holds the recording.
  void closeWithEditor();

 Q_SIGNALS:
  void redraw();

 private:
  void close(bool storeAtOnce);

  AudioPanelWork work_;
  ListeningState listening_;
  RecordingState recorder_;
  SyntheticVoiceState voice_;
  MusicState music_;
  QString mode_ = QStringLiteral("record");
};

}  // namespace vantrel
