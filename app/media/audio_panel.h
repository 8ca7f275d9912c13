#pragma once

#include "app/media/audio_panel_state.h"
#include "app/media/narration_media_preview.h"
#include "app/render/media_player.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vantrel {

class LifecycleWatcher;
class ListeningSection;
class MusicSection;
class OriginalSoundSection;
class RecordingSection;
class SyntheticVoiceSection;
struct Scene;

// The per-part sound panel of the editor's "Audio" step, built from its state: the mode, and a
// section for each part of the state (recording, synthetic voice, voiceover, music).
class AudioPanel : public QWidget {
  Q_OBJECT

 public:
  // Makes a title row with a help button, as the editor shows them; none: a plain title and text.
  using OptionHelpFactory = std::function<QWidget*(const QString& title, const QString& text, QWidget* parent)>;

  AudioPanel(AudioPanelServices services, AudioPanelBinding binding, OptionHelpFactory optionHelp = {},
             QWidget* parent = nullptr);
  ~AudioPanel() override;

  AudioPanelState& state() { return *state_; }
  // False while an action or a recording runs: the page must not be left then.
  bool mayLeave() const;
  // The sentence that tells why the page stays, while it must; empty when it may be left.
  QString leaveRefusal() const;

 private:
  void build(const OptionHelpFactory& optionHelp);
  void refresh();

  MediaPlayerFactory players_;
  AudioPanelState* state_ = nullptr;
  LifecycleWatcher* lifecycle_ = nullptr;

  QToolButton* header_ = nullptr;
  QWidget* body_ = nullptr;
  QPushButton* musicMode_ = nullptr;
  OriginalSoundSection* originalSound_ = nullptr;
  std::map<QString, QPushButton*> modeButtons_;
  QLabel* heading_ = nullptr;
  RecordingSection* recording_ = nullptr;
  SyntheticVoiceSection* voice_ = nullptr;
  ListeningSection* voiceover_ = nullptr;
  MusicSection* music_ = nullptr;
  QProgressBar* busyBar_ = nullptr;
};

// Keeps a part's panel alive while the editor rebuilds the step that shows it (the editor rebuilds
// its step panels when it turns busy, which every audio action makes it), so an action or a
// recording is not cut off by its own start. The panel moves into each new step panel that asks
// for the same part; when no step asks for it any more, it goes with the last one.
class AudioPanelKeeper : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The panel of the part with `partKey` (the editor's key of the part, which stays with the part
  // wherever it moves and is never given to another) of the editor `owner`, placed in `parent`: the
  // kept one when it is of that part, else a new one from `make`.
  AudioPanel* panel(QObject* owner, quint64 partKey, QWidget* parent, const std::function<AudioPanel*()>& make);

 private:
  QPointer<AudioPanel> panel_;
  QPointer<QObject> owner_;
  quint64 partKey_ = 0;
};

}  // namespace vantrel
