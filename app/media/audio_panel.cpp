/*
 * Builds the audio panel's widgets over one AudioPanelState and keeps them in step with it. The
 * constructor makes the state, lays out the header, mode buttons and sections, then refreshes on
 * each redraw the state emits. A refresh reads the state's part, mode and busy or recording flags,
 * locks the mode controls while anything runs, and has each section refresh itself.
 * AudioPanelKeeper reuses one panel across step rebuilds while the owner and part key stay the
 * same.
 */
#include "app/media/audio_panel.h"

#include "app/media/listening_section.h"
#include "app/media/media_sentences.h"
#include "app/media/music_section.h"
#include "app/media/recording_section.h"
#include "app/media/synthetic_voice_section.h"
#include "app/model/project.h"
#include "app/ui/fitting.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/navigator.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

AudioPanel::AudioPanel(AudioPanelServices services, AudioPanelBinding binding, OptionHelpFactory optionHelp,
                       QWidget* parent)
    : QWidget(parent), players_(services.videoPlayers) {
  // The audio file dialog opens over this panel.
  if (FileChooser choose = services.chooseAudioFile)
    services.chooseAudioFile = [choose, this](QWidget*, const FileRequest& request) { return choose(this, request); };
  // The state must exist before build(), because the sections made there take a reference to it.
  state_ = new AudioPanelState(std::move(services), std::move(binding), this);
  build(optionHelp);
  lifecycle_ = new LifecycleWatcher(this, [this](Lifecycle s) {
    // Resumed maps to active, Inactive to inactive, Hidden to hidden, and any other lifecycle
    // value to suspended.
    state_->applicationStateChanged(s == Lifecycle::Resumed    ? Qt::ApplicationActive
                                    : s == Lifecycle::Inactive ? Qt::ApplicationInactive
                                    : s == Lifecycle::Hidden   ? Qt::ApplicationHidden
                                                               : Qt::ApplicationSuspended);
  });
  connect(state_, &AudioPanelState::redraw, this, &AudioPanel::refresh);
  refresh();
}

// The panel closes while its sections still exist. The state's own destructor calls close again,
// which returns at once because the work is already closed.
AudioPanel::~AudioPanel() { state_->close(); }

bool AudioPanel::mayLeave() const { return leaveRefusal().isEmpty(); }

QString AudioPanel::leaveRefusal() const {
  // Recording is checked first, so when a recording and an action both run, the person is told to
  // stop and save.
  if (state_->recording()) return QStringLiteral("Recording in progress. Tap Stop & save before leaving.");
  if (state_->busy()) return QStringLiteral("Audio is still being prepared. Please wait, then try again.");
  return {};
}

void AudioPanel::build(const OptionHelpFactory& optionHelp) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  header_ = new QToolButton(this);
  // A single ampersand on a button marks a mnemonic, so the text doubles it to show one; the
  // accessible name keeps the single one.
  header_->setText(QStringLiteral("Voice && background music"));
  header_->setAccessibleName(QStringLiteral("Voice & background music"));
  header_->setIcon(icons::icon("headphones"));
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setCheckable(true);
  header_->setChecked(true);
  header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  look::setRole(header_, look::Role::ExpansionTile);
  outer->addWidget(header_);
  body_ = new QWidget(this);
  outer->addWidget(body_);
  // The header works as a fold: unchecking it hides the body, and it starts checked so the body
  // shows.
  connect(header_, &QToolButton::toggled, body_, &QWidget::setVisible);
  auto* column = new QVBoxLayout(body_);
  column->setSpacing(10);

  auto help = [optionHelp](const QString& title, const QString& text, QWidget* parent) -> QWidget* {
    if (optionHelp) return optionHelp(title, text, parent);
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(parts::text(title, look::Role::Title, box));
    l->addWidget(parts::text(text, look::Role::Caption, box));
    return box;
  };

  musicMode_ = parts::fittingButton("library_music", {}, look::Role::TonalButton, body_);
  connect(musicMode_, &QPushButton::clicked, state_, [this] { state_->setMode("music"); });
  column->addWidget(musicMode_);

  originalSound_ = new OriginalSoundSection(*state_, body_);
  column->addWidget(originalSound_);

  {
    auto* row = new QWidget(body_);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Each segment is stored under its mode key, which refresh uses to check the segment matching
    // the state's mode.
    for (const auto& [key, label] : {std::pair<QString, QString>{"record", "Record"}, {"ai", "AI Voice"}, {"music", "Music"}}) {
      auto* segment = new FittingButton(label, row);
      segment->setCheckable(true);
      look::setRole(segment, look::Role::Segment);
      l->addWidget(segment);
      connect(segment, &QPushButton::clicked, state_, [this, key = key] { state_->setMode(key); });
      modeButtons_[key] = segment;
    }
    column->addWidget(row);
  }

  heading_ = parts::text({}, look::Role::Title, body_);
  column->addWidget(heading_);

  recording_ = new RecordingSection(*state_, players_, body_);
  column->addWidget(recording_);
  voice_ = new SyntheticVoiceSection(*state_, help, body_);
  column->addWidget(voice_);
  voiceover_ = new ListeningSection(*state_, body_);
  column->addWidget(voiceover_);
  music_ = new MusicSection(*state_, body_);
  column->addWidget(music_);

  busyBar_ = new QProgressBar(body_);
  // A range of 0 to 0 makes the bar an indefinite busy indicator.
  busyBar_->setRange(0, 0);
  busyBar_->setTextVisible(false);
  column->addWidget(busyBar_);

  column->addWidget(help("Audio mixing",
                         "Voice starts at the beginning of this scene. Music repeats to fit the scene. "
                         "Export includes the final mix.",
                         body_));
  column->addStretch();
}

void AudioPanel::refresh() {
  const AudioPanelState& s = *state_;
  // An account change waits for the recording to be saved before it closes the pages.
  if (mayLeave()) Navigator::leaveAllowed(this);
  const Scene* scene = s.part();
  if (!scene) return;
  const bool locked = s.busy() || s.recording();
  const QString mode = s.mode();

  musicMode_->setText(scene->content.contains("musicPath") ? "Manage background music" : "Add background music");
  musicMode_->setEnabled(!locked);
  originalSound_->refresh();
  for (auto& [key, segment] : modeButtons_) {
    segment->setChecked(key == mode);
    segment->setEnabled(!locked);
  }
  // Any mode other than record or ai, music included, shows the background-music heading.
  heading_->setText(mode == "record" ? "Record your voice"
                    : mode == "ai"   ? "Create an AI voice"
                                     : media_sentences::kBackgroundMusic);
  recording_->refresh();
  voice_->refresh();
  voiceover_->refresh();
  music_->refresh();
  busyBar_->setVisible(s.busy());
}

// -- AudioPanelKeeper -----------------------------------------------------------------------------

AudioPanel* AudioPanelKeeper::panel(QObject* owner, quint64 partKey, QWidget* parent,
                                    const std::function<AudioPanel*()>& make) {
  // A new panel is made when none is kept (a deleted one reads as null through QPointer) or the
  // owner or part key differs; the old panel is deleted first.
  if (!panel_ || owner_ != owner || partKey_ != partKey) {
    delete panel_.data();
    panel_ = make();
    owner_ = owner;
    partKey_ = partKey;
  }
  // Reparenting moves the kept panel out of the old step panel, so it survives that panel's
  // destruction. The show call is needed because setParent hides a widget.
  panel_->setParent(parent);
  panel_->show();
  return panel_;
}

}  // namespace vantrel
