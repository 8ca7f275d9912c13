#include "app/media/audio_panel.h"

#include "app/media/media_sentences.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/render/direct_player.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/media_placeholder.h"
#include "app/ui/fitting.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/navigator.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {

const QString kCopyright = QStringLiteral(
    "Copyright warning: Use only copyright-free music, music you own, or music you have permission to use in your "
    "video. Royalty-free music may still require a licence or credit. Check that the licence allows your intended "
    "use, including social media and commercial videos. You are responsible for obtaining permissions and following "
    "the licence terms. Vantrel does not verify music rights and is not responsible for copyright claims, muted "
    "audio, blocked or removed videos, or other consequences arising from music you upload.");
const QString kNoVoices =
    QStringLiteral("No compatible Indian-language speech voices found. Install espeak-ng voices, then refresh.");
const QString kSetupHelp = QStringLiteral(
    "Voice setup: install espeak-ng, which brings Hindi, English, Tamil and other Indian-language voices, restart "
    "Vantrel, then refresh voices. This release uses espeak-ng voices; voices of other speech engines do not "
    "appear. You can also record your voice or import an audio file.");
const QString kAiHelp = QString::fromUtf8(
    "Uses compatible speech voices installed on this computer. Voice quality and language availability depend on "
    "the installed voice. A new recording or generated voice replaces this scene’s voiceover.");
const QString kRepeatNote = QStringLiteral(
    "The last video repeats when it ends; each video frame repeats in split layouts. Your voice stays continuous. "
    "Original video sound is muted; you can change it in audio settings.");

QLabel* textLabel(const QString& text, look::Role role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  look::setRole(label, role);
  return label;
}

QPushButton* button(const QString& text, look::Role role, const QString& icon, QWidget* parent) {
  auto* b = new FittingButton(text, parent);
  look::setRole(b, role);
  if (!icon.isEmpty()) b->setIcon(icons::icon(icon, role == look::Role::FilledButton ? look::scheme().onPrimary : QColor()));
  return b;
}

// A row of checkable chips, one per key; choosing one calls `chosen` with its key.
QWidget* chipRow(const std::vector<std::pair<QString, QString>>& chips, std::map<QString, QPushButton*>& out,
                 std::function<void(const QString&)> chosen, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new FlowLayout(8, row);
  auto* group = new QButtonGroup(row);
  group->setExclusive(true);
  for (const auto& [key, label] : chips) {
    auto* chip = new QPushButton(label, row);
    chip->setCheckable(true);
    look::setRole(chip, look::Role::Chip);
    group->addButton(chip);
    layout->addWidget(chip);
    QObject::connect(chip, &QPushButton::clicked, row, [chosen, key = key] { chosen(key); });
    out[key] = chip;
  }
  return row;
}

void checkOnly(std::map<QString, QPushButton*>& chips, const QString& key) {
  for (auto& [k, chip] : chips) {
    const QSignalBlocker block(chip);
    chip->setChecked(k == key);
  }
}

QString contentOr(const AudioPanelState& state, const QString& key, const QString& fallback) {
  const Scene* scene = state.part();
  const QString* value = scene ? scene->content.find(key) : nullptr;
  return value ? *value : fallback;
}

}  // namespace

// -- NarrationMediaPreview ------------------------------------------------------------------------

struct NarrationMediaPreview::Cell {
  QString path;
  const Clip* clip = nullptr;
  QImage picture;                        // a photo, decoded once
  std::unique_ptr<DirectPlayer> player;  // a video, kept while the slot shows the same clip
};

NarrationMediaPreview::NarrationMediaPreview(const Scene& scene, double time, MediaPlayerFactory players,
                                             QWidget* parent)
    : QWidget(parent), players_(players ? std::move(players) : platformMediaPlayers()) {
  setFixedHeight(kHeight);
  const int count = layoutFor(scene.theme).media.size() == 2 ? 2 : 1;
  for (int i = 0; i < count; ++i) cells_.push_back(std::make_unique<Cell>());
  setTime(scene, time);
}

