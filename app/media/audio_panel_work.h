#pragma once

#include "app/core/delay_timer.h"
#include "app/media/audio_client.h"
#include "app/media/desktop_audio.h"
#include "app/render/media_player.h"
#include "app/ui/file_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace vantrel {

struct Scene;

// The part an audio panel edits, reached only through the editor's living state: once `owner`
// is gone, or `part` answers none, an answer that arrives late is dropped.
struct AudioPanelBinding {
  QPointer<QObject> owner;
  std::function<const Scene*()> part;
  // Changes the part; the editor hears of it through onChanged.
  std::function<void(const std::function<void(Scene&)>&)> write;
  std::function<void()> onChanged;
  std::function<void(bool)> onBusy;
};

// What the panel reaches besides the audio service, handed in by the page that shows it.
struct AudioPanelServices {
  VantrelAudio audio;
  // The file-open dialog for audio files.
  FileChooser chooseAudioFile;
  // The message bar.
  std::function<void(const QString&)> message;
  // Players of the videos the narration strip shows; none: the platform's.
  MediaPlayerFactory videoPlayers = nullptr;
  // The recording's clock and the voice list's second asking; none: Qt's timers.
  DelayTimer timer = nullptr;
};

// What the parts of an audio panel share: the part they edit, the script, and the one action that
// may run at a time. A recording locks the panel as an action does, but lets its own stop through.
class AudioPanelWork : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(std::exception_ptr failure)>;

  static constexpr int kScriptLimit = 3500;

  AudioPanelWork(AudioPanelServices services, AudioPanelBinding binding, QObject* parent = nullptr);

  const AudioPanelServices& services() const { return services_; }
  const AudioPanelBinding& binding() const { return binding_; }
  AudioClient audio() const { return AudioClient(services_.audio); }

  // The part, or none once the editor let it go.
  const Scene* part() const;
  // Changes the part through the binding, while it is there.
  void write(const std::function<void(Scene&)>& change);
  QString content(const QString& key) const;
  void setContent(const QString& key, const QString& value);
  void removeContent(const QString& key);

  bool busy() const { return busy_; }
  bool recording() const { return recording_; }
  void setRecording(bool recording) { recording_ = recording; }
  // Busy or recording: the part's settings stay as they are.
  bool locked() const { return busy_ || recording_; }
  bool closed() const { return closed_; }
  void setClosed() { closed_ = true; }

  const QString& script() const { return script_; }
  void setScript(const QString& text);

  // Runs `action` unless another one runs or the panel closed; the panel is busy until the action
  // calls its Done, which shows the failure it is given.
  void run(std::function<void(Done)> action);
  void error(std::exception_ptr failure);
  // The part changed: the panel redraws and the editor hears of it.
  void change();
  // The editor hears of a change the panel does not show.
  void tellEditor();
  // Puts a voiceover into the part (see putVoice) and tells of it.
  void storeVoice(const VantrelAudio::Map& result, const QString& name);

 Q_SIGNALS:
  void redraw();

 private:
  AudioPanelServices services_;
  AudioPanelBinding binding_;
  bool closed_ = false;
  bool busy_ = false;
  bool recording_ = false;
  QString script_;
};

// A text or number the host's answer holds under `key`; empty or 0 when absent.
QString answerText(const VantrelAudio::Map& map, const char* key);
double answerNumber(const VantrelAudio::Map& map, const char* key);

// Puts a voiceover into `scene`: the host's answer (its "path" and "seconds") under `name`.
void putVoice(Scene& scene, const VantrelAudio::Map& answer, const QString& name);

}  // namespace vantrel
