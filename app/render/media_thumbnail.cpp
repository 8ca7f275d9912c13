/*
 * Makes, keeps and paints the small pictures of clips and backdrops. ClipPictures answers each ask
 * from its cache, or records the asker as a waiter on a pending entry and starts the work as a
 * job: photos and backdrops at once, video frames through a queue of at most maxPrograms frame
 * programs chosen by request order. finish moves a result into the cache, or, for a failure,
 * remembers whom it told, then calls each waiter still alive. MediaThumbnail asks on every paint
 * and repaints when called back; paintRounded and paintClipThumbnail draw the result or the
 * fallback tile with rounded corners, and ClipPreview shows one clip full size.
 */
#include "app/render/media_thumbnail.h"

#include "app/core/paths.h"
#include "app/core/settled.h"
#include "app/render/asset_images.h"
#include "app/render/live_video.h"
#include "app/render/picture_decode.h"
#include "app/render/render_sentences.h"
#include "app/render/scene_painter.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// Photos and bundled backdrops are both decoded at this width.
constexpr int photoWidth = 256;
constexpr int maxFrameWidth = 640;  // the service makes 320; anything larger is only shrunk

// At most `width` wide and four times that high, in proportion.
QSize within(QSize size, int width) {
  // The 1.0 keeps it from ever enlarging: 1920x1080 at 640 gives min(0.333, 2.37, 1), so 640x360;
  // a 100x5000 strip gives min(6.4, 0.512, 1) and becomes 51x2560.
  const double scale = std::min({1.0 * width / size.width(), 4.0 * width / size.height(), 1.0});
  // The max keeps each side at least one pixel, even for a very thin picture.
  return QSize(std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

QImage decodedPhoto(const QString& path) {
  QImage image = decodeUprightFile(path, [](QSize upright) {
    // 256 wide; a photo taller than four times that is made smaller as a whole, keeping its shape.
    const double scale = std::min(double(photoWidth) / upright.width(), 4.0 * photoWidth / upright.height());
    // Unlike within, there is no cap at 1, so a narrow photo is enlarged: 4000x3000 gives 0.064,
    // so 256x192, and 100x100 becomes 256x256.
    return QSize(std::max(1, int(std::lround(upright.width() * scale))),
                 std::max(1, int(std::lround(upright.height() * scale))));
  });
  // A null image from an unreadable file is passed on unconverted; finish treats it as a failure.
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decodedFrame(const QByteArray& png) {
  QImage image = decodeUpright(png, [](QSize upright) { return within(upright, maxFrameWidth); });
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// ---- ClipPictures ------------------------------------------------------------------------------

ClipPictures::ClipPictures(VideoFrames frames, QObject* parent) : QObject(parent), frames_(std::move(frames)) {
  // An entry costs its bytes in KiB, so a 256x192 ARGB32 thumbnail costs 192 and about 256 of them
  // fit before QCache drops the least recently used.
  done_.setMaxCost(48 * 1024);  // KiB: a few hundred thumbnails
}

ClipPictures::~ClipPictures() = default;

std::optional<QImage> ClipPictures::clip(const Clip& clip, QObject* receiver, std::function<void()> arrived,
                                         bool ahead) {
  // A photo is keyed by its path alone, so a new trim start finds the same picture.
  if (!clip.video) return lookup({clip.path, 0, 0}, receiver, std::move(arrived), ahead);
  // The frame service counts a time that is not finite as 0; so does the key, which must equal itself.
  const double at = std::isfinite(clip.trimStart) ? clip.trimStart : 0.0;
  return lookup({clip.path, 1, at}, receiver, std::move(arrived), ahead);
}

std::optional<QImage> ClipPictures::backdrop(const QString& asset, QObject* receiver, std::function<void()> arrived,
                                             bool ahead) {
  return lookup({asset, 2, 0}, receiver, std::move(arrived), ahead);
}

std::optional<QImage> ClipPictures::lookup(const Key& key, QObject* receiver, std::function<void()> arrived,
                                           bool ahead) {
  // A cached picture is returned at once, including the null image cached for a backdrop that
  // failed.
  if (const QImage* image = done_.object(key)) return *image;
  // Only a receiver already told of this failure gets the null image; any other receiver, or none,
  // goes on to ask again.
  if (receiver && toldFailed(key, receiver)) return QImage();
  auto it = pending_.find(key);
  const bool fresh = it == pending_.end();
  // A first ask creates the entry. A screen ask then takes the next positive order (1, 2, 3...),
  // while an ahead ask gets -1, -2... only when it creates the entry, so a later ahead ask never
  // moves it and a screen ask lifts it above every ahead one.
  if (fresh) it = pending_.insert(key, Pending{});
  // Asked for ahead: after everything on screen, the earliest ahead first.
  if (!ahead) it->order = ++requests_;
  else if (fresh) it->order = -(++aheadRequests_);
  // Without both a receiver and a callback, no waiter is added. A repeated ask from the same
  // receiver replaces its callback, so that callback runs once.
  if (receiver && arrived) {
    auto same = std::find_if(it->waiters.begin(), it->waiters.end(),
                             [receiver](const Waiter& w) { return w.receiver == receiver; });
    if (same != it->waiters.end()) same->arrived = std::move(arrived);
    else it->waiters.push_back({receiver, std::move(arrived)});
  }
  // A video frame goes through the queue on every ask, since a repeat may have raised its order;
  // photos and backdrops start on their first ask only.
  if (key.kind == 1) startQueuedFrames();
  else if (fresh) start(key);
  // A picture already known elsewhere (a bundled backdrop) may be here now.
  if (const QImage* image = done_.object(key)) return *image;
  return std::nullopt;
}

void ClipPictures::startQueuedFrames() {
  // Starts the unstarted frame with the highest order until maxPrograms run, so orders 3, 1, -1
  // and -2 start in that sequence. Frames whose every receiver is gone are removed without being
  // started.
  while (running_ < maxPrograms) {
    const Key* next = nullptr;
    std::int64_t latest = 0;
    std::vector<Key> abandoned;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
      if (it.key().kind != 1 || it->started) continue;
      const bool wanted = std::any_of(it->waiters.begin(), it->waiters.end(), [](const Waiter& w) { return bool(w.receiver); });
      if (!wanted) abandoned.push_back(it.key());
      else if (!next || it->order > latest) latest = it->order, next = &it.key();
    }
    // Copied before the removals below, which may move the entry that next points into.
    const std::optional<Key> chosen = next ? std::optional<Key>(*next) : std::nullopt;
    for (const Key& key : abandoned) pending_.remove(key);
    if (!chosen) return;
    start(*chosen);
  }
}

// Marked started first, so startQueuedFrames never picks this key again.
void ClipPictures::start(const Key& key) {
  pending_[key].started = true;
  if (key.kind == 2) {
    whenSettled(decodedAsset(key.path, photoWidth), this,
                [this, key](Settled<QImage> image) { finish(key, image.value.value_or(QImage())); });
    return;
  }
  if (key.kind == 0) {
    whenSettled(runPictureJob([path = key.path] { return decodedPhoto(path); }), this,
                [this, key](Settled<QImage> image) { finish(key, image.value.value_or(QImage())); });
    return;
  }
  // A slot is held until the PNG arrives or the request fails. endProgram frees the slot, ends the
  // request and fills the slot again.
  ++running_;
  auto endProgram = [this, key](const QImage& image) {
    --running_;
    finish(key, image);
    startQueuedFrames();
  };
  // The file check runs as a job too. An unusable path, or no frame service, ends with a null
  // picture without starting a program.
  whenSettled(runPictureJob([path = key.path] { return paths::isAbsoluteFile(path); }), this, [=, this](Settled<bool> usable) {
    if (!usable.value.value_or(false) || !frames_) return endProgram({});
    // started_ counts only the programs actually asked of frames_.
    ++started_;
    QFuture<QByteArray> png;
    // A frame service that throws counts as a failed frame, so its slot is still given back.
    try {
      png = frames_(key.path, key.seconds);
    } catch (...) {
      return endProgram({});
    }
    whenSettled(png, this, [=, this](Settled<QByteArray> bytes) {
      if (!bytes.value || bytes.value->isEmpty()) return endProgram({});
      // The program is done; the slot goes to the next video while this frame decodes.
      --running_;
      startQueuedFrames();
      // This decode is not counted in running_, so decodes can run beside maxPrograms programs.
      whenSettled(runPictureJob([data = *bytes.value] { return decodedFrame(data); }), this,
                  [this, key](Settled<QImage> image) { finish(key, image.value.value_or(QImage())); });
    });
  });
}

// Called only from a delivered answer, never inside a lookup, so a waiter may look up again at once.
void ClipPictures::finish(const Key& key, const QImage& image) {
  // The entry is taken out before any callback runs, so a waiter's new lookup finds nothing
  // pending, and finds the picture if it was cached.
  const std::vector<Waiter> waiters = pending_.take(key).waiters;
  // A backdrop that failed is cached as a null image, which every asker then sees as the fallback;
  // photos and frames are remembered only per receiver.
  if (image.isNull() && key.kind != 2) {
    // The file may come back, or a frame that timed out on a busy machine may be made next time: only
    // those who asked are told it failed, a thumbnail made later asks anew.
    std::vector<QPointer<QObject>>& told = failedPictures_[key];
    for (const Waiter& waiter : waiters)
      if (waiter.receiver && std::find(told.begin(), told.end(), waiter.receiver) == told.end())
        told.push_back(waiter.receiver);
  } else {
    failedPictures_.remove(key);
    done_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  }
  // Only receivers still alive are called, so a destroyed thumbnail's callback, which captures it,
  // is skipped.
  for (const Waiter& waiter : waiters)
    if (waiter.receiver && waiter.arrived) waiter.arrived();
}

bool ClipPictures::toldFailed(const Key& key, QObject* receiver) {
  const auto it = failedPictures_.find(key);
  if (it == failedPictures_.end()) return false;
  // Destroyed receivers are dropped; when none is left the record goes too, and the next asker
  // tries again.
  std::erase_if(*it, [](const QPointer<QObject>& told) { return told.isNull(); });
  if (it->empty()) {
    failedPictures_.erase(it);
    return false;
  }
  return std::find(it->begin(), it->end(), receiver) != it->end();
}

// ---- painting ----------------------------------------------------------------------------------

void paintRounded(QPainter& painter, const QRectF& box, qreal radius,
                  const std::function<void(QPainter& layer, const QRectF& area)>& layers) {
  // A box less than one pixel wide or high paints nothing.
  if (box.width() < 1 || box.height() < 1) return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // Drawn first into a layer at the device pixel ratio: a 100x60 box at ratio 2 gets a 200x120
  // image, which setDevicePixelRatio draws back at 100x60.
  QImage layer((box.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  const QRectF area(QPointF(0, 0), box.size());
  {
    QPainter p(&layer);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    layers(p, area);
    // Cleared outside the rounded outline, partly on its smoothed edge.
    QPainterPath outside;
    outside.addRect(area.adjusted(-1, -1, 1, 1));
    QPainterPath inside;
    inside.addRoundedRect(area, radius, radius);
    // Clear mode makes the covered pixels transparent whatever the brush is, and it acts on the
    // layer only, so the painter's target keeps what lies under the cut corners.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(outside.subtracted(inside));
  }
  painter.drawImage(box.topLeft(), layer);
}

void paintClipThumbnail(QPainter& painter, const QRectF& box, const Clip& clip, const std::optional<QImage>& shown) {
  paintRounded(painter, box, 8, [&](QPainter& p, const QRectF& area) {
    if (shown && !shown->isNull()) {
      if (clip.video) {
        const QSizeF size = shown->deviceIndependentSize();
        // The 1.0 keeps a small frame at its own size; the rest of the area stays transparent.
        const double scale = std::min({1.0, area.width() / size.width(), area.height() / size.height()});
        QRectF target(QPointF(0, 0), size * scale);
        target.moveCenter(area.center());
        p.drawImage(target, *shown);
      } else {
        drawFittedImage(p, *shown, area, ImageFit::Cover);
      }
      return;
    }
    p.fillRect(area, QColor::fromRgba(kThumbnailFallback));
    // A third of the shorter side, kept between 12 and 48: 150x100 gives 33, 30x20 gives 12 and
    // 300x200 gives 48.
    const int side = std::clamp(int(std::min(area.width(), area.height()) / 3), 12, 48);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap glyph = icons::pixmap(clip.video ? QStringLiteral("videocam") : QStringLiteral("image"), side,
                                        Qt::white, dpr);
    p.setOpacity(0.7);
    p.drawPixmap(QPointF(area.center().x() - side / 2.0, area.center().y() - side / 2.0), glyph);
    p.setOpacity(1);
  });
}

// ---- MediaThumbnail ----------------------------------------------------------------------------

MediaThumbnail::MediaThumbnail(const Clip& clip, ClipPictures& pictures, QWidget* parent)
    : QWidget(parent), clip_(clip), pictures_(pictures) {
  accessible::picture(this);
  setAccessibleName(clip.name);
}

void MediaThumbnail::setClip(const Clip& clip) {
  // Only path, kind and trim start choose the picture, so a rename updates the accessible name
  // without a repaint.
  const bool samePicture = clip.path == clip_.path && clip.video == clip_.video && clip.trimStart == clip_.trimStart;
  clip_ = clip;
  setAccessibleName(clip.name);
  if (!samePicture) update();
}

void MediaThumbnail::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The callback captures this; ClipPictures calls it only while the widget lives, through the
  // QPointer it keeps to the receiver. The repaint it asks for looks up again and finds the cached
  // picture.
  paintClipThumbnail(painter, rect(), clip_, pictures_.clip(clip_, this, [this] { update(); }));
}

// ---- ClipPreview -------------------------------------------------------------------------------

namespace {

// A photo decoded off the UI thread at most the size of a large screen, shown scaled down to fit.
class PhotoView : public QWidget {
 public:
  PhotoView(const QString& path, QWidget* parent) : QWidget(parent) {
    unavailable_ = new QLabel(QString(render_sentences::kImageUnavailable), this);
    unavailable_->setTextFormat(Qt::PlainText);
    unavailable_->setAlignment(Qt::AlignCenter);
    look::setRole(unavailable_, look::Role::Body);
    auto* column = new QVBoxLayout(this);
    column->addWidget(unavailable_);
    unavailable_->hide();
    whenSettled(runPictureJob([path] {
                  return decodeUprightFile(path, [](QSize upright) {
                    // Each side is bounded to 3840 with the aspect kept: 8000x6000 becomes
                    // 3840x2880, while 1000x800 stays as it is.
                    return upright.scaled(upright.boundedTo(QSize(3840, 3840)), Qt::KeepAspectRatio);
                  });
                }),
                this, [this](Settled<QImage> image) {
                  // A failed decode shows the unavailable label in place of the picture.
                  image_ = image.value.value_or(QImage());
                  unavailable_->setVisible(image_.isNull());
                  update();
                });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = image_.size();
    // Shrunk to fit but never enlarged, then centred.
    const double scale = std::min({1.0, width() / size.width(), height() / size.height()});
    QRectF target(QPointF(0, 0), size * scale);
    target.moveCenter(QRectF(rect()).center());
    painter.drawImage(target, image_);
  }

 private:
  QImage image_;
  QLabel* unavailable_;
};

}  // namespace

ClipPreview::ClipPreview(const Clip& clip, QWidget* parent, MediaPlayerFactory players) : QWidget(parent) {
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(clip.name, this));
  if (clip.video) column->addWidget(new LiveVideo(clip.path, clip, false, ImageFit::Contain, this, std::move(players)), 1);
  else column->addWidget(new PhotoView(clip.path, this), 1);
}

}  // namespace vantrel
