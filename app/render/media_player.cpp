#include "app/render/media_player.h"

#include "app/core/paths.h"
#include "app/core/thread_priority.h"
#include "app/render/video_picture.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QThreadPool>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

namespace {

// A seek counts as done at the first position report this close to its target.
constexpr qint64 kSeekArrivalMillis = 250;
// ...or when no such report came in this long, so a player never stays "seeking".
constexpr int kSeekWatchdogMillis = 500;

std::atomic<int> picturesConverted{0};
std::atomic<int> picturesConvertedOnUi{0};

// Converting and scaling a frame take milliseconds. On the player's rendering thread, where frames arrive,
// they held it up, so the player fell behind its clock and dropped frames on a busy processor: a worker
// of ours does it, once per frame and only for the newest one, giving way to the UI thread: on a busy
// processor a paint waited for it.
QThreadPool& frameWorkers() {
  static QThreadPool pool;
  return pool;
}

// Frames are handed over on the player's rendering thread, never the UI thread (the benchmarks count
// them), and converted on a worker; the UI thread takes only the newest picture, so a slow UI never
// queues frames up.
struct FrameBridge {
  std::mutex mutex;
  QObject* target = nullptr;  // cleared when the player goes
  QVideoFrame pending;        // arrived, not converted yet
  bool converting = false;    // a worker is on this bridge
  QImage latest;
  std::optional<FittedPicture> latestFitted;
  SlotFitting fitting;
  std::vector<QImage> fittedBefore;  // scaled pictures whose memory a later one may take
  bool posted = false;

  // Memory for the next scaled picture: one nobody shows any more.
  QImage spare() {
    for (QImage& image : fittedBefore)
      if (image.isDetached()) return std::exchange(image, QImage());
    return {};
  }
  void remember(const std::optional<FittedPicture>& fitted) {
    if (!fitted || fitted->placed.isNull()) return;
    std::erase_if(fittedBefore, [](const QImage& image) { return image.isNull(); });
    fittedBefore.push_back(fitted->placed.image);
    if (fittedBefore.size() > 3) fittedBefore.erase(fittedBefore.begin());
  }

  // Called with `mutex` held, on the thread that hands the frame over.
  void arrived(const QVideoFrame& frame, const std::shared_ptr<FrameBridge>& self) {
    pending = frame;
    if (converting) return;
    converting = true;
    frameWorkers().start([self] { self->convertPending(); });
  }

  // On a worker: converts and scales the newest frame until none is left.
  void convertPending() {
    yieldToUiThread();
    for (;;) {
      QVideoFrame frame;
      SlotFitting fitted;
      QImage reuse;
      {
        std::lock_guard lock(mutex);
        if (!target || !pending.isValid()) {
          pending = QVideoFrame();
          converting = false;
          return;
        }
        frame = std::exchange(pending, QVideoFrame());
        fitted = fitting;
        reuse = spare();
      }
      QImage image = videoPicture(frame);
      frame = QVideoFrame();  // the player's buffer goes back at once
      if (image.isNull()) continue;
      ++picturesConverted;
      if (const QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        ++picturesConvertedOnUi;
      std::optional<FittedPicture> placed;
      if (!fitted.isNull()) placed = fitIntoSlot(image, fitted, std::move(reuse));
      std::lock_guard lock(mutex);
      if (!target) continue;
      latest = std::move(image);
      remember(placed);
      latestFitted = std::move(placed);
      if (posted) continue;
      posted = true;
      QMetaObject::invokeMethod(target, [target = target] { takePicture(target); }, Qt::QueuedConnection);
    }
  }

  static void takePicture(QObject* target);
};

class QtMediaPlayer final : public MediaPlayer {
 public:
  explicit QtMediaPlayer(const QString& path) : path_(path), bridge_(std::make_shared<FrameBridge>()) {
    bridge_->target = this;
  }

  ~QtMediaPlayer() override {
    {
      std::lock_guard lock(bridge_->mutex);
      bridge_->target = nullptr;
      bridge_->pending = QVideoFrame();
    }
    if (sink_) QObject::disconnect(sink_, nullptr, nullptr, nullptr);
    // The player stops its decoding threads before the sink and the audio output go.
    delete player_;
    delete sink_;
    delete audio_;
  }