NarrationMediaPreview::~NarrationMediaPreview() = default;

int NarrationMediaPreview::cellCount() const { return static_cast<int>(cells_.size()); }

QString NarrationMediaPreview::cellPath(int cell) const {
  return cell >= 0 && cell < cellCount() ? cells_[static_cast<size_t>(cell)]->path : QString();
}

bool NarrationMediaPreview::cellPlays(int cell) const {
  return cell >= 0 && cell < cellCount() && cells_[static_cast<size_t>(cell)]->player != nullptr;
}

void NarrationMediaPreview::setTime(const Scene& scene, double time) {
  for (int i = 0; i < cellCount(); ++i) {
    Cell& cell = *cells_[static_cast<size_t>(i)];
    const PreviewClip shown = previewClipAt(scene, i, time);
    const QString path = shown.clip ? shown.clip->path : QString();
    const bool video = shown.clip && shown.clip->video;
    if (path != cell.path || (cell.player != nullptr) != video) {
      cell.path = path;
      cell.picture = QImage();
      cell.player.reset();
      if (video) {
        DirectPlayer::Description d;
        d.path = path;
        d.duration = shown.clip->seconds;
        d.start = shown.clip->trimStart;
        d.volume = 0;
        d.play = true;
        d.crop = shown.clip->visibleCrop();
        d.fit = ImageFit::Contain;
        d.time = shown.time;
        cell.player = std::make_unique<DirectPlayer>(d, players_, [](quint64, bool) {});
        connect(cell.player.get(), &DirectPlayer::changed, this, qOverload<>(&QWidget::update));
      } else if (shown.clip) {
        // Decoded once per clip, at about the cell's size.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid() && full.height() > kHeight * 2)
          reader.setScaledSize(full.scaled(QSize(8 * kHeight, kHeight * 2), Qt::KeepAspectRatio));
        cell.picture = reader.read();
      }
    } else if (cell.player) {
      DirectPlayer::Description d = cell.player->description();
      d.time = shown.time;
      cell.player->update(d);
    }
    cell.clip = shown.clip;
  }
  update();
}

void NarrationMediaPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int count = cellCount();
  const int gap = count == 2 ? 8 : 0;
  const int width = (this->width() - gap * (count - 1)) / std::max(1, count);
  for (int i = 0; i < count; ++i) {
    const QRectF box(i * (width + gap), 0, width, height());
    painter.fillRect(box, QColor(0xFF000000));
    const Cell& cell = *cells_[static_cast<size_t>(i)];
    if (cell.player) {
      if (cell.player->hasFailed()) paintMediaNotice(painter, box, QStringLiteral("Video unavailable"));
      else drawFittedImage(painter, cell.player->picture(), box, ImageFit::Contain, cell.player->description().crop);
    } else if (!cell.picture.isNull()) {
      drawFittedImage(painter, cell.picture, box, ImageFit::Contain);
    }
  }
}

// -- AudioPanel -----------------------------------------------------------------------------------

AudioPanel::AudioPanel(AudioPanelServices services, AudioPanelBinding binding, OptionHelpFactory optionHelp,
                       QWidget* parent)
    : QWidget(parent), players_(services.videoPlayers) {
  // The audio file dialog opens over this panel.
  if (FileChooser choose = services.chooseAudioFile)
    services.chooseAudioFile = [choose, this](QWidget*, const FileRequest& request) { return choose(this, request); };
  state_ = new AudioPanelState(std::move(services), std::move(binding), this);
  build(optionHelp);
  lifecycle_ = new LifecycleWatcher(this, [this](Lifecycle s) {
    state_->applicationStateChanged(s == Lifecycle::Resumed    ? Qt::ApplicationActive
                                    : s == Lifecycle::Inactive ? Qt::ApplicationInactive
                                    : s == Lifecycle::Hidden   ? Qt::ApplicationHidden
                                                               : Qt::ApplicationSuspended);
  });
  connect(state_, &AudioPanelState::redraw, this, &AudioPanel::refresh);
  refresh();
}

