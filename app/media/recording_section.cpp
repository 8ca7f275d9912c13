/*
 * Builds the voiceover section of the audio panel, shown in the "record" and "ai" modes. The
 * constructor lays out the script editor, the scene length, the voice-end choice, a slot for the
 * media preview, the recording clocks, the record button and the import button. Each control
 * forwards to the work, MusicState or the recorder through AudioPanelState. refresh, called after
 * each change and while recording, rewrites every text, size and visibility from that state. It
 * also creates the NarrationMediaPreview only for a recording with the repeat choice and deletes
 * it afterwards.
 */
#include "app/media/recording_section.h"

#include "app/media/audio_panel_state.h"
#include "app/media/audio_section_parts.h"
#include "app/media/media_sentences.h"
#include "app/media/narration_media_preview.h"
#include "app/model/project.h"
#include "app/ui/icons.h"
#include "app/ui/page_parts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

using namespace audio_parts;

namespace {

// Shown only while "repeat" is the voice-end choice.
const QString kRepeatNote = QStringLiteral(
    "The last video repeats when it ends; each video frame repeats in split layouts. Your voice stays continuous. "
    "Original video sound is muted; you can change it in audio settings.");

}  // namespace

RecordingSection::RecordingSection(AudioPanelState& state, MediaPlayerFactory players, QWidget* parent)
    : QWidget(parent), state_(state), players_(std::move(players)) {
  sectionColumn(this);
  QLayout* column = layout();

  scriptBox_ = new QWidget(this);
  {
    auto* l = new QVBoxLayout(scriptBox_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(parts::text(media_sentences::kReadingScript, look::Role::Body, scriptBox_));
    script_ = new QPlainTextEdit(scriptBox_);
    script_->setAccessibleName(media_sentences::kReadingScript);
    script_->setPlainText(state_.work().script());
    l->addWidget(script_);
    l->addWidget(parts::text("Type or paste your text. Read it while recording.", look::Role::Caption, scriptBox_));
    connect(script_, &QPlainTextEdit::textChanged, &state_, [this] {
      const QString text = script_->toPlainText();
      // Truncating fires textChanged again. That second call passes the limit check and stores the
      // shortened text, so this call returns without storing anything.
      if (text.size() > AudioPanelWork::kScriptLimit) {
        script_->setPlainText(text.left(AudioPanelWork::kScriptLimit));
        script_->moveCursor(QTextCursor::End);
        return;
      }
      state_.work().setScript(text);
    });
  }
  column->addWidget(scriptBox_);

  sceneLength_ = parts::text({}, look::Role::Body, this);
  column->addWidget(sceneLength_);

  // What the video does when the voice is longer.
  voiceEndBox_ = new QWidget(this);
  {
    auto* l = new QVBoxLayout(voiceEndBox_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(parts::text(media_sentences::kVoiceLongerThanVideo, look::Role::Body, voiceEndBox_));
    voiceEnd_ = new QComboBox(voiceEndBox_);
    voiceEnd_->setAccessibleName(media_sentences::kVoiceLongerThanVideo);
    voiceEnd_->addItem("Freeze last frame", "freeze");
    voiceEnd_->addItem("Repeat video to match voice", "repeat");
    l->addWidget(voiceEnd_);
    voiceEndNote_ = parts::text(kRepeatNote, look::Role::Caption, voiceEndBox_);
    l->addWidget(voiceEndNote_);
    // activated fires only for the user's picks, so refresh's setCurrentIndex never writes the
    // choice back.
    connect(voiceEnd_, &QComboBox::activated, &state_,
            [this](int index) { state_.music().chooseVoiceVideoEnd(voiceEnd_->itemData(index).toString()); });
  }
  column->addWidget(voiceEndBox_);

  // The media strip while recording.
  previewSlot_ = new QWidget(this);
  // The slot's layout lets refresh add the preview later without relaying out the column.
  new QVBoxLayout(previewSlot_);
  previewSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(previewSlot_);

  // The clocks while recording.
  recordingBox_ = new QWidget(this);
  {
    auto* l = new QVBoxLayout(recordingBox_);
    l->setContentsMargins(0, 0, 0, 0);
    recordedLine_ = parts::text({}, look::Role::Body, recordingBox_);
    recordedLine_->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().error.name()));
    recordProgress_ = new QProgressBar(recordingBox_);
    recordProgress_->setTextVisible(false);
    recordHint_ = parts::text({}, look::Role::Caption, recordingBox_);
    l->addWidget(recordedLine_);
    l->addWidget(recordProgress_);
    l->addWidget(recordHint_);
  }
  column->addWidget(recordingBox_);

  // Text, icon and accessible name are all set by refresh.
  recordButton_ = parts::fittingButton({}, {}, look::Role::FilledButton, this);
  connect(recordButton_, &QPushButton::clicked, &state_, [this] {
    setFocus();  // takes the keyboard focus from the script
    // The same button starts and stops; refresh switches its text.
    state_.recorder().toggle();
  });
  column->addWidget(recordButton_);

  importBox_ = new QWidget(this);
  {
    auto* l = new QVBoxLayout(importBox_);
    l->setContentsMargins(0, 0, 0, 0);
    importVoice_ = parts::fittingButton("upload_file", "Import recorded audio", look::Role::OutlinedButton, importBox_);
    connect(importVoice_, &QPushButton::clicked, &state_, [this] { state_.music().importAudio(true); });
    l->addWidget(importVoice_);
    l->addWidget(parts::text(QString::fromUtf8("Choose MP3, M4A, AAC, WAV, OGG or FLAC. Imported audio replaces this "
                                               "scene’s voiceover; background music stays unchanged."),
                             look::Role::Caption, importBox_));
  }
  column->addWidget(importBox_);
}

