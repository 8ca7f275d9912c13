#include "app/ui/rounded_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel {
namespace {

QImage clipped(const QImage& picture, QSize size, const QPainterPath& shape, qreal ratio, const QColor& backdrop) {
  QImage canvas(size * ratio, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipPath(shape);
  if (backdrop.isValid()) painter.fillPath(shape, backdrop);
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

}  // namespace vantrel
