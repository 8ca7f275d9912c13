#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QThreadPool>

#include <atomic>
#include <optional>

#include "app/core/rect.h"
#include "app/render/scene_painter.h"

class QPainter;

namespace vantrel {

// A playing video's picture as VideoSurface shows it in one box, made ready off the UI thread: the part
// that shows is scaled to the device pixels it covers once per picture and box, on a worker of its own,
// so a paint only copies it. Lives on the UI thread; `ready` asks its widget to paint again.
class PreparedVideoPicture : public QObject {
  Q_OBJECT

 public:
  explicit PreparedVideoPicture(QObject* parent = nullptr);
  ~PreparedVideoPicture() override;

  // Paints `picture` by crop and fit into box, as VideoSurface::paint does. The prepared copy when it
  // matches; otherwise the one prepared last, stretched to where its part of the picture lies now (nothing
  // before the first), while the new one is made.
  void paint(QPainter& painter, const QImage& picture, const Rect& crop, ImageFit fit, const QRectF& box);

  // Pictures scaled so far, all on the worker.
  int scaled() const { return scaled_.load(); }

 Q_SIGNALS:
  void ready();

 private:
  // What a prepared copy was made for.
  struct Key {
    qint64 picture = 0;  // QImage::cacheKey
    Rect crop;
    ImageFit fit = ImageFit::Contain;
    QRectF box;
    qreal ratio = 1;  // device pixels per unit
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Prepared {
    Key key;
    QImage image;    // device pixels, painted 1:1
    QRectF target;   // where it goes, in the box's coordinates
    QRectF source;   // the part of the picture it shows, as fractions of the picture
  };

  static Prepared make(const Key& key, const QImage& picture);

  std::optional<Prepared> prepared_;
  std::optional<Key> running_;
  std::atomic<int> scaled_{0};
  QThreadPool worker_;  // last, so a running job ends before the rest goes
};

}  // namespace vantrel
