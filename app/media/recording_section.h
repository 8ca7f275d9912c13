#pragma once

#include "app/render/media_player.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vantrel {

class AudioPanelState;
class NarrationMediaPreview;

// What the voice modes share and what records a voice: the script, the scene's length, what the
// video does when the voice is longer, the media strip and clocks while recording, the record
// button and importing a recorded file.
class RecordingSection : public QWidget {
  Q_OBJECT

 public:
  RecordingSection(AudioPanelState& state, MediaPlayerFactory players, QWidget* parent);
  void refresh();

 private:
  AudioPanelState& state_;
  MediaPlayerFactory players_;
  QWidget* scriptBox_ = nullptr;
  QPlainTextEdit* script_ = nullptr;
  QLabel* sceneLength_ = nullptr;
  QWidget* voiceEndBox_ = nullptr;
  QComboBox* voiceEnd_ = nullptr;
  QLabel* voiceEndNote_ = nullptr;
  QWidget* previewSlot_ = nullptr;
  NarrationMediaPreview* preview_ = nullptr;
  QWidget* recordingBox_ = nullptr;
  QLabel* recordedLine_ = nullptr;
  QProgressBar* recordProgress_ = nullptr;
  QLabel* recordHint_ = nullptr;
  QPushButton* recordButton_ = nullptr;
  QWidget* importBox_ = nullptr;
  QPushButton* importVoice_ = nullptr;
};

}  // namespace vantrel