AudioPanel::~AudioPanel() { state_->close(); }

bool AudioPanel::mayLeave() const { return leaveRefusal().isEmpty(); }

QString AudioPanel::leaveRefusal() const {
  if (state_->recording()) return QStringLiteral("Recording in progress. Tap Stop & save before leaving.");
  if (state_->busy()) return QStringLiteral("Audio is still being prepared. Please wait, then try again.");
  return {};
}

void AudioPanel::build(const OptionHelpFactory& optionHelp) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  header_ = new QToolButton(this);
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
  connect(header_, &QToolButton::toggled, body_, &QWidget::setVisible);
  auto* column = new QVBoxLayout(body_);
  column->setSpacing(10);

  auto help = [&](const QString& title, const QString& text) -> QWidget* {
    if (optionHelp) return optionHelp(title, text, body_);
    auto* box = new QWidget(body_);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(textLabel(title, look::Role::Title, box));
    l->addWidget(textLabel(text, look::Role::Caption, box));
    return box;
  };

  // 1. Music mode.
  musicMode_ = button({}, look::Role::TonalButton, "library_music", body_);
  connect(musicMode_, &QPushButton::clicked, state_, [this] { state_->setMode("music"); });
  column->addWidget(musicMode_);

  // 2. Original sound.
  frameSourceCard_ = new QFrame(body_);
  look::setRole(frameSourceCard_, look::Role::Card);
  {
    auto* l = new QVBoxLayout(frameSourceCard_);
    l->addWidget(textLabel("Video audio source", look::Role::Title, frameSourceCard_));
    l->addWidget(chipRow({{"frame1", "Frame 1 only"}, {"frame2", "Frame 2 only"}, {"both", "Both videos"},
                          {"none", "Mute both"}},
                         frameChips_, [this](const QString& key) { state_->music().chooseFrameAudio(key); },
                         frameSourceCard_));
    l->addWidget(textLabel("Matches Frame 1 / Frame 2 in Media. Voiceover and background music stay unchanged.",
                           look::Role::Caption, frameSourceCard_));
  }
  column->addWidget(frameSourceCard_);
  muteCard_ = new QFrame(body_);
  look::setRole(muteCard_, look::Role::Card);
  {
    auto* l = new QHBoxLayout(muteCard_);
    muteIcon_ = new QLabel(muteCard_);
    l->addWidget(muteIcon_);
    auto* texts = new QVBoxLayout;
    muteSwitch_ = new QCheckBox("Mute original video audio", muteCard_);
    muteSubtitle_ = textLabel({}, look::Role::Caption, muteCard_);
    texts->addWidget(muteSwitch_);
    texts->addWidget(muteSubtitle_);
    l->addLayout(texts, 1);
    connect(muteSwitch_, &QCheckBox::toggled, state_, [this](bool on) { state_->music().setMuteOriginal(on); });
  }
  column->addWidget(muteCard_);

  // 3. Mode selector.
  {
    auto* row = new QWidget(body_);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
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

  // 4. Heading.
  heading_ = textLabel({}, look::Role::Title, body_);
  column->addWidget(heading_);

  // 5. Script.
  scriptBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(scriptBox_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(textLabel(media_sentences::kReadingScript, look::Role::Body, scriptBox_));
    script_ = new QPlainTextEdit(scriptBox_);
    script_->setAccessibleName(media_sentences::kReadingScript);
    script_->setPlainText(state_->work().script());
    l->addWidget(script_);
    l->addWidget(textLabel("Type or paste your text. Read it while recording.", look::Role::Caption, scriptBox_));
    connect(script_, &QPlainTextEdit::textChanged, state_, [this] {
      const QString text = script_->toPlainText();
      if (text.size() > AudioPanelWork::kScriptLimit) {
        script_->setPlainText(text.left(AudioPanelWork::kScriptLimit));
        script_->moveCursor(QTextCursor::End);
        return;
      }
      state_->work().setScript(text);
    });
  }
  column->addWidget(scriptBox_);

  // 6. Scene length.
  sceneLength_ = textLabel({}, look::Role::Body, body_);
  column->addWidget(sceneLength_);

  // 7. Voice longer than video.
  voiceEndBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(voiceEndBox_);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(textLabel(media_sentences::kVoiceLongerThanVideo, look::Role::Body, voiceEndBox_));
    voiceEnd_ = new QComboBox(voiceEndBox_);
    voiceEnd_->setAccessibleName(media_sentences::kVoiceLongerThanVideo);
    voiceEnd_->addItem("Freeze last frame", "freeze");
    voiceEnd_->addItem("Repeat video to match voice", "repeat");
    l->addWidget(voiceEnd_);
    voiceEndNote_ = textLabel(kRepeatNote, look::Role::Caption, voiceEndBox_);
    l->addWidget(voiceEndNote_);
    connect(voiceEnd_, &QComboBox::activated, state_,
            [this](int index) { state_->music().chooseVoiceVideoEnd(voiceEnd_->itemData(index).toString()); });
  }
  column->addWidget(voiceEndBox_);

  // 8. The media strip while recording.
  previewSlot_ = new QWidget(body_);
  new QVBoxLayout(previewSlot_);
  previewSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(previewSlot_);

  // 9. Recording clocks.
  recordingBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(recordingBox_);
    l->setContentsMargins(0, 0, 0, 0);
    recordedLine_ = textLabel({}, look::Role::Body, recordingBox_);
    recordedLine_->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().error.name()));
    recordProgress_ = new QProgressBar(recordingBox_);
    recordProgress_->setTextVisible(false);
    recordHint_ = textLabel({}, look::Role::Caption, recordingBox_);
    l->addWidget(recordedLine_);
    l->addWidget(recordProgress_);
    l->addWidget(recordHint_);
  }
  column->addWidget(recordingBox_);

  // 10. Record button.
  recordButton_ = button({}, look::Role::FilledButton, {}, body_);
  connect(recordButton_, &QPushButton::clicked, state_, [this] {
    setFocus();  // takes the keyboard focus from the script
    state_->recorder().toggle();
  });
  column->addWidget(recordButton_);

  // 11. Import as voiceover.
  importBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(importBox_);
    l->setContentsMargins(0, 0, 0, 0);
    importVoice_ = button("Import recorded audio", look::Role::OutlinedButton, "upload_file", importBox_);
    connect(importVoice_, &QPushButton::clicked, state_, [this] { state_->music().importAudio(true); });
    l->addWidget(importVoice_);
    l->addWidget(textLabel(QString::fromUtf8("Choose MP3, M4A, AAC, WAV, OGG or FLAC. Imported audio replaces this "
                                             "scene’s voiceover; background music stays unchanged."),
                           look::Role::Caption, importBox_));
  }
  column->addWidget(importBox_);

  // 12. Synthetic voice.
  aiBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(aiBox_);
    l->setContentsMargins(0, 0, 0, 0);
    languageLabel_ = textLabel(media_sentences::kVoiceLanguage, look::Role::Caption, aiBox_);
    l->addWidget(languageLabel_);
    language_ = new QComboBox(aiBox_);
    language_->setAccessibleName(media_sentences::kVoiceLanguage);
    connect(language_, &QComboBox::activated, state_,
            [this](int index) { state_->voice().chooseLanguage(language_->itemData(index).toString()); });
    l->addWidget(language_);
    genderRow_ = new QWidget(aiBox_);
    new QHBoxLayout(genderRow_);
    genderRow_->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(genderRow_);
    voicesLoading_ = new QProgressBar(aiBox_);
    voicesLoading_->setRange(0, 0);
    voicesLoading_->setTextVisible(false);
    l->addWidget(voicesLoading_);
    voiceError_ = textLabel({}, look::Role::Error, aiBox_);
    l->addWidget(voiceError_);
    noVoices_ = textLabel({}, look::Role::Body, aiBox_);
    l->addWidget(noVoices_);
    voiceChoiceLabel_ = textLabel(media_sentences::kChooseAVoice, look::Role::Caption, aiBox_);
    l->addWidget(voiceChoiceLabel_);
    voiceChoice_ = new QComboBox(aiBox_);
    voiceChoice_->setAccessibleName(media_sentences::kChooseAVoice);
    voiceChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(voiceChoice_, &QComboBox::activated, state_,
            [this](int index) { state_->voice().chooseVoice(voiceChoice_->itemData(index).toString()); });
    l->addWidget(voiceChoice_);
    auto* buttons = new QWidget(aiBox_);
    auto* flow = new FlowLayout(8, buttons);
    listenVoice_ = button("Listen to voice", look::Role::OutlinedButton, "play_arrow", buttons);
    stopSample_ = button("Stop sample", look::Role::TextButton, "stop", buttons);
    refreshVoices_ = button("Refresh voices", look::Role::TextButton, "refresh", buttons);
    flow->addWidget(listenVoice_);
    flow->addWidget(stopSample_);
    flow->addWidget(refreshVoices_);
    l->addWidget(buttons);
    connect(listenVoice_, &QPushButton::clicked, state_, [this] { state_->voice().testVoice(); });
    connect(stopSample_, &QPushButton::clicked, state_, [this] { state_->voice().stopSample(); });
    connect(refreshVoices_, &QPushButton::clicked, state_, [this] { state_->voice().loadVoices(); });
    setupHelp_ = textLabel(kSetupHelp, look::Role::Caption, aiBox_);
    l->addWidget(setupHelp_);
    generate_ = button("Generate AI voice", look::Role::FilledButton, "record_voice_over", aiBox_);
    connect(generate_, &QPushButton::clicked, state_, [this] { state_->voice().generate(); });
    l->addWidget(generate_);
    l->addWidget(help("AI voice", kAiHelp));
  }
  column->addWidget(aiBox_);

  // 13. The voiceover card.
  voiceCard_ = new QFrame(body_);
  look::setRole(voiceCard_, look::Role::Card);
  {
    auto* l = new QHBoxLayout(voiceCard_);
    l->addWidget(icons::label("check_circle", 28, QColor(0xFF2E7D32), voiceCard_));
    auto* texts = new QVBoxLayout;
    // A file name has no spaces to wrap at: it is cut instead.
    voiceTitle_ = new OneLineLabel(QString(), voiceCard_);
    look::setRole(voiceTitle_, look::Role::Title);
    voiceLine_ = textLabel({}, look::Role::Caption, voiceCard_);
    texts->addWidget(voiceTitle_);
    texts->addWidget(voiceLine_);
    l->addLayout(texts, 1);
    testVoice_ = button({}, look::Role::OutlinedButton, {}, voiceCard_);
    deleteVoice_ = new QToolButton(voiceCard_);
    deleteVoice_->setIcon(icons::icon("delete_outline"));
    deleteVoice_->setToolTip(media_sentences::kDeleteRecording);
    deleteVoice_->setAccessibleName(media_sentences::kDeleteRecording);
    look::setRole(deleteVoice_, look::Role::IconButton);
    l->addWidget(testVoice_);
    l->addWidget(deleteVoice_);
    connect(testVoice_, &QPushButton::clicked, state_, [this] { state_->listening().testVoiceover(); });
    connect(deleteVoice_, &QToolButton::clicked, state_, [this] { state_->listening().deleteVoiceover(); });
  }
  column->addWidget(voiceCard_);

  // 14. Music.
  musicBox_ = new QWidget(body_);
  {
    auto* l = new QVBoxLayout(musicBox_);
    l->setContentsMargins(0, 0, 0, 0);
    chooseMusic_ = button({}, look::Role::FilledButton, "library_music", musicBox_);
    connect(chooseMusic_, &QPushButton::clicked, state_, [this] { state_->music().importAudio(false); });
    l->addWidget(chooseMusic_);
    auto* warning = new QHBoxLayout;
    warning->addWidget(icons::label("warning_amber", 20, look::scheme().error, musicBox_), 0, Qt::AlignTop);
    auto* warningText = textLabel(kCopyright, look::Role::Caption, musicBox_);
    warningText->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().error.name()));
    warning->addWidget(warningText, 1);
    l->addLayout(warning);
    musicDetails_ = new QWidget(musicBox_);
    auto* d = new QVBoxLayout(musicDetails_);
    d->setContentsMargins(0, 0, 0, 0);
    musicName_ = new QLabel(musicDetails_);
    musicName_->setTextFormat(Qt::PlainText);
    musicName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    look::setRole(musicName_, look::Role::Title);
    d->addWidget(musicName_);
    d->addWidget(chipRow({{"10", "10%"}, {"20", "20%"}, {"30", "30%"}}, levelChips_,
                         [this](const QString& level) { state_->music().chooseLevel(level); }, musicDetails_));
    auto* actions = new QHBoxLayout;
    listenMusic_ = button("Listen", look::Role::OutlinedButton, "play_arrow", musicDetails_);
    removeMusic_ = button("Remove music", look::Role::TextButton, "delete_outline", musicDetails_);
    actions->addWidget(listenMusic_);
    actions->addWidget(removeMusic_);
    actions->addStretch();
    d->addLayout(actions);
    connect(listenMusic_, &QPushButton::clicked, state_, [this] {
      const int level = contentOr(*state_, "musicLevel", "20").toInt();
      state_->listening().listen(state_->work().content("musicPath"), level / 100.0);
    });
    connect(removeMusic_, &QPushButton::clicked, state_, [this] { state_->music().remove(); });
    l->addWidget(musicDetails_);
  }
  column->addWidget(musicBox_);

  // 15. Stop listening.
  stopListening_ = button("Stop listening", look::Role::OutlinedButton, "stop", body_);
  connect(stopListening_, &QPushButton::clicked, state_, [this] { state_->listening().stopListening(); });
  column->addWidget(stopListening_);

  // 16. Busy.
  busyBar_ = new QProgressBar(body_);
  busyBar_->setRange(0, 0);
  busyBar_->setTextVisible(false);
  column->addWidget(busyBar_);

  // 17. Help.
  column->addWidget(help("Audio mixing", "Voice starts at the beginning of this scene. Music repeats to fit the scene. "
                                         "Export includes the final mix."));
  column->addStretch();
}