  void open(Done done) override {
    if (opening_ || player_) return;
    opening_ = true;
    openDone_ = std::move(done);
    if (!paths::isAbsoluteFile(path_)) {
      finishOpen(false);
      return;
    }
    player_ = new QMediaPlayer;
    sink_ = new QVideoSink;
    player_->setVideoSink(sink_);
    // Without an output device there is nothing to attach, and the player plays silently.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
      audio_ = new QAudioOutput;
      audio_->setVolume(static_cast<float>(volume_));
      player_->setAudioOutput(audio_);
    }
    std::shared_ptr<FrameBridge> bridge = bridge_;
    QObject::connect(
        sink_, &QVideoSink::videoFrameChanged, sink_,
        [bridge](const QVideoFrame& frame) {
          if (!frame.isValid()) return;
          std::lock_guard lock(bridge->mutex);
          if (bridge->target) bridge->arrived(frame, bridge);
        },
        Qt::DirectConnection);
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      onStatus(status);
    });
    QObject::connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
      if (error == QMediaPlayer::NoError) return;
      if (!open_) {
        finishOpen(false);
        return;
      }
      failed_ = true;
      Q_EMIT changed();
    });
    QObject::connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 position) { onPosition(position); });
    QObject::connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { Q_EMIT changed(); });
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath()));
  }

  void setVolume(double volume) override {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    if (audio_) audio_->setVolume(static_cast<float>(volume_));
  }

  void setLooping(bool looping) override { looping_ = looping; }

  void seek(qint64 milliseconds, Done done) override {
    if (!open_ || failed_) {
      later([done = std::move(done)] { if (done) done(false); });
      return;
    }
    // A newer seek takes over: the one before has done its part.
    finishSeek(true);
    seekTarget_ = std::max<qint64>(0, milliseconds);
    seekDone_ = std::move(done);
    seeking_ = true;
    ++seekNumber_;
    const int number = seekNumber_;
    QTimer::singleShot(kSeekWatchdogMillis, this, [this, number] {
      if (seeking_ && seekNumber_ == number) finishSeek(true);
    });
    // A stopped player (after the end of the file) shows no picture; a paused one shows the new position.
    if (player_->playbackState() == QMediaPlayer::StoppedState) player_->pause();
    player_->setPosition(seekTarget_);
  }

  void play() override {
    if (!open_ || failed_) return;
    player_->play();
  }

  void pause() override {
    if (!open_ || failed_) return;
    player_->pause();
  }

  qint64 duration() const override { return player_ && open_ ? std::max<qint64>(0, player_->duration()) : 0; }
  qint64 position() const override { return player_ && open_ ? player_->position() : 0; }
  bool isPlaying() const override {
    return player_ && open_ && !failed_ && player_->playbackState() == QMediaPlayer::PlayingState;
  }
  bool hasFailed() const override { return failed_; }
  QImage picture() const override { return picture_; }

  void setFitting(const SlotFitting& fitting) override {
    {
      std::lock_guard lock(bridge_->mutex);
      if (bridge_->fitting == fitting) return;
      bridge_->fitting = fitting;
    }
    // The picture on show is scaled for the new place once, here; later ones on their arrival.
    fitted_.reset();
    if (!fitting.isNull() && !picture_.isNull()) fitted_ = fitIntoSlot(picture_, fitting);
  }

  std::optional<FittedPicture> fittedPicture() const override { return fitted_; }

  void takePicture() {
    {
      std::lock_guard lock(bridge_->mutex);
      bridge_->posted = false;
      if (bridge_->latest.isNull()) return;
      picture_ = std::move(bridge_->latest);
      bridge_->latest = QImage();
      fitted_ = std::move(bridge_->latestFitted);
      bridge_->latestFitted.reset();
      // A picture scaled for an earlier place is done again for the current one.
      if (fitted_ && fitted_->fitting != bridge_->fitting) fitted_.reset();
    }
    if (!fitted_ && !picture_.isNull()) {
      SlotFitting fitting;
      {
        std::lock_guard lock(bridge_->mutex);
        fitting = bridge_->fitting;
      }
      if (!fitting.isNull()) fitted_ = fitIntoSlot(picture_, fitting);
    }
    if (picture_.isNull()) return;
    Q_EMIT pictureChanged();
    Q_EMIT changed();
  }

 private:
  void later(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }

  void finishOpen(bool ok) {
    if (open_ || openFinished_) return;
    openFinished_ = true;
    open_ = ok;
    if (ok) player_->pause();  // paused rather than stopped, so the first picture shows
    later([this, ok] {
      Done done = std::move(openDone_);
      if (done) done(ok);
    });
  }

  void onStatus(QMediaPlayer::MediaStatus status) {
    switch (status) {
      case QMediaPlayer::LoadedMedia:
      case QMediaPlayer::BufferedMedia:
        if (!openFinished_) finishOpen(true);
        break;
      case QMediaPlayer::InvalidMedia:
        if (!openFinished_) finishOpen(false);
        break;
      case QMediaPlayer::EndOfMedia:
        // The platform player of this Qt does not loop by itself.
        if (looping_ && open_ && !failed_) {
          player_->setPosition(0);
          player_->play();
        }
        break;
      default:
        break;
    }
    Q_EMIT changed();
  }

  void onPosition(qint64 position) {
    if (seeking_ && std::abs(position - seekTarget_) <= kSeekArrivalMillis) finishSeek(true);
    Q_EMIT changed();
  }

  void finishSeek(bool ok) {
    if (!seeking_) return;
    seeking_ = false;
    Done done = std::move(seekDone_);
    seekDone_ = nullptr;
    if (done) later([done = std::move(done), ok] { done(ok); });
  }

  QString path_;
  std::shared_ptr<FrameBridge> bridge_;
  QMediaPlayer* player_ = nullptr;
  QVideoSink* sink_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  Done openDone_;
  bool opening_ = false;
  bool openFinished_ = false;
  bool open_ = false;
  bool failed_ = false;
  bool looping_ = false;
  double volume_ = 1;
  bool seeking_ = false;
  int seekNumber_ = 0;
  qint64 seekTarget_ = 0;
  Done seekDone_;
  QImage picture_;
  std::optional<FittedPicture> fitted_;
};

void FrameBridge::takePicture(QObject* target) { static_cast<QtMediaPlayer*>(target)->takePicture(); }

}  // namespace

PictureCounts pictureCounts() { return {picturesConverted.load(), picturesConvertedOnUi.load()}; }

MediaPlayerFactory platformMediaPlayers() {
  return [](const QString& path) -> std::unique_ptr<MediaPlayer> { return std::make_unique<QtMediaPlayer>(path); };
}

}  // namespace vantrel
