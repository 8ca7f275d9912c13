#pragma once

#include "app/model/project.h"
#include "app/render/media_player.h"

#include <QByteArray>
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vantrel {

// The PNG of one frame of a video at a time in seconds (the export service's "thumbnail" action).
// A failure, or no bytes, means the video has no picture.
using VideoFrames = std::function<QFuture<QByteArray>(const QString& path, double seconds)>;

// The pictures every clip and part thumbnail of the program shows, made off the UI thread and
// kept: photos decoded 256 pixels wide, video frames from `frames`, bundled backdrops 256 wide.
//
//   std::optional<QImage> shown = pictures.clip(clip, this, [this] { update(); });
//   // none: asked for (once) and `arrived` runs in this object's thread when it comes;
//   // a null image: there is none (the fallback tile); else the picture.
//
// A video frame is made once per path and trim start while it stays in the cache (a rebuilt
// list does not make it again), by at most `maxPrograms` programs at once, the latest request
// first; a request that nobody waits for any more is dropped before it starts. A photo that
// could not be read, or a video frame that could not be made, stays the fallback tile for those
// who asked; another asker asks again. A video path reaches the frame maker only when it names an
// absolute path of an existing regular file.
class ClipPictures : public QObject {
  Q_OBJECT

 public:
  static constexpr int maxPrograms = 3;

  explicit ClipPictures(VideoFrames frames, QObject* parent = nullptr);
  ~ClipPictures() override;

  // `ahead`: asked for before it shows; it waits behind everything asked for on screen, and an
  // ask made before it keeps its place.
  std::optional<QImage> clip(const Clip& clip, QObject* receiver, std::function<void()> arrived, bool ahead = false);
  // A bundled picture ("assets/...") as a part's backdrop.
  std::optional<QImage> backdrop(const QString& asset, QObject* receiver, std::function<void()> arrived,
                                 bool ahead = false);

  // How many frame programs run now, and how many were started so far.
  int runningPrograms() const { return running_; }
  int startedPrograms() const { return started_; }
  // Pictures asked for that have not arrived yet (running or waiting for a program).
  int waiting() const { return int(pending_.size()); }

 private:
  struct Key {
    QString path;
    int kind = 0;  // 0 photo, 1 video frame, 2 bundled backdrop
    double seconds = 0;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& key, size_t seed = 0) noexcept {
      return qHashMulti(seed, key.path, key.kind, key.seconds);
    }
  };
  struct Waiter {
    QPointer<QObject> receiver;
    std::function<void()> arrived;
  };
  struct Pending {
    std::vector<Waiter> waiters;
    bool started = false;
    std::int64_t order = 0;  // of its latest request; below 0 when asked for ahead only
  };

  std::optional<QImage> lookup(const Key& key, QObject* receiver, std::function<void()> arrived, bool ahead);
  void start(const Key& key);
  void startQueuedFrames();
  void finish(const Key& key, const QImage& image);
  // Whether `receiver` was told that the picture of `key` could not be made.
  bool toldFailed(const Key& key, QObject* receiver);

  VideoFrames frames_;
  QCache<Key, QImage> done_;
  QHash<Key, Pending> pending_;
  QHash<Key, std::vector<QPointer<QObject>>> failedPictures_;  // photos and frames, and whom they were told to
  std::int64_t requests_ = 0;
  std::int64_t aheadRequests_ = 0;
  int running_ = 0;
  int started_ = 0;
};

// The colour under the fallback tile's icon.
inline constexpr QRgb kThumbnailFallback = 0xFF23394B;

// One clip's thumbnail in `box`, clipped to corners of radius 8. `shown` is what ClipPictures
// gave: none or a null image paints the fallback tile (a video camera or a picture in white at
// 70 %); a video frame is scaled down (never up) to fit and centred, a photo covers the box.
void paintClipThumbnail(QPainter& painter, const QRectF& box, const Clip& clip, const std::optional<QImage>& shown);

// Paints `layers` into `box` with its corners rounded by `radius`, edges smoothed.
void paintRounded(QPainter& painter, const QRectF& box, qreal radius,
                  const std::function<void(QPainter& layer, const QRectF& area)>& layers);

// The small rounded picture of one clip, filling the size its parent gives it. A new clip with
// another path or trim start loads anew; any other change keeps the picture.
class MediaThumbnail : public QWidget {
  Q_OBJECT

 public:
  MediaThumbnail(const Clip& clip, ClipPictures& pictures, QWidget* parent = nullptr);

  void setClip(const Clip& clip);
  const Clip& clip() const { return clip_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Clip clip_;
  ClipPictures& pictures_;
};

// One clip shown full size on a page of its own, titled with the clip's name: a video plays in
// the video element (paused until its button is pressed, looping, with sound), a photo is shown
// scaled down to fit, or "Image unavailable" when it cannot be read. `players` makes the video's
// player (the platform's by default).
class ClipPreview : public QWidget {
  Q_OBJECT

 public:
  explicit ClipPreview(const Clip& clip, QWidget* parent = nullptr, MediaPlayerFactory players = {});
};

}  // namespace vantrel
