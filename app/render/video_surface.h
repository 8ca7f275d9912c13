#pragma once

#include "app/core/rect.h"
#include "app/render/scene_painter.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace vantrel {

// Shows a crop rectangle of a playing video's picture, scaled into a box by a fit. Holds nothing: callers
// (LiveVideo, the live preview's players, the trim and crop page) own the player and hand in its current
// picture each time they paint.
class VideoSurface {
 public:
  // Where the picture goes for one box.
  struct Geometry {
    QRectF picture;  // the whole picture, scaled so that the crop lands on `visible`
    QRectF visible;  // the crop rectangle placed by the fit, clipped to the box: all that is painted
  };

  // The picture's width over its height; 1 while the size is unknown or not positive.
  static double aspectRatio(QSize pictureSize);

  // The crop as it is used: four finite numbers with a positive width and height, else the whole
  // picture [0, 0, 1, 1]. Crops reaching past the picture are kept; the part outside shows nothing.
  static Rect usableCrop(const Rect& crop);

  // The crop's own proportions (aspect × w / h) scaled into `box` by `fit` and centred; the whole picture
  // laid out around it. Fill stretches the crop over the box.
  static Geometry geometry(double aspect, const Rect& crop, ImageFit fit, const QRectF& box);

  // Paints `picture` by `geometry` of its own aspect, clipped to the box. Nothing for a null picture.
  static void paint(QPainter& painter, const QImage& picture, const Rect& crop, ImageFit fit, const QRectF& box);
};

}  // namespace vantrel
