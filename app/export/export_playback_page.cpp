/*
 * Plays an exported video and offers to save it or show it in its folder. An ExportPlaybackState
 * holds the path, the save state and any failure, and a MediaPlayer from the services factory does
 * the playing. A stacked widget holds three screens in a fixed order: 0 a spinner, 1 the failure
 * text, 2 the video with its controls. refresh picks one from the state and the player and
 * rewrites the buttons. The player's changed signal and the state's changed signal both lead to
 * refresh.
 */
#include "app/export/export_playback_page.h"

#include "app/export/export_sentences.h"
#include "app/export/export_playback_state.h"
#include "app/render/video_surface.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"
#include "app/ui/seek_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

ExportVideoView::ExportVideoView(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(160);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(export_sentences::kExportedVideo);
}

void ExportVideoView::setPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void ExportVideoView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  // The picture is painted with ImageFit::Contain into the whole widget.
  VideoSurface::paint(painter, picture_, Rect{0, 0, 1, 1}, ImageFit::Contain, QRectF(rect()));
}

ExportPlayback::ExportPlayback(QString path, ExportPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  state_ = new ExportPlaybackState(std::move(path), *services_.client, this);
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new AppBar(export_sentences::kExportedVideo, this);
  share_ = bar->addIconAction("share", "Show video in folder");
  column->addWidget(bar);

  screens_ = new QStackedWidget(this);
  column->addWidget(screens_, 1);
  // Index 0, the spinner, is what refresh shows until the player has opened.
  screens_->addWidget(parts::centred(parts::spinner(this), screens_));
  failure_ = parts::text({}, look::Role::Body, this);
  failure_->setAlignment(Qt::AlignCenter);
  screens_->addWidget(parts::centred(failure_, screens_));
  auto* playing = new QWidget(screens_);
  auto* playingColumn = new QVBoxLayout(playing);
  playingColumn->setContentsMargins(16, 16, 16, 8);
  video_ = new ExportVideoView(playing);
  playingColumn->addWidget(video_, 1);
  auto* controls = new QHBoxLayout;
  playPause_ = new QToolButton(playing);
  playPause_->setFixedSize(40, 40);
  playPause_->setIconSize(QSize(28, 28));
  look::setRole(playPause_, look::Role::IconButton);
  controls->addWidget(playPause_);
  position_ = new SeekSlider(playing);
  position_->setAccessibleName("Video position");
  controls->addWidget(position_, 1);
  playingColumn->addLayout(controls);
  screens_->addWidget(playing);

  auto* bottom = new QVBoxLayout;
  bottom->setContentsMargins(16, 8, 16, 16);
  bottom->setSpacing(6);
  save_ = new QPushButton(this);
  look::setRole(save_, look::Role::FilledButton);
  bottom->addWidget(save_);
  auto* createNew = new QPushButton(export_sentences::kCreateNewVideo, this);
  look::setRole(createNew, look::Role::TextButton);
  bottom->addWidget(createNew);
  column->addLayout(bottom);

  connect(share_, &QToolButton::clicked, state_, &ExportPlaybackState::share);
  connect(save_, &QPushButton::clicked, state_, &ExportPlaybackState::saveToGallery);
  connect(createNew, &QPushButton::clicked, this, [this] {
    if (player_) player_->pause();
    if (Navigator* navigator = Navigator::of(this)) navigator->closeAboveHome();
  });
  connect(playPause_, &QToolButton::clicked, this, &ExportPlayback::togglePlay);
  // While the handle is held, refresh leaves the slider's value alone and no seek is sent until
  // release.
  connect(position_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
  connect(position_, &QSlider::sliderReleased, this, [this] {
    dragging_ = false;
    if (player_) player_->seek(position_->value(), {});
  });
  connect(position_, &QSlider::actionTriggered, this, [this](int action) {
    // Drags are left to sliderReleased. Any other action, such as a page step from a click on the
    // bar or a key, reaches here before the slider's value changes.
    if (action == QAbstractSlider::SliderMove || !player_) return;
    // A click or key on the bar: seek to where the slider will land.
    QTimer::singleShot(0, this, [this] {
      if (player_ && !dragging_) player_->seek(position_->value(), {});
    });
  });
  connect(state_, &ExportPlaybackState::pauseRequested, this, [this] {
    if (player_) player_->pause();
  });
  connect(state_, &ExportPlaybackState::message, this, [this](const QString& text) {
    if (services_.messages) services_.messages->showMessage(text);
  });
  connect(state_, &ExportPlaybackState::changed, this, &ExportPlayback::refresh);

  if (services_.players) player_ = services_.players(state_->path());
  if (player_) {
    connect(player_.get(), &MediaPlayer::changed, this, &ExportPlayback::refresh);
    connect(player_.get(), &MediaPlayer::pictureChanged, this, [this] { video_->setPicture(player_->picture()); });
    // The player answers only while it lives, and it goes with this page.
    player_->open([this](bool ok) {
      if (!ok) {
        state_->setFailure(export_sentences::kVideoUnavailable);
        return;
      }
      initialised_ = true;
      player_->play();
      refresh();
    });
  } else {
    state_->setFailure(export_sentences::kVideoUnavailable);
  }
  // With the player still opening this shows the spinner; with no player it shows the failure set
  // above.
  refresh();
}

ExportPlayback::~ExportPlayback() = default;  // releases the player

void ExportPlayback::closeEvent(QCloseEvent* event) {
  // The page goes a little later than it closes; its sound stops now.
  if (player_) player_->pause();
  QWidget::closeEvent(event);
}

void ExportPlayback::togglePlay() {
  if (!player_ || !initialised_) return;
  if (player_->isPlaying()) {
    player_->pause();
    return;
  }
  const qint64 duration = player_->duration();
  // Within 50 ms of the end counts as finished and play starts over. For a 10000 ms video at 9960
  // ms, 9960 >= 9950, so it seeks to 0 and plays once the seek answers.
  if (duration > 0 && player_->position() >= duration - 50) {
    player_->seek(0, [this](bool) { player_->play(); });
    return;
  }
  player_->play();
}

void ExportPlayback::refresh() {
  const ExportPlaybackState& s = *state_;
  const bool failed = s.failure().has_value() || (player_ && player_->hasFailed());
  // A failure the player reports is moved into the state once; after that s.failure() is set and
  // this branch no longer runs.
  if (player_ && player_->hasFailed() && !s.failure()) {
    state_->setFailure(export_sentences::kVideoUnavailable);
    return;
  }
  share_->setEnabled(!failed);
  if (failed) {
    failure_->setText(s.failure().value_or(export_sentences::kVideoUnavailable));
    screens_->setCurrentIndex(1);
  } else {
    screens_->setCurrentIndex(initialised_ ? 2 : 0);
  }
  if (player_ && initialised_) {
    const bool playing = player_->isPlaying();
    playPause_->setIcon(icons::icon(playing ? "pause" : "play_arrow"));
    playPause_->setToolTip(playing ? "Pause" : "Play");
    playPause_->setAccessibleName(playing ? "Pause" : "Play");
    // The slider holds ints, so duration and position are clamped to INT_MAX milliseconds.
    position_->setRange(0, int(std::min<qint64>(player_->duration(), INT_MAX)));
    if (!dragging_) {
      // The blocker keeps this programmatic move from emitting the slider's signals.
      const QSignalBlocker quiet(position_);
      position_->setValue(int(std::min<qint64>(player_->position(), INT_MAX)));
    }
  }
  // Unlike the export page, busy takes precedence over saved here, and the check icon shows only
  // when saved and not busy.
  save_->setText(s.busy() ? export_sentences::kSaving : s.saved() ? "Video saved" : export_sentences::kSaveMp4As);
  save_->setIcon(icons::icon(s.saved() && !s.busy() ? "check" : "download", look::scheme().onPrimary));
  save_->setEnabled(s.canSave() && !failed);
}

}  // namespace vantrel
