/*
 * Prepares, on one worker thread, a copy of a video picture already cropped and scaled to the
 * device pixels it covers, so that painting it is a one-to-one copy. paint first looks for a copy
 * whose key matches the picture, crop, fit, box and pixel ratio. Otherwise it starts make for what
 * is wanted, unless a job already runs, and meanwhile draws the last copy moved and scaled to
 * where its part of the picture lies now. A finished job is handed back through a queued call,
 * which replaces the copy and emits ready.
 */
#include "app/render/prepared_video_picture.h"

#include <QPainter>
#include <QPaintDevice>

#include <cmath>

#include "app/render/video_surface.h"

namespace vantrel {

// With one thread, jobs run one after another.
PreparedVideoPicture::PreparedVideoPicture(QObject* parent) : QObject(parent) { worker_.setMaxThreadCount(1); }

// Waits for a running make, which uses this object, before the object goes.
PreparedVideoPicture::~PreparedVideoPicture() { worker_.waitForDone(); }

PreparedVideoPicture::Prepared PreparedVideoPicture::make(const Key& key, const QImage& picture) {
  Prepared made;
  made.key = key;
  const auto g = VideoSurface::geometry(VideoSurface::aspectRatio(picture.size()), key.crop, key.fit, key.box);
  const QRectF shown = g.visible.intersected(g.picture);
  // Whole device pixels, so that the copy lands on them one to one.
  const int left = int(std::lround(shown.left() * key.ratio)), top = int(std::lround(shown.top() * key.ratio));
  const int right = int(std::lround(shown.right() * key.ratio)), bottom = int(std::lround(shown.bottom() * key.ratio));
  // Nothing visible leaves the image null while keeping the key, so a matching paint draws nothing
  // and starts no new job.
  if (shown.isEmpty() || right <= left || bottom <= top) return made;
  made.target = QRectF(left / key.ratio, top / key.ratio, (right - left) / key.ratio, (bottom - top) / key.ratio);
  // source holds where target lies in the picture's rectangle, as fractions from 0 to 1, so paint
  // can place this copy under another geometry.
  made.source = QRectF((made.target.left() - g.picture.left()) / g.picture.width(),
                       (made.target.top() - g.picture.top()) / g.picture.height(),
                       made.target.width() / g.picture.width(), made.target.height() / g.picture.height());
  const QRectF pixels(made.source.left() * picture.width(), made.source.top() * picture.height(),
                      made.source.width() * picture.width(), made.source.height() * picture.height());
  made.image = QImage(right - left, bottom - top, QImage::Format_RGB32);
  made.image.fill(Qt::black);
  QPainter painter(&made.image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(made.image.rect()), picture, pixels);
  painter.end();
  // With the ratio set, drawing at target's top left covers exactly target in logical units.
  made.image.setDevicePixelRatio(key.ratio);
  return made;
}

void PreparedVideoPicture::paint(QPainter& painter, const QImage& picture, const Rect& crop, ImageFit fit,
                                 const QRectF& box) {
  if (picture.isNull() || box.isEmpty()) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // cacheKey differs for each new picture, so every new frame misses and starts a job.
  const Key want{picture.cacheKey(), crop, fit, box, ratio > 0 ? ratio : 1.0};
  if (prepared_ && prepared_->key == want) {
    if (!prepared_->image.isNull()) painter.drawImage(prepared_->target.topLeft(), prepared_->image);
    return;
  }
  // One job at a time; when it is done, the next paint asks for what is wanted then.
  if (!running_) {
    running_ = want;
    worker_.start([this, want, picture] {
      Prepared made = make(want, picture);
      ++scaled_;
      // Handed back through a queued call, so prepared_ and running_ change only on this object's
      // thread.
      QMetaObject::invokeMethod(
          this,
          [this, made = std::move(made)]() mutable {
            running_.reset();
            prepared_ = std::move(made);
            Q_EMIT ready();
          },
          Qt::QueuedConnection);
    });
  }
  if (!prepared_ || prepared_->image.isNull()) return;
  // Meanwhile the copy made last, where its part of the picture lies now.
  const auto g = VideoSurface::geometry(VideoSurface::aspectRatio(picture.size()), crop, fit, box);
  const QRectF& s = prepared_->source;
  const QRectF place(g.picture.left() + s.left() * g.picture.width(), g.picture.top() + s.top() * g.picture.height(),
                     s.width() * g.picture.width(), s.height() * g.picture.height());
  const QRectF& target = prepared_->target;
  const auto near = [](qreal a, qreal b) { return std::abs(a - b) < 0.01; };
  if (near(place.left(), target.left()) && near(place.top(), target.top()) && near(place.right(), target.right()) &&
      near(place.bottom(), target.bottom())) {
    painter.drawImage(target.topLeft(), prepared_->image);  // a new picture in the same place: the last one still
    return;
  }
  painter.save();
  painter.setClipRect(g.visible, Qt::IntersectClip);
  painter.drawImage(place, prepared_->image);
  painter.restore();
}

}  // namespace vantrel
