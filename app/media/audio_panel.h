#pragma once

#include "app/media/audio_panel_state.h"
#include "app/render/media_player.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class OneLineLabel;
class LifecycleWatcher;
struct Scene;

// The strip of a part's media that plays along while a narration is recorded: one cell, or two
// side by side for a layout with two media slots, each showing what that slot shows at `time`.
class NarrationMediaPreview : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 150;

  // Videos play muted through `players` (none: the platform's).
  NarrationMediaPreview(const Scene& scene, double time, MediaPlayerFactory players = {}, QWidget* parent = nullptr);
  ~NarrationMediaPreview() override;
  void setTime(const Scene& scene, double time);

  int cellCount() const;
  // The path a cell shows now (empty: nothing) and whether a video player shows it, for tests.
  QString cellPath(int cell) const;
  bool cellPlays(int cell) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Cell;
  MediaPlayerFactory players_;
  std::vector<std::unique_ptr<Cell>> cells_;
};

// The per-part sound panel of the editor's "Audio" step, built from its state.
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
  void refreshVoiceChoices();
  void elideMusicName();
  void resizeEvent(QResizeEvent* event) override;
  QWidget* section(QWidget* parent);

  MediaPlayerFactory players_;
  AudioPanelState* state_ = nullptr;
  LifecycleWatcher* lifecycle_ = nullptr;

  QToolButton* header_ = nullptr;
  QWidget* body_ = nullptr;
  QPushButton* musicMode_ = nullptr;
  QWidget* frameSourceCard_ = nullptr;
  std::map<QString, QPushButton*> frameChips_;
  QWidget* muteCard_ = nullptr;
  QCheckBox* muteSwitch_ = nullptr;
  QLabel* muteSubtitle_ = nullptr;
  QLabel* muteIcon_ = nullptr;
  std::map<QString, QPushButton*> modeButtons_;
  QLabel* heading_ = nullptr;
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
  QWidget* aiBox_ = nullptr;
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
  QWidget* voiceCard_ = nullptr;
  OneLineLabel* voiceTitle_ = nullptr;
  QLabel* voiceLine_ = nullptr;
  QToolButton* deleteVoice_ = nullptr;
  QPushButton* testVoice_ = nullptr;
  QWidget* musicBox_ = nullptr;
  QPushButton* chooseMusic_ = nullptr;
  QWidget* musicDetails_ = nullptr;
  QLabel* musicName_ = nullptr;
  QString musicFullName_;  // the label shows it elided
  std::map<QString, QPushButton*> levelChips_;
  QPushButton* listenMusic_ = nullptr;
  QPushButton* removeMusic_ = nullptr;
  QPushButton* stopListening_ = nullptr;
  QProgressBar* busyBar_ = nullptr;

  // What the voice drop-downs were last built from, so they are rebuilt only when it changes.
  QString languageKey_;
  QString voiceKey_;
  QString genderKey_;
};

// Keeps a part's panel alive while the editor rebuilds the step that shows it (the editor rebuilds
// its step panels when it turns busy, which every audio action makes it), so an action or a
// recording is not cut off by its own start. The panel moves into each new step panel that asks
// for the same part; when no step asks for it any more, it goes with the last one.
class AudioPanelKeeper : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The panel of `part` of the editor `owner`, placed in `parent`: the kept one when it is of
  // that part, else a new one from `make`.
  AudioPanel* panel(QObject* owner, const Scene* part, QWidget* parent, const std::function<AudioPanel*()>& make);

 private:
  QPointer<AudioPanel> panel_;
  QPointer<QObject> owner_;
  const Scene* part_ = nullptr;
};

}  // namespace vantrel
