/*
 * Builds the AI voice part of the audio panel and keeps it in step with the panel state's
 * SyntheticVoiceState. The combo boxes, gender chips and buttons pass each user pick straight to a
 * state call; this widget keeps only its children and three keys. refresh() shows the section only
 * in "ai" mode while not recording, then redraws the choices. The language list, gender chips and
 * voice list are rebuilt only when the key made from what they show has changed, so an unchanged
 * list keeps its selection and open popup.
 */
#include "app/media/synthetic_voice_section.h"

#include "app/media/audio_panel_state.h"
#include "app/media/audio_section_parts.h"
#include "app/media/media_sentences.h"
#include "app/ui/fitting.h"
#include "app/ui/page_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

using namespace audio_parts;

namespace {

const QString kNoVoices =
    QStringLiteral("No compatible Indian-language speech voices found. Install espeak-ng voices, then refresh.");
const QString kSetupHelp = QStringLiteral(
    "Voice setup: install espeak-ng, which brings Hindi, English, Tamil and other Indian-language voices, restart "
    "Vantrel, then refresh voices. This release uses espeak-ng voices; voices of other speech engines do not "
    "appear. You can also record your voice or import an audio file.");
const QString kAiHelp = QString::fromUtf8(
    "Uses compatible speech voices installed on this computer. Voice quality and language availability depend on "
    "the installed voice. A new recording or generated voice replaces this scene’s voiceover.");

}  // namespace

// Every connection uses the state as its context, so it ends if the state goes before these
// widgets. The combo boxes react to activated, which only a user's pick emits, so the rebuilding
// in refreshVoiceChoices never calls back into the state.
SyntheticVoiceSection::SyntheticVoiceSection(AudioPanelState& state, const HelpMaker& help, QWidget* parent)
    : QWidget(parent), state_(state) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  languageLabel_ = parts::text(media_sentences::kVoiceLanguage, look::Role::Caption, this);
  l->addWidget(languageLabel_);
  language_ = new QComboBox(this);
  language_->setAccessibleName(media_sentences::kVoiceLanguage);
  connect(language_, &QComboBox::activated, &state_,
          [this](int index) { state_.voice().chooseLanguage(language_->itemData(index).toString()); });
  l->addWidget(language_);
  genderRow_ = new QWidget(this);
  new QHBoxLayout(genderRow_);
  genderRow_->layout()->setContentsMargins(0, 0, 0, 0);
  l->addWidget(genderRow_);
  voicesLoading_ = new QProgressBar(this);
  // A range of 0 to 0 makes the bar a busy indicator with no amount.
  voicesLoading_->setRange(0, 0);
  voicesLoading_->setTextVisible(false);
  l->addWidget(voicesLoading_);
  voiceError_ = parts::text({}, look::Role::Error, this);
  l->addWidget(voiceError_);
  noVoices_ = parts::text({}, look::Role::Body, this);
  l->addWidget(noVoices_);
  voiceChoiceLabel_ = parts::text(media_sentences::kChooseAVoice, look::Role::Caption, this);
  l->addWidget(voiceChoiceLabel_);
  voiceChoice_ = new QComboBox(this);
  voiceChoice_->setAccessibleName(media_sentences::kChooseAVoice);
  // The box's width follows its minimum contents length rather than its longest item, so long
  // voice names don't widen the section.
  voiceChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  connect(voiceChoice_, &QComboBox::activated, &state_,
          [this](int index) { state_.voice().chooseVoice(voiceChoice_->itemData(index).toString()); });
  l->addWidget(voiceChoice_);
  auto* buttons = new QWidget(this);
  auto* flow = new FlowLayout(8, buttons);
  listenVoice_ = parts::fittingButton("play_arrow", "Listen to voice", look::Role::OutlinedButton, buttons);
  stopSample_ = parts::fittingButton("stop", "Stop sample", look::Role::TextButton, buttons);
  refreshVoices_ = parts::fittingButton("refresh", "Refresh voices", look::Role::TextButton, buttons);
  flow->addWidget(listenVoice_);
  flow->addWidget(stopSample_);
  flow->addWidget(refreshVoices_);
  l->addWidget(buttons);
  connect(listenVoice_, &QPushButton::clicked, &state_, [this] { state_.voice().testVoice(); });
  connect(stopSample_, &QPushButton::clicked, &state_, [this] { state_.voice().stopSample(); });
  connect(refreshVoices_, &QPushButton::clicked, &state_, [this] { state_.voice().loadVoices(); });
  setupHelp_ = parts::text(kSetupHelp, look::Role::Caption, this);
  l->addWidget(setupHelp_);
  generate_ = parts::fittingButton("record_voice_over", "Generate AI voice", look::Role::FilledButton, this);
  connect(generate_, &QPushButton::clicked, &state_, [this] { state_.voice().generate(); });
  l->addWidget(generate_);
  l->addWidget(help("AI voice", kAiHelp, this));
}

