/*
 * Shows one video file in a widget. The constructor makes the round button, a 33 ms spinner timer
 * and the player from the factory, then `initialise` opens the file and, when the trim can be
 * reached, seeks to its start before the widget counts as ready. After that, each `changed` from
 * the player updates the button and runs `checkTrim`, which seeks back to the trim start when
 * playback leaves the trimmed range. `ready_`, `failed_` and `seeking_` decide which calls reach
 * the player. `ownerPainted_` decides whether the widget paints the picture itself or leaves it to
 * its owner and masks itself to the button.
 */
#include "app/render/live_video.h"

#include "app/render/media_placeholder.h"
#include "app/render/video_surface.h"
#include "app/ui/focus_ring.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace vantrel {

namespace {

constexpr int kButtonSize = 48;

// The round button over the video: a dark translucent disc with a white play or pause sign.
class RoundPlayButton final : public QToolButton {
 public:
  explicit RoundPlayButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(kButtonSize, kButtonSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Over a picture the video's owner paints, the ring round it would be cut by the video's mask.
    paintsOwnFocus(this);
    showPlaying(false);
  }

  void showPlaying(bool playing) {
    playing_ = playing;
    setToolTip(playing ? QStringLiteral("Pause preview") : QStringLiteral("Play live preview"));
    // Heard as the clip's own button: the live preview is the whole project's, which another button plays.
    setAccessibleName(playing ? QStringLiteral("Pause clip") : QStringLiteral("Play clip"));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The disc is darkest when pressed (alpha 170), lighter under the mouse (150) and lightest at
    // rest (120).
    painter.setBrush(QColor(0, 0, 0, isDown() ? 170 : underMouse() ? 150 : 120));
    const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawEllipse(disc);
    if (showsOwnFocus(this)) paintFocusLines(painter, disc, disc.width() / 2);
    painter.setBrush(Qt::white);
    const QPointF c = disc.center();
    const double s = width() / 48.0;  // the sign is drawn on a 24-unit icon grid at 2 units a pixel
    if (playing_) {
      // At the fixed 48-pixel size, s is 1: two 4×14 bars with a 2-pixel gap between them at the
      // disc's centre.
      painter.drawRect(QRectF(c.x() - 5 * s, c.y() - 7 * s, 4 * s, 14 * s));
      painter.drawRect(QRectF(c.x() + 1 * s, c.y() - 7 * s, 4 * s, 14 * s));
    } else {
      QPainterPath triangle;
      // The triangle runs from 4 units left of the centre to 7 right, so its point lies right of
      // the centre.
      triangle.moveTo(c.x() - 4 * s, c.y() - 7 * s);
      triangle.lineTo(c.x() + 7 * s, c.y());
      triangle.lineTo(c.x() - 4 * s, c.y() + 7 * s);
      triangle.closeSubpath();
      painter.drawPath(triangle);
    }
  }

 private:
  bool playing_ = false;
};

// Rounds to the nearest millisecond, so 1.5 s becomes 1500 and 0.0004 s becomes 0.
qint64 millis(double seconds) { return static_cast<qint64>(std::llround(seconds * 1000)); }

}  // namespace

LiveVideo::LiveVideo(const QString& path, std::optional<Clip> clip, bool muted, ImageFit fit, QWidget* parent,
                     MediaPlayerFactory players)
    : QWidget(parent), players_(players ? std::move(players) : platformMediaPlayers()), clip_(std::move(clip)),
      muted_(muted), fit_(fit) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  auto* button = new RoundPlayButton(this);
  button_ = button;
  button_->hide();
  // Which clip, read in place of the tooltip.
  button_->setAccessibleDescription(clip_ && !clip_->name.isEmpty() ? clip_->name : QFileInfo(path).fileName());
  connect(button_, &QToolButton::clicked, this, &LiveVideo::togglePlayback);
  spinner_ = new QTimer(this);
  // About 30 repaints a second keep the spinner turning while the file opens.
  spinner_->setInterval(33);
  connect(spinner_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &LiveVideo::applicationStateChanged);
  player_ = players_(path);
  // When the owner paints, the widget skips its own repaint and the owner learns of the new
  // picture through `changed`.
  connect(player_.get(), &MediaPlayer::pictureChanged, this, [this] {
    if (!ownerPainted_) update();
    Q_EMIT changed();
  });
  connect(player_.get(), &MediaPlayer::changed, this, [this] {
    refreshButton();
    checkTrim();
  });
  // The loading clock starts with the spinner, so the arc's animation begins at 0.
  loadingTime_.start();
  spinner_->start();
  initialise();
}

LiveVideo::~LiveVideo() {
  // The player goes first, so none of its signals reaches a half-destroyed widget.
  if (player_) player_->disconnect(this);
  player_.reset();
}

