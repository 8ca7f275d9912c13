#pragma once

#include "app/core/ordered_map.h"
#include "app/media/desktop_audio.h"
#include "app/media/voice_choices.h"
#include "app/render/media_player.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

struct Scene;

// The part an audio panel edits, reached only through the editor's living state: once `owner`
// is gone, or `part` answers none, an answer that arrives late is dropped.
struct AudioPanelBinding {
  QPointer<QObject> owner;
  std::function<Scene*()> part;
  std::function<void()> onChanged;
  std::function<void(bool)> onBusy;
};

// What the panel reaches besides the audio service, handed in by the page that shows it.
struct AudioPanelServices {
  VantrelAudio audio;
  // The file-open dialog for one audio file: its path, or none when cancelled.
  std::function<std::optional<QString>()> chooseAudioFile;
  // The message bar.
  std::function<void(const QString&)> message;
  // Players of the videos the narration strip shows; none: the platform's.
  MediaPlayerFactory videoPlayers = nullptr;
};

// The data and the asynchronous work of one part's audio panel: narration by microphone, synthetic
// voice, imported audio, music and the original sound. Every change goes into the part's content
// and is reported through onChanged at once.
class AudioPanelState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kScriptLimit = 3500;
  static constexpr int kSampleCodePoints = 180;
  static constexpr int kRecordingLimitSeconds = 3600;

  AudioPanelState(AudioPanelServices services, AudioPanelBinding binding, QObject* parent = nullptr);
  // Closes, if that has not happened yet.
  ~AudioPanelState() override;

  // The part, or none once the editor let it go.
  Scene* part() const;
  QString content(const QString& key) const;

  const AudioPanelServices& services() const { return services_; }
  bool busy() const { return busy_; }
  bool recording() const { return recording_; }
  const QString& mode() const { return mode_; }
  const std::optional<QString>& playingPath() const { return playingPath_; }
  int elapsedSeconds() const { return elapsedSeconds_; }
  double targetSeconds() const { return targetSeconds_; }
  const QString& script() const { return script_; }
  const QString& language() const { return language_; }
  const QString& genderFilter() const { return genderFilter_; }
  const std::vector<VoiceRecord>& voices() const { return voices_; }
  bool loadingVoices() const { return loadingVoices_; }
  const std::optional<QString>& voiceError() const { return voiceError_; }
  bool listenTimerActive() const { return listenTimer_.isActive(); }
  int listenTimerInterval() const { return listenTimer_.interval(); }

  StringMap availableLanguages() const;
  std::vector<VoiceRecord> languageVoices() const;
  std::vector<VoiceRecord> filteredVoices() const;
  StringMap genderOptions() const;
  // Whether the chosen voice ("voiceId") is one of the filtered voices.
  bool voiceChosen() const;

  // "01:06" for 65.2 seconds: whole seconds rounded up, minutes at least two digits.
  static QString timeLabel(double seconds);
  // The part's voiceover length ("voiceSeconds"), 0 when absent or not a number.
  double voiceSeconds() const;

  // Input of the panel's controls.
  void setMode(const QString& mode);
  void setScript(const QString& text);
  void toggleRecording();
  void loadVoices();
  void chooseLanguage(const QString& code);
  void chooseGender(const QString& key);
  void chooseVoice(const QString& id);
  void generate();
  void testVoice();
  void stopSample();
  void testVoiceover();
  void deleteVoiceover();
  void importMusic(bool voiceover = false);
  void listen(const QString& path, double volume);
  void stopListening();
  void chooseMusicLevel(const QString& level);
  void removeMusic();
  void setMuteOriginal(bool muted);
  void chooseFrameAudio(const QString& key);
  void chooseVoiceVideoEnd(const QString& key);
  void applicationStateChanged(Qt::ApplicationState state);

  // The panel goes away (the step is left, another part is chosen, the editor closes). A running
  // recording is stopped and saved into the part through the editor's living state.
  void close();
  // The same as the editor itself goes: a stop the host answers at once is stored in the part
  // before this returns, so that the editor's last save holds the recording.
  void closeWithEditor();

 Q_SIGNALS:
  void redraw();

 private:
  using Done = std::function<void(std::exception_ptr failure)>;

  void run(std::function<void(Done)> action);
  void error(std::exception_ptr failure);
  void change();
  void voice(const VantrelAudio::Map& result, const QString& name);
  void selectAvailableVoice();
  void setContent(const QString& key, const QString& value);
  void removeContent(const QString& key);
  void clearPlaying();
  void startRecording(Done done);
  void stopRecording(Done done);
  void finishImport(const QString& copy, const QString& name, double seconds, bool voiceover);
  void applyVoiceList(const VantrelAudio::List& list);
  void close(bool storeAtOnce);

  AudioPanelServices services_;
  AudioPanelBinding binding_;
  bool closed_ = false;
  bool busy_ = false;
  bool recording_ = false;
  QString mode_ = QStringLiteral("record");
  std::optional<QString> playingPath_;
  QTimer listenTimer_;
  int elapsedSeconds_ = 0;
  double targetSeconds_ = 0;
  QTimer recordTimer_;
  QFuture<VantrelAudio::Value> starting_;  // a "recordStart" not yet answered
  QString script_;
  QString language_ = QStringLiteral("hi-IN");
  QString genderFilter_ = QStringLiteral("all");
  std::vector<VoiceRecord> voices_;
  bool loadingVoices_ = false;
  std::optional<QString> voiceError_;
};

}  // namespace vantrel
