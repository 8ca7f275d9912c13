#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vantrel {

class AudioPanelState;

// The "AI Voice" mode: language, voice filter and voice, try-out and generating the voiceover.
class SyntheticVoiceSection : public QWidget {
  Q_OBJECT

 public:
  // Makes a titled help text, as the panel shows them.
  using HelpMaker = std::function<QWidget*(const QString& title, const QString& text, QWidget* parent)>;

  SyntheticVoiceSection(AudioPanelState& state, const HelpMaker& help, QWidget* parent);
  void refresh();

 private:
  void refreshVoiceChoices();

  AudioPanelState& state_;
  QLabel* languageLabel_ = nullptr;
  QComboBox* language_ = nullptr;
  QWidget* genderRow_ = nullptr;
  std::map<QString, QPushButton*> genderChips_;
  QProgressBar* voicesLoading_ = nullptr;
  QLabel* voiceError_ = nullptr;
  QLabel* noVoices_ = nullptr;
  QLabel* voiceChoiceLabel_ = nullptr;
  QComboBox* voiceChoice_ = nullptr;
  QPushButton* listenVoice_ = nullptr;
  QPushButton* stopSample_ = nullptr;
  QPushButton* refreshVoices_ = nullptr;
  QLabel* setupHelp_ = nullptr;
  QPushButton* generate_ = nullptr;

  // What the drop-downs were last built from, so they are rebuilt only when it changes.
  QString languageKey_;
  QString voiceKey_;
  QString genderKey_;
};

}  // namespace vantrel
