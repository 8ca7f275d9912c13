#include "app/render/paint_layer.h"

#include <cmath>

namespace vantrel {

QImage newLayer(QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), kLayerFormat);
  image.fill(Qt::transparent);
  return image;
}

QRect coveringPixels(const QRectF& rect) {
  const int left = static_cast<int>(std::floor(rect.left()));
  const int top = static_cast<int>(std::floor(rect.top()));
  const int right = static_cast<int>(std::ceil(rect.right()));
  const int bottom = static_cast<int>(std::ceil(rect.bottom()));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPaintDevice* pixelMetricDevice() {
  // 2835 dots per metre is 72.009 dpi, which QImage reports as 72.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return &device;
}

}  // namespace vantrel
