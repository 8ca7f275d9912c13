/*
 * Paints a picture into a new transparent ARGB image cut to a shape. Rounded and round pictures go
 * through clipped(), which scales the picture to cover the whole shape. A ringed picture is
 * instead fitted whole inside a bordered disc. blank() sizes each canvas in pixels but sets its
 * device pixel ratio, so all painting below is in points.
 */
#include "app/ui/rounded_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel {
namespace {

QImage blank(QSize size, qreal ratio) {
  // A 40×40-point canvas at ratio 2 is 80×80 pixels.
  QImage canvas(size * ratio, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  return canvas;
}

void smooth(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QImage clipped(const QImage& picture, QSize size, const QPainterPath& shape, qreal ratio, const QColor& backdrop) {
  QImage canvas = blank(size, ratio);
  QPainter painter(&canvas);
  smooth(painter);
  painter.setClipPath(shape);
  // The backdrop fills the shape first, showing through wherever the picture is transparent.
  if (backdrop.isValid()) painter.fillPath(shape, backdrop);
  // Covering keeps the aspect ratio: a 200×100 picture on a 50×50 canvas scales to 100×50 and is
  // drawn from x = −25, so equal parts are cut off each side.
  const QSizeF cover = QSizeF(picture.size()).scaled(QSizeF(size), Qt::KeepAspectRatioByExpanding);
  painter.drawImage(
      QRectF((size.width() - cover.width()) / 2, (size.height() - cover.height()) / 2, cover.width(), cover.height()),
      picture);
  return canvas;
}

}  // namespace

QImage roundedPicture(const QImage& picture, QSize size, qreal radius, qreal ratio, const QColor& backdrop) {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(QPointF(), QSizeF(size)), radius, radius);
  return clipped(picture, size, shape, ratio, backdrop);
}

QImage roundPicture(const QImage& picture, int side, qreal ratio) {
  QPainterPath shape;
  shape.addEllipse(QRectF(0, 0, side, side));
  return clipped(picture, QSize(side, side), shape, ratio, {});
}

QImage ringedPicture(const QImage& picture, int side, qreal ratio, const QColor& ring, const QColor& backdrop) {
  QImage canvas = blank(QSize(side, side), ratio);
  QPainter painter(&canvas);
  smooth(painter);
  // Half a point in, so the one-point ring lies on whole pixels.
  const QRectF circle(0.5, 0.5, side - 1, side - 1);
  // A 1-point pen with a backdrop brush draws the ring and the filled disc in one call.
  painter.setPen(QPen(ring, 1));
  painter.setBrush(backdrop);
  painter.drawEllipse(circle);
  QPainterPath shape;
  shape.addEllipse(circle);
  // The clip is set only after the ring is drawn, so the picture cannot spill past the circle.
  painter.setClipPath(shape);
  const QRectF room = circle.adjusted(2, 2, -2, -2);
  // The picture is fitted whole: with side 41 the circle is 40 wide and the room 36, so a 200×100
  // picture becomes 36×18, centred in the room.
  const QSizeF fitted = QSizeF(picture.size()).scaled(room.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture);
  return canvas;
}

}  // namespace vantrel
