/*
 * Lays a crop of a video picture into a box by a fit, then paints it. geometry works in a frame
 * where the crop is 1000 units high. It scales that frame to the box, centres it, and places the
 * whole picture around it. paint then cuts out only the matching source pixels.
 */
#include "app/render/video_surface.h"

#include <QPainter>

#include <cmath>

namespace vantrel {

double VideoSurface::aspectRatio(QSize pictureSize) {
  if (pictureSize.width() <= 0 || pictureSize.height() <= 0) return 1;
  const double ratio = double(pictureSize.width()) / double(pictureSize.height());
  return ratio > 0 && std::isfinite(ratio) ? ratio : 1;
}

Rect VideoSurface::usableCrop(const Rect& crop) {
  const bool finite = std::isfinite(crop.x) && std::isfinite(crop.y) && std::isfinite(crop.w) && std::isfinite(crop.h);
  // The negated comparisons also reject NaN widths and heights.
  if (!finite || !(crop.w > 0) || !(crop.h > 0)) return {0, 0, 1, 1};
  return crop;
}

VideoSurface::Geometry VideoSurface::geometry(double aspect, const Rect& requested, ImageFit fit, const QRectF& box) {
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
  const Rect crop = usableCrop(requested);
  // The crop at a reference height of 1000, in its own proportions.
  const double innerWidth = aspect * 1000 * crop.w / crop.h;
  const double innerHeight = 1000;
  // Fill keeps the two scales apart and stretches the crop. Contain takes the smaller scale so the
  // crop fits inside the box; Cover takes the larger so the crop fills the box. Example: aspect
  // 16/9, the whole picture, a 400 × 400 box: sx ≈ 0.225, sy = 0.4. Contain gives 400 × 225, while
  // Cover gives 711 × 400 and is clipped to the box.
  double sx = box.width() / innerWidth;
  double sy = box.height() / innerHeight;
  if (fit == ImageFit::Contain) sx = sy = std::min(sx, sy);
  if (fit == ImageFit::Cover) sx = sy = std::max(sx, sy);
  const QSizeF shown(innerWidth * sx, innerHeight * sy);
  const QRectF inner(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
  // The whole picture at the crop's scale, shifted so that the crop covers the inner box.
  const double pictureWidth = aspect * 1000 / crop.h * sx;
  const double pictureHeight = 1000 / crop.h * sy;
  // The crop's offset, a fraction of the picture, is scaled by the same factors and subtracted, so
  // the crop's corner lands on inner's top left.
  const QRectF picture(inner.left() - crop.x * aspect * 1000 / crop.h * sx,
                       inner.top() - crop.y * 1000 / crop.h * sy, pictureWidth, pictureHeight);
  // Cover's overflow is cut off here, so visible never reaches past the box.
  return {picture, inner.intersected(box)};
}

void VideoSurface::paint(QPainter& painter, const QImage& picture, const Rect& crop, ImageFit fit, const QRectF& box) {
  if (picture.isNull() || box.isEmpty()) return;
  const Geometry g = geometry(aspectRatio(picture.size()), crop, fit, box);
  // A crop reaching past the picture leaves part of visible with no picture under it; only the
  // overlap is drawn.
  const QRectF shown = g.visible.intersected(g.picture);
  if (shown.isEmpty()) return;
  // Only the source pixels under the visible rectangle are read and scaled.
  const double fx = picture.width() / g.picture.width();
  const double fy = picture.height() / g.picture.height();
  const QRectF source((shown.left() - g.picture.left()) * fx, (shown.top() - g.picture.top()) * fy, shown.width() * fx,
                      shown.height() * fy);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(shown, picture, source);
  painter.restore();
}

}  // namespace vantrel