void RecordingSection::refresh() {
  const AudioPanelState& s = state_;
  const Scene* scene = s.part();
  const bool busy = s.busy();
  const bool recording = s.recording();
  const bool locked = busy || recording;
  const QString mode = s.mode();
  const bool voiceModes = mode == "record" || mode == "ai";
  setVisible(voiceModes);

  scriptBox_->setVisible(voiceModes);
  const int line = QFontMetrics(script_->font()).lineSpacing();
  // With a line spacing of 20, the editor takes 76 to 116 pixels normally and 116 to 176 while
  // recording.
  script_->setMinimumHeight(line * (recording ? 5 : 3) + 16);
  script_->setMaximumHeight(line * (recording ? 8 : 5) + 16);
  // The text is replaced only when it differs, so typing is not reset. The blocker keeps
  // setPlainText from calling setScript again.
  if (script_->toPlainText() != s.work().script()) {
    const QSignalBlocker block(script_);
    script_->setPlainText(s.work().script());
  }

  sceneLength_->setVisible(mode == "record");
  // While recording, the length shown is the recorder's target rather than the scene's current
  // length.
  const double length = recording ? s.recorder().targetSeconds() : scene->seconds();
  sceneLength_->setText("Scene video length: " + AudioPanelState::timeLabel(length));

  const bool repeat = s.work().content("voiceVideoEnd") == "repeat";
  voiceEndBox_->setVisible(voiceModes);
  // Index 1 is "repeat" by the order of addItem above; any other stored value shows "freeze".
  voiceEnd_->setCurrentIndex(repeat ? 1 : 0);
  voiceEnd_->setEnabled(!locked);
  voiceEndNote_->setVisible(repeat);

  // The preview exists only while recording with "repeat". It is created on the first refresh and
  // then moved to the elapsed time on each later one.
  if (recording && repeat) {
    if (!preview_) {
      preview_ = new NarrationMediaPreview(*scene, s.recorder().elapsedSeconds(), players_, previewSlot_);
      previewSlot_->layout()->addWidget(preview_);
    } else {
      preview_->setTime(*scene, s.recorder().elapsedSeconds());
    }
  } else if (preview_) {
    // Deleting the preview removes it from the slot's layout, and the null pointer lets the next
    // recording create a fresh one.
    delete preview_;
    preview_ = nullptr;
  }
  previewSlot_->setVisible(preview_ != nullptr);

  recordingBox_->setVisible(recording);
  if (recording) {
    const double target = s.recorder().targetSeconds();
    recordedLine_->setText("Recorded: " + AudioPanelState::timeLabel(s.recorder().elapsedSeconds()) + " / " +
                           AudioPanelState::timeLabel(target));
    // Without a target, the range 0 to 0 shows a busy bar instead of a fraction.
    if (target > 0) {
      recordProgress_->setRange(0, 1000);
      // The bar counts in thousandths: 12 of 30 seconds gives 400, and time past the target stays
      // at 1000.
      recordProgress_->setValue(static_cast<int>(std::clamp(s.recorder().elapsedSeconds() / target, 0.0, 1.0) * 1000));
    } else {
      recordProgress_->setRange(0, 0);
    }
    recordHint_->setText(target > 0 && s.recorder().elapsedSeconds() >= target
                             ? "Video length reached. Stop when finished; a longer voiceover extends this scene."
                             : "Read your script above, then tap Stop & save.");
  }

  const bool hasVoice = scene->content.contains("voicePath");
  recordButton_->setVisible(mode == "record");
  // Only busy disables the button, so Stop stays usable while recording.
  recordButton_->setEnabled(!busy);
  const QString recordText = recording ? QString::fromUtf8("Stop & save · %1s").arg(s.recorder().elapsedSeconds())
                             : hasVoice ? "Record again"
                                        : "Start recording";
  // Doubling '&' keeps Qt from reading "Stop & save" as a shortcut mnemonic, while the accessible
  // name keeps the single '&'.
  recordButton_->setText(QString(recordText).replace('&', "&&"));
  recordButton_->setAccessibleName(recordText);
  recordButton_->setIcon(icons::icon(recording ? "stop" : "mic", look::scheme().onPrimary));

  importBox_->setVisible(mode == "record");
  importVoice_->setEnabled(!locked);
}

}  // namespace vantrel
