#pragma once

#include <QString>
#include <QWidget>

#include <map>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vantrel {

class AudioPanelState;

// Which video's own sound the part keeps: a chip per frame where the layout has two, else a mute
// switch.
class OriginalSoundSection : public QWidget {
  Q_OBJECT

 public:
  OriginalSoundSection(AudioPanelState& state, QWidget* parent);
  void refresh();

 private:
  AudioPanelState& state_;
  QWidget* frameSourceCard_ = nullptr;
  std::map<QString, QPushButton*> frameChips_;
  QWidget* muteCard_ = nullptr;
  QCheckBox* muteSwitch_ = nullptr;
  QLabel* muteSubtitle_ = nullptr;
  QLabel* muteIcon_ = nullptr;
};

// The background music of the "Music" mode: choose, level, listen, remove.
class MusicSection : public QWidget {
  Q_OBJECT

 public:
  MusicSection(AudioPanelState& state, QWidget* parent);
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elideMusicName();

  AudioPanelState& state_;
  QPushButton* chooseMusic_ = nullptr;
  QWidget* musicDetails_ = nullptr;
  QLabel* musicName_ = nullptr;
  QString musicFullName_;  // the label shows it elided
  std::map<QString, QPushButton*> levelChips_;
  QPushButton* listenMusic_ = nullptr;
  QPushButton* removeMusic_ = nullptr;
  QPushButton* stopListening_ = nullptr;
};

}  // namespace vantrel
