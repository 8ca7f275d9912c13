/*
 * Builds the two audio panel sections for a part's own video sound and its background music. Each
 * constructor lays out its widgets once and wires them to MusicState, ListeningState or the
 * recorder through the shared AudioPanelState. refresh reads the part's content and the busy or
 * recording flags and rewrites the texts, checks, visibility and enabled states. It must be called
 * after each change, because no widget updates itself.
 */
#include "app/media/music_section.h"

#include "app/media/audio_panel_state.h"
#include "app/media/audio_section_parts.h"
#include "app/media/media_sentences.h"
#include "app/model/project.h"
#include "app/ui/icons.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vantrel {

using namespace audio_parts;

namespace {

// Shown in the error colour under the music button at all times, whether or not music is chosen.
const QString kCopyright = QStringLiteral(
    "Copyright warning: Use only copyright-free music, music you own, or music you have permission to use in your "
    "video. Royalty-free music may still require a licence or credit. Check that the licence allows your intended "
    "use, including social media and commercial videos. You are responsible for obtaining permissions and following "
    "the licence terms. Vantrel does not verify music rights and is not responsible for copyright claims, muted "
    "audio, blocked or removed videos, or other consequences arising from music you upload.");

}  // namespace

// -- OriginalSoundSection -------------------------------------------------------------------------

OriginalSoundSection::OriginalSoundSection(AudioPanelState& state, QWidget* parent) : QWidget(parent), state_(state) {
  // The later layout()->addWidget calls need this widget to have a layout by this point.
  sectionColumn(this);
  frameSourceCard_ = new QFrame(this);
  look::setRole(frameSourceCard_, look::Role::Card);
  {
    auto* l = new QVBoxLayout(frameSourceCard_);
    l->addWidget(parts::text("Video audio source", look::Role::Title, frameSourceCard_));
    // The chip keys are the values chooseFrameAudio stores as frameAudio, and refresh checks the
    // chip whose key matches. Picking a chip also clears muteOriginal.
    l->addWidget(chipRow({{"frame1", "Frame 1 only"}, {"frame2", "Frame 2 only"}, {"both", "Both videos"},
                          {"none", "Mute both"}},
                         frameChips_, [this](const QString& key) { state_.music().chooseFrameAudio(key); },
                         frameSourceCard_));
    l->addWidget(parts::text("Matches Frame 1 / Frame 2 in Media. Voiceover and background music stay unchanged.",
                             look::Role::Caption, frameSourceCard_));
  }
  layout()->addWidget(frameSourceCard_);
  muteCard_ = new QFrame(this);
  look::setRole(muteCard_, look::Role::Card);
  {
    auto* l = new QHBoxLayout(muteCard_);
    muteIcon_ = new QLabel(muteCard_);
    l->addWidget(muteIcon_);
    auto* texts = new QVBoxLayout;
    muteSwitch_ = new QCheckBox("Mute original video audio", muteCard_);
    muteSubtitle_ = parts::text({}, look::Role::Caption, muteCard_);
    texts->addWidget(muteSwitch_);
    texts->addWidget(muteSubtitle_);
    l->addLayout(texts, 1);
    // With state_ as the context object, the connection ends when the state is destroyed.
    // MusicState ignores the toggle while the work is locked.
    connect(muteSwitch_, &QCheckBox::toggled, &state_, [this](bool on) { state_.music().setMuteOriginal(on); });
  }
  layout()->addWidget(muteCard_);
}

void OriginalSoundSection::refresh() {
  const Scene* scene = state_.part();
  // Locked controls stay visible but disabled, so the layout does not jump while a task or a
  // recording runs.
  const bool locked = state_.busy() || state_.recording();
  const bool twoFrames = scene->hasTwoFrames();
  const bool muted = state_.work().content("muteOriginal") == "true";
  // Only one card shows: chips for a two-frame layout, the mute switch otherwise.
  frameSourceCard_->setVisible(twoFrames);
  muteCard_->setVisible(!twoFrames);
  // Mute wins over the stored frame choice. With frameAudio "frame1" and muteOriginal "true" the
  // "none" chip is checked. An unset frameAudio checks "both".
  checkOnly(frameChips_, muted ? QString("none") : contentOr(state_, "frameAudio", "both"));
  for (auto& [k, chip] : frameChips_) chip->setEnabled(!locked);
  {
    // Without the blocker, setChecked would emit toggled and call setMuteOriginal, so each refresh
    // would write and change the work again.
    const QSignalBlocker block(muteSwitch_);
    muteSwitch_->setChecked(muted);
  }
  muteSwitch_->setEnabled(!locked);
  muteSubtitle_->setText(muted ? QString::fromUtf8("Muted · original sound will not be exported")
                               : QString::fromUtf8("On · keep the original video sound"));
  muteIcon_->setPixmap(icons::pixmap(muted ? "volume_off" : "volume_up", 24, look::scheme().onSurfaceVariant));
}

// -- MusicSection ---------------------------------------------------------------------------------

