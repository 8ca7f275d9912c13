#pragma once

#include "app/media/audio_panel_work.h"
#include "app/media/listening_state.h"

#include <QObject>
#include <QString>

namespace vantrel {

// Background music, audio files imported as music or as the voiceover, and the original sound of
// the part's videos.
class MusicState : public QObject {
  Q_OBJECT

 public:
  MusicState(AudioPanelWork& work, ListeningState& listening, QObject* parent = nullptr);

  // Asks for an audio file and copies it into the audio folder, as the music or as the voiceover.
  void importAudio(bool voiceover);
  void chooseLevel(const QString& level);
  void remove();
  void setMuteOriginal(bool muted);
  void chooseFrameAudio(const QString& key);
  void chooseVoiceVideoEnd(const QString& key);

 private:
  void import(const QString& source, bool voiceover, AudioPanelWork::Done done);
  void finishImport(const QString& copy, const QString& name, double seconds, bool voiceover);

  AudioPanelWork& work_;
  ListeningState& listening_;
};

}  // namespace vantrel
