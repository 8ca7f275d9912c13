#pragma once

#include "app/media/audio_panel_work.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace vantrel {

// Listening to the part's voiceover or music, and deleting the voiceover.
class ListeningState : public QObject {
  Q_OBJECT

 public:
  explicit ListeningState(AudioPanelWork& work, QObject* parent = nullptr);

  // The path that plays now, while it plays.
  const std::optional<QString>& playingPath() const { return playingPath_; }
  bool timerActive() const { return timer_.isActive(); }
  int timerInterval() const { return timer_.interval(); }
  // The part's voiceover length ("voiceSeconds"), 0 when absent or not a number.
  double voiceSeconds() const;

  void listen(const QString& path, double volume);
  void stopListening();
  // Plays the voiceover, or stops it while it plays.
  void testVoiceover();
  void deleteVoiceover();

  // Nothing plays any more (another sound took over).
  void clearPlaying();
  // The end of the voiceover is no longer awaited; what plays stays shown.
  void stopTimer() { timer_.stop(); }

 private:
  AudioPanelWork& work_;
  std::optional<QString> playingPath_;
  // Runs out when the voiceover has played to its end.
  QTimer timer_;
};

}  // namespace vantrel