void AudioPanel::refresh() {
  const AudioPanelState& s = *state_;
  // An account change waits for the recording to be saved before it closes the pages.
  if (mayLeave()) Navigator::leaveAllowed(this);
  const Scene* scene = s.part();
  if (!scene) return;
  const bool busy = s.busy();
  const bool recording = s.recording();
  const bool locked = busy || recording;
  const QString mode = s.mode();
  const bool voiceModes = mode == "record" || mode == "ai";

  const bool hasMusic = scene->content.contains("musicPath");
  musicMode_->setText(hasMusic ? "Manage background music" : "Add background music");
  musicMode_->setEnabled(!locked);

  const bool twoFrames = scene->hasTwoFrames();
  const bool muted = s.work().content("muteOriginal") == "true";
  frameSourceCard_->setVisible(twoFrames);
  muteCard_->setVisible(!twoFrames);
  checkOnly(frameChips_, muted ? QString("none") : contentOr(s, "frameAudio", "both"));
  for (auto& [k, chip] : frameChips_) chip->setEnabled(!locked);
  {
    const QSignalBlocker block(muteSwitch_);
    muteSwitch_->setChecked(muted);
  }
  muteSwitch_->setEnabled(!locked);
  muteSubtitle_->setText(muted ? QString::fromUtf8("Muted · original sound will not be exported")
                               : QString::fromUtf8("On · keep the original video sound"));
  muteIcon_->setPixmap(icons::pixmap(muted ? "volume_off" : "volume_up", 24, look::scheme().onSurfaceVariant));

  for (auto& [key, segment] : modeButtons_) {
    segment->setChecked(key == mode);
    segment->setEnabled(!locked);
  }
  heading_->setText(mode == "record" ? "Record your voice"
                    : mode == "ai"   ? "Create an AI voice"
                                     : media_sentences::kBackgroundMusic);

  scriptBox_->setVisible(voiceModes);
  const int line = QFontMetrics(script_->font()).lineSpacing();
  script_->setMinimumHeight(line * (recording ? 5 : 3) + 16);
  script_->setMaximumHeight(line * (recording ? 8 : 5) + 16);
  if (script_->toPlainText() != s.work().script()) {
    const QSignalBlocker block(script_);
    script_->setPlainText(s.work().script());
  }

  sceneLength_->setVisible(mode == "record");
  const double length = recording ? s.recorder().targetSeconds() : scene->seconds();
  sceneLength_->setText("Scene video length: " + AudioPanelState::timeLabel(length));

  const bool repeat = s.work().content("voiceVideoEnd") == "repeat";
  voiceEndBox_->setVisible(voiceModes);
  voiceEnd_->setCurrentIndex(repeat ? 1 : 0);
  voiceEnd_->setEnabled(!locked);
  voiceEndNote_->setVisible(repeat);

  if (recording && repeat) {
    if (!preview_) {
      preview_ = new NarrationMediaPreview(*scene, s.recorder().elapsedSeconds(), players_, previewSlot_);
      previewSlot_->layout()->addWidget(preview_);
    } else {
      preview_->setTime(*scene, s.recorder().elapsedSeconds());
    }
  } else if (preview_) {
    delete preview_;
    preview_ = nullptr;
  }
  previewSlot_->setVisible(preview_ != nullptr);

  recordingBox_->setVisible(recording);
  if (recording) {
    const double target = s.recorder().targetSeconds();
    recordedLine_->setText("Recorded: " + AudioPanelState::timeLabel(s.recorder().elapsedSeconds()) + " / " +
                           AudioPanelState::timeLabel(target));
    if (target > 0) {
      recordProgress_->setRange(0, 1000);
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
  recordButton_->setEnabled(!busy);
  const QString recordText = recording ? QString::fromUtf8("Stop & save · %1s").arg(s.recorder().elapsedSeconds())
                             : hasVoice ? "Record again"
                                        : "Start recording";
  recordButton_->setText(QString(recordText).replace('&', "&&"));
  recordButton_->setAccessibleName(recordText);
  recordButton_->setIcon(icons::icon(recording ? "stop" : "mic", look::scheme().onPrimary));

  importBox_->setVisible(mode == "record");
  importVoice_->setEnabled(!locked);

  aiBox_->setVisible(mode == "ai" && !recording);
  if (mode == "ai") refreshVoiceChoices();

  voiceCard_->setVisible(voiceModes && hasVoice);
  if (hasVoice) {
    voiceTitle_->setFullText(contentOr(s, "voiceName", "Voiceover"));
    voiceLine_->setText(AudioPanelState::timeLabel(s.listening().voiceSeconds()) +
                        QString::fromUtf8(" • Added to this scene"));
    const bool testing = s.listening().playingPath() && *s.listening().playingPath() == s.work().content("voicePath");
    testVoice_->setText(testing ? "Stop test" : mode == "ai" ? "Test AI voice" : "Test recording");
    testVoice_->setIcon(icons::icon(testing ? "stop" : "play_arrow"));
    testVoice_->setEnabled(!locked);
    deleteVoice_->setEnabled(!locked);
  }

  musicBox_->setVisible(mode == "music");
  chooseMusic_->setText(hasMusic ? "Change background music" : "Choose background music");
  chooseMusic_->setEnabled(!locked);
  musicDetails_->setVisible(hasMusic);
  if (hasMusic) {
    musicFullName_ = contentOr(s, "musicName", media_sentences::kBackgroundMusic);
    musicName_->setToolTip(parts::plainToolTip(musicFullName_));
    elideMusicName();
    checkOnly(levelChips_, contentOr(s, "musicLevel", "20"));
    for (auto& [k, chip] : levelChips_) chip->setEnabled(!locked);
    listenMusic_->setEnabled(!locked);
    removeMusic_->setEnabled(!locked);
  }

  stopListening_->setVisible(!recording && s.listening().playingPath() && mode == "music");
  busyBar_->setVisible(busy);
}

void AudioPanel::elideMusicName() {
  const QString& name = musicFullName_;
  const int width = musicDetails_->contentsRect().width();
  musicName_->setText(QFontMetrics(musicName_->font()).elidedText(name, Qt::ElideRight, std::max(80, width)));
}

void AudioPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (musicDetails_->isVisible()) elideMusicName();
}

void AudioPanel::refreshVoiceChoices() {
  const SyntheticVoiceState& s = state_->voice();
  const bool busy = state_->busy();
  const StringMap languages = s.availableLanguages();
  const QString languageKey = s.language() + '|' + languages.keys().join(',');
  if (languageKey != languageKey_) {
    languageKey_ = languageKey;
    const QSignalBlocker block(language_);
    language_->clear();
    for (const auto& [code, label] : languages) language_->addItem(label, code);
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
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    genderChips_.clear();
    std::vector<std::pair<QString, QString>> chips;
    for (const auto& [key, label] : genders) chips.emplace_back(key, label);
    auto choose = [this](const QString& key) { state_->voice().chooseGender(key); };
    layout->addWidget(chipRow(chips, genderChips_, choose, genderRow_));
  }
  genderRow_->setVisible(genders.size() > 1);
  checkOnly(genderChips_, s.genderFilter());
  for (auto& [k, chip] : genderChips_) chip->setEnabled(!busy);

  const bool loading = s.loadingVoices();
  voicesLoading_->setVisible(loading);
  voiceError_->setVisible(s.voiceError().has_value());
  voiceError_->setText(s.voiceError().value_or(QString()));

  const std::vector<VoiceRecord> filtered = s.filteredVoices();
  const std::vector<VoiceRecord> numbered = s.languageVoices();
  noVoices_->setVisible(!loading && filtered.empty());
  noVoices_->setText(s.genderFilter() == "all" ? kNoVoices
                                               : "The engine has no voices labelled " + s.genderFilter() +
                                                     " for this language. Select All voices to choose and test other voices.");
  const QString chosen = state_->work().content("voiceId");
  const QString voiceKey = s.language() + '|' + s.genderFilter() + '|' + chosen + '|' + QString::number(filtered.size());
  if (voiceKey != voiceKey_) {
    voiceKey_ = voiceKey;
    const QSignalBlocker block(voiceChoice_);
    voiceChoice_->clear();
    for (const VoiceRecord& v : filtered) {
      const auto at = std::find_if(numbered.begin(), numbered.end(), [&](const VoiceRecord& n) { return n.id == v.id; });
      voiceChoice_->addItem(voiceChoiceLabel(v, static_cast<int>(at - numbered.begin())), v.id);
    }
    voiceChoice_->setCurrentIndex(s.voiceChosen() ? voiceChoice_->findData(chosen) : -1);
  }
  voiceChoice_->setVisible(!filtered.empty());
  voiceChoiceLabel_->setVisible(!filtered.empty());
  voiceChoice_->setEnabled(!busy);

  const bool usable = !busy && !loading && s.voiceChosen();
  listenVoice_->setEnabled(usable);
  generate_->setEnabled(usable);
  stopSample_->setEnabled(!busy);
  refreshVoices_->setEnabled(!busy && !loading);
  setupHelp_->setVisible(filtered.empty());
}

// -- AudioPanelKeeper -----------------------------------------------------------------------------

AudioPanel* AudioPanelKeeper::panel(QObject* owner, const Scene* part, QWidget* parent,
                                    const std::function<AudioPanel*()>& make) {
  if (!panel_ || owner_ != owner || part_ != part) {
    delete panel_.data();
    panel_ = make();
    owner_ = owner;
    part_ = part;
  }
  panel_->setParent(parent);
  panel_->show();
  return panel_;
}

}  // namespace vantrel