MusicSection::MusicSection(AudioPanelState& state, QWidget* parent) : QWidget(parent), state_(state) {
  sectionColumn(this);
  auto* musicBox = new QWidget(this);
  {
    auto* l = new QVBoxLayout(musicBox);
    l->setContentsMargins(0, 0, 0, 0);
    // Text is empty here because refresh sets it from whether music is chosen.
    chooseMusic_ = parts::fittingButton("library_music", {}, look::Role::FilledButton, musicBox);
    // false imports the file as background music rather than as the voiceover.
    connect(chooseMusic_, &QPushButton::clicked, &state_, [this] { state_.music().importAudio(false); });
    l->addWidget(chooseMusic_);
    auto* warning = new QHBoxLayout;
    warning->addWidget(icons::label("warning_amber", 20, look::scheme().error, musicBox), 0, Qt::AlignTop);
    auto* warningText = parts::text(kCopyright, look::Role::Caption, musicBox);
    warningText->setStyleSheet(QStringLiteral("color: %1;").arg(look::scheme().error.name()));
    warning->addWidget(warningText, 1);
    l->addLayout(warning);
    musicDetails_ = new QWidget(musicBox);
    auto* d = new QVBoxLayout(musicDetails_);
    d->setContentsMargins(0, 0, 0, 0);
    musicName_ = new QLabel(musicDetails_);
    // The name comes from the picked file, so plain text keeps any markup in it literal.
    musicName_->setTextFormat(Qt::PlainText);
    // Ignored width lets a long name shrink with the panel; elideMusicName supplies the shortened
    // text.
    musicName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    look::setRole(musicName_, look::Role::Title);
    d->addWidget(musicName_);
    d->addWidget(chipRow({{"10", "10%"}, {"20", "20%"}, {"30", "30%"}}, levelChips_,
                         [this](const QString& level) { state_.music().chooseLevel(level); }, musicDetails_));
    auto* actions = new QHBoxLayout;
    listenMusic_ = parts::fittingButton("play_arrow", "Listen", look::Role::OutlinedButton, musicDetails_);
    removeMusic_ = parts::fittingButton("delete_outline", "Remove music", look::Role::TextButton, musicDetails_);
    actions->addWidget(listenMusic_);
    actions->addWidget(removeMusic_);
    actions->addStretch();
    d->addLayout(actions);
    connect(listenMusic_, &QPushButton::clicked, &state_, [this] {
      // The level chip key is a percentage, so "20" plays at volume 0.2. An unset level also plays
      // at 0.2.
      const int level = contentOr(state_, "musicLevel", "20").toInt();
      state_.listening().listen(state_.work().content("musicPath"), level / 100.0);
    });
    connect(removeMusic_, &QPushButton::clicked, &state_, [this] { state_.music().remove(); });
    l->addWidget(musicDetails_);
  }
  layout()->addWidget(musicBox);

  // The stop button sits outside musicBox, and refresh shows it from the listening state rather
  // than from whether music is chosen.
  stopListening_ = parts::fittingButton("stop", "Stop listening", look::Role::OutlinedButton, this);
  connect(stopListening_, &QPushButton::clicked, &state_, [this] { state_.listening().stopListening(); });
  layout()->addWidget(stopListening_);
}

void MusicSection::refresh() {
  const Scene* scene = state_.part();
  const bool locked = state_.busy() || state_.recording();
  const bool hasMusic = scene->content.contains("musicPath");
  // The whole section hides outside "music" mode, but refresh still updates it.
  setVisible(state_.mode() == "music");
  chooseMusic_->setText(hasMusic ? "Change background music" : "Choose background music");
  chooseMusic_->setEnabled(!locked);
  musicDetails_->setVisible(hasMusic);
  // The details are filled only when music is chosen; otherwise they are hidden and left stale.
  if (hasMusic) {
    // The stored display name is kept whole for the tooltip and for eliding again on resize.
    musicFullName_ = contentOr(state_, "musicName", media_sentences::kBackgroundMusic);
    musicName_->setToolTip(parts::plainToolTip(musicFullName_));
    elideMusicName();
    checkOnly(levelChips_, contentOr(state_, "musicLevel", "20"));
    for (auto& [k, chip] : levelChips_) chip->setEnabled(!locked);
    listenMusic_->setEnabled(!locked);
    removeMusic_->setEnabled(!locked);
  }
  // Listening is offered for stopping only while not recording.
  stopListening_->setVisible(!state_.recording() && state_.listening().playingPath());
}

void MusicSection::elideMusicName() {
  // The details fill the section's width; theirs is not laid out yet while the section resizes.
  musicName_->setText(QFontMetrics(musicName_->font()).elidedText(musicFullName_, Qt::ElideRight, std::max(80, width())));
}

void MusicSection::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // isVisibleTo checks against this section only, so a hidden parent panel does not stop the name
  // from being re-elided.
  if (musicDetails_->isVisibleTo(this)) elideMusicName();
}

}  // namespace vantrel
