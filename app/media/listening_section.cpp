/*
 * Shows the part's voiceover as a card in record and AI modes: its name cut to one line, its
 * length, a test button that toggles between playing and stopping, and a delete button. The
 * constructor builds the widgets once and routes both buttons to the listening state. refresh
 * reads the panel state anew each time and sets visibility, texts, icon and enabled flags, so it
 * must run after every change that should show.
 */
#include "app/media/listening_section.h"

#include "app/media/audio_panel_state.h"
#include "app/media/audio_section_parts.h"
#include "app/media/media_sentences.h"
#include "app/model/project.h"
#include "app/ui/fitting.h"
#include "app/ui/icons.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

using namespace audio_parts;

ListeningSection::ListeningSection(AudioPanelState& state, QWidget* parent) : QFrame(parent), state_(state) {
  look::setRole(this, look::Role::Card);
  auto* l = new QHBoxLayout(this);
  l->addWidget(icons::label("check_circle", 28, QColor(0xFF2E7D32), this));
  auto* texts = new QVBoxLayout;
  // A file name has no spaces to wrap at: it is cut instead.
  voiceTitle_ = new OneLineLabel(QString(), this);
  look::setRole(voiceTitle_, look::Role::Title);
  voiceLine_ = parts::text({}, look::Role::Caption, this);
  texts->addWidget(voiceTitle_);
  texts->addWidget(voiceLine_);
  l->addLayout(texts, 1);
  testVoice_ = parts::fittingButton({}, {}, look::Role::OutlinedButton, this);
  deleteVoice_ = new QToolButton(this);
  deleteVoice_->setIcon(icons::icon("delete_outline"));
  deleteVoice_->setToolTip(media_sentences::kDeleteRecording);
  deleteVoice_->setAccessibleName(media_sentences::kDeleteRecording);
  look::setRole(deleteVoice_, look::Role::IconButton);
  l->addWidget(testVoice_);
  l->addWidget(deleteVoice_);
  // State_ is the context, so clicks stop reaching it once the state object is gone.
  connect(testVoice_, &QPushButton::clicked, &state_, [this] { state_.listening().testVoiceover(); });
  connect(deleteVoice_, &QToolButton::clicked, &state_, [this] { state_.listening().deleteVoiceover(); });
}

void ListeningSection::refresh() {
  const AudioPanelState& s = state_;
  const QString mode = s.mode();
  // refresh needs a current part: part() is used without a null check.
  const bool hasVoice = s.part()->content.contains("voicePath");
  setVisible((mode == "record" || mode == "ai") && hasVoice);
  // Without a voiceover the card is hidden and its texts are left as they were.
  if (!hasVoice) return;
  const bool locked = s.busy() || s.recording();
  // Worked: without "voiceName" the title reads "Voiceover"; the line below is the time label
  // followed by " • Added to this scene".
  voiceTitle_->setFullText(contentOr(s, "voiceName", "Voiceover"));
  voiceLine_->setText(AudioPanelState::timeLabel(s.listening().voiceSeconds()) +
                      QString::fromUtf8(" • Added to this scene"));
  // Testing only while the path playing is this part's voicePath; music playing leaves the button
  // on its play label.
  const bool testing = s.listening().playingPath() && *s.listening().playingPath() == s.work().content("voicePath");
  testVoice_->setText(testing ? "Stop test" : mode == "ai" ? "Test AI voice" : "Test recording");
  testVoice_->setIcon(icons::icon(testing ? "stop" : "play_arrow"));
  // Both buttons lock while busy or recording, so neither can overlap other work.
  testVoice_->setEnabled(!locked);
  deleteVoice_->setEnabled(!locked);
}

}  // namespace vantrel