// Choices are redrawn in "ai" mode even while recording hides the section, so they are current
// when it shows again.
void SyntheticVoiceSection::refresh() {
  setVisible(state_.mode() == "ai" && !state_.recording());
  if (state_.mode() == "ai") refreshVoiceChoices();
}

void SyntheticVoiceSection::refreshVoiceChoices() {
  const SyntheticVoiceState& s = state_.voice();
  const bool busy = state_.busy();
  const StringMap languages = s.availableLanguages();
  // Example: language "hi-IN" with codes "en-IN" and "hi-IN" gives "hi-IN|en-IN,hi-IN". A new
  // language or a change in the available codes rebuilds the box; anything else leaves it as it
  // is.
  const QString languageKey = s.language() + '|' + languages.keys().join(',');
  if (languageKey != languageKey_) {
    languageKey_ = languageKey;
    // The blocker keeps currentIndexChanged from firing while the list is cleared and refilled.
    const QSignalBlocker block(language_);
    language_->clear();
    for (const auto& [code, label] : languages) language_->addItem(label, code);
    // A language missing from the list gives -1, which shows no selection.
    language_->setCurrentIndex(language_->findData(s.language()));
  }
  language_->setVisible(!languages.empty());
  languageLabel_->setVisible(!languages.empty());
  language_->setEnabled(!busy);

  const StringMap genders = s.genderOptions();
  const QString genderKey = genders.keys().join(',');
  if (genderKey != genderKey_) {
    genderKey_ = genderKey;
    auto* layout = static_cast<QHBoxLayout*>(genderRow_->layout());
    // Takes out the old chip row and deletes its widget. genderChips_ is emptied before chipRow is
    // given it, so it doesn't keep the old entries.
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    genderChips_.clear();
    std::vector<std::pair<QString, QString>> chips;
    for (const auto& [key, label] : genders) chips.emplace_back(key, label);
    auto choose = [this](const QString& key) { state_.voice().chooseGender(key); };
    layout->addWidget(chipRow(chips, genderChips_, choose, genderRow_));
  }
  // With one gender option or none there is nothing to choose between, so the row hides.
  genderRow_->setVisible(genders.size() > 1);
  checkOnly(genderChips_, s.genderFilter());
  for (auto& [k, chip] : genderChips_) chip->setEnabled(!busy);

  const bool loading = s.loadingVoices();
  voicesLoading_->setVisible(loading);
  voiceError_->setVisible(s.voiceError().has_value());
  voiceError_->setText(s.voiceError().value_or(QString()));

  const std::vector<VoiceRecord> filtered = s.filteredVoices();
  const std::vector<VoiceRecord> numbered = s.languageVoices();
  // The message shows only once loading is done. When a gender filter other than "all" has emptied
  // the list, the message names that filter.
  noVoices_->setVisible(!loading && filtered.empty());
  noVoices_->setText(s.genderFilter() == "all" ? kNoVoices
                                               : "The engine has no voices labelled " + s.genderFilter() +
                                                     " for this language. Select All voices to choose and test other voices.");
  const QString chosen = state_.work().content("voiceId");
  // Example: language "hi-IN", filter "all", chosen id "v1" and 3 filtered voices give
  // "hi-IN|all|v1|3". A change of language, filter, chosen voice or number of filtered voices
  // rebuilds the list.
  const QString voiceKey = s.language() + '|' + s.genderFilter() + '|' + chosen + '|' + QString::number(filtered.size());
  if (voiceKey != voiceKey_) {
    voiceKey_ = voiceKey;
    const QSignalBlocker block(voiceChoice_);
    voiceChoice_->clear();
    for (const VoiceRecord& v : filtered) {
      // Each filtered voice is drawn from languageVoices, so it is found there. The label gets the
      // voice's index in the unfiltered language list, so a voice keeps its number when a gender
      // filter hides the ones before it.
      const auto at = std::find_if(numbered.begin(), numbered.end(), [&](const VoiceRecord& n) { return n.id == v.id; });
      voiceChoice_->addItem(voiceChoiceLabel(v, static_cast<int>(at - numbered.begin())), v.id);
    }
    // With no chosen voice among the filtered ones, the box shows no selection rather than its
    // first item, which the state hasn't chosen.
    voiceChoice_->setCurrentIndex(s.voiceChosen() ? voiceChoice_->findData(chosen) : -1);
  }
  voiceChoice_->setVisible(!filtered.empty());
  voiceChoiceLabel_->setVisible(!filtered.empty());
  voiceChoice_->setEnabled(!busy);

  // Listening and generating need a chosen voice and a finished load. Stopping a sample needs only
  // that the panel isn't busy; refreshing needs that neither panel work nor a load is running.
  const bool usable = !busy && !loading && s.voiceChosen();
  listenVoice_->setEnabled(usable);
  generate_->setEnabled(usable);
  stopSample_->setEnabled(!busy);
  refreshVoices_->setEnabled(!busy && !loading);
  // Setup help appears whenever no voice fits, whether none is installed or the filter emptied the
  // list.
  setupHelp_->setVisible(filtered.empty());
}

}  // namespace vantrel
