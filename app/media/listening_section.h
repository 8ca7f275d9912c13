#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace vantrel {

class AudioPanelState;
class OneLineLabel;

// The part's voiceover as a card: its name and length, a test listen and deleting it.
class ListeningSection : public QFrame {
  Q_OBJECT

 public:
  ListeningSection(AudioPanelState& state, QWidget* parent);
  void refresh();

 private:
  AudioPanelState& state_;
  OneLineLabel* voiceTitle_ = nullptr;
  QLabel* voiceLine_ = nullptr;
  QToolButton* deleteVoice_ = nullptr;
  QPushButton* testVoice_ = nullptr;
};

}  // namespace vantrel