void LiveVideo::initialise() {
  player_->open([this](bool ok) {
    auto fail = [this] {
      failed_ = true;
      spinner_->stop();
      update();
      Q_EMIT changed();
    };
    // Either a failed open or a player that failed while opening makes `failed_` final for this
    // widget.
    if (!ok || player_->hasFailed()) return fail();
    // Looping makes the file start over at its end, even when no trim is enforced.
    player_->setLooping(true);
    player_->setVolume(muted_ ? 0 : 1);
    auto becomeReady = [this, fail] {
      if (player_->hasFailed()) return fail();
      ready_ = true;
      spinner_->stop();
      refreshButton();
      button_->show();
      update();
      Q_EMIT changed();
    };
    // Ready comes only after the seek, so the first picture shown is at the trim start; a failed
    // seek fails the widget.
    if (clip_ && trimReachable()) {
      player_->seek(millis(clip_->trimStart), [becomeReady, fail](bool seeked) {
        if (!seeked) return fail();
        becomeReady();
      });
      return;
    }
    becomeReady();
  });
}

// Unknown duration (0) counts as reachable; with a 10000 ms file, a start of 10.0 s gives 10000,
// not below 10000, so false.
bool LiveVideo::trimReachable() const {
  if (!clip_) return false;
  const double start = clip_->trimStart;
  const double seconds = clip_->seconds;
  if (!std::isfinite(start) || !std::isfinite(seconds) || start < 0 || !(seconds > 0)) return false;
  const qint64 length = player_->duration();
  return length <= 0 || millis(start) < length;
}

void LiveVideo::checkTrim() {
  // `seeking_` keeps a second seek from starting while one is still pending.
  if (!ready_ || seeking_ || !clip_ || !player_->isPlaying()) return;
  // A range the file can never reach would seek forever; the whole file plays instead.
  if (!trimReachable()) return;
  const double p = double(player_->position()) / 1000.0;
  const double start = clip_->trimStart;
  const double end = clip_->trimStart + clip_->seconds;
  // The range is half-open: with trimStart 2 and seconds 3, 4.99 plays on and 5.0 seeks back to
  // 2000 ms.
  if (start <= p && p < end) return;
  seeking_ = true;
  // The flag clears whatever the result, so the next change can check again.
  player_->seek(millis(start), [this](bool) { seeking_ = false; });
}

void LiveVideo::configure(std::optional<Clip> clip, bool muted, ImageFit fit) {
  const bool muteChanged = muted != muted_;
  clip_ = std::move(clip);
  muted_ = muted;
  fit_ = fit;
  // A clip without a name keeps the description set before.
  if (clip_ && !clip_->name.isEmpty()) button_->setAccessibleDescription(clip_->name);
  // Before ready, `initialise` applies `muted_` itself when the open completes.
  if (ready_ && muteChanged) player_->setVolume(muted ? 0 : 1);
  update();
}

bool LiveVideo::isPlaying() const { return ready_ && player_->isPlaying(); }

void LiveVideo::togglePlayback() {
  if (!ready_) return;
  if (player_->isPlaying()) {
    player_->pause();
  } else {
    player_->play();
  }
  refreshButton();
}

QImage LiveVideo::picture() const { return ready_ ? player_->picture() : QImage(); }

void LiveVideo::applicationStateChanged(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive && ready_) {
    player_->pause();
    refreshButton();
  }
}

void LiveVideo::refreshButton() {
  // The cast holds because `button_` is the RoundPlayButton made in the constructor.
  if (ready_) static_cast<RoundPlayButton*>(button_)->showPlaying(player_->isPlaying());
}

void LiveVideo::setOwnerPainted(bool ownerPainted) {
  ownerPainted_ = ownerPainted;
  if (ownerPainted_) spinner_->stop();
  placeButton();
  update();
}

void LiveVideo::placeButton() {
  // Centred: in a 320×180 widget the 48-pixel button sits at (136, 66).
  button_->move((width() - button_->width()) / 2, (height() - button_->height()) / 2);
  // Input outside the button reaches whatever the owner shows there.
  if (ownerPainted_)
    setMask(QRegion(button_->geometry(), QRegion::Ellipse));
  else
    clearMask();
}

void LiveVideo::resizeEvent(QResizeEvent*) { placeButton(); }

void LiveVideo::paintEvent(QPaintEvent*) {
  if (ownerPainted_) return;
  QPainter painter(this);
  const QRectF box = rect();
  if (failed_) {
    paintMediaNotice(painter, box, QStringLiteral("Video unavailable"));
  } else if (!ready_) {
    paintProgressSpinner(painter, box, loadingTime_.elapsed());
  } else {
    // Without a clip, the crop is the whole unit rectangle.
    VideoSurface::paint(painter, player_->picture(), clip_ ? clip_->crop : Rect{0, 0, 1, 1}, fit_, box);
  }
}

}  // namespace vantrel
