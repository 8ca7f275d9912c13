#include "app/render/paint_layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/mman.h>

namespace vantrel {

QImage newLayer(QSize size, QImage::Format format) {
  QImage image = largeImage(size.expandedTo(QSize(1, 1)), format);
  image.fill(Qt::transparent);
  return image;
}

QImage largeImage(QSize size, QImage::Format format) {
#ifdef MADV_HUGEPAGE
  constexpr size_t kHugePage = size_t{2} << 20;
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  if (size.isEmpty() || depth % 8 != 0) return QImage(size, format);
  // QImage's own row alignment, so the picture is laid out as one it made itself.
  const qsizetype bytesPerLine = (qsizetype(size.width()) * depth / 8 + 3) / 4 * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
  void* pixels = nullptr;
  if (bytes < kHugePage || posix_memalign(&pixels, kHugePage, bytes) != 0) return QImage(size, format);
  ::madvise(pixels, bytes, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), bytesPerLine, format, std::free, pixels);
#else
  return QImage(size, format);
#endif
}

QRect coveringPixels(const QRectF& rect) {
  const int left = static_cast<int>(std::floor(rect.left()));
  const int top = static_cast<int>(std::floor(rect.top()));
  const int right = static_cast<int>(std::ceil(rect.right()));
  const int bottom = static_cast<int>(std::ceil(rect.bottom()));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void paintInBands(QPainter& painter, const QRect& area, const std::function<void()>& draw) {
  // The engine splits a drawing of more than 95 rows.
  constexpr int kBandRows = 64;
  for (int y = area.top(); y <= area.bottom(); y += kBandRows) {
    painter.save();
    painter.setClipRect(QRect(area.left(), y, area.width(), std::min(kBandRows, area.bottom() + 1 - y)), Qt::IntersectClip);
    draw();
    painter.restore();
  }
}

void drawShadowUnderCard(QPainter& painter, const QRectF& card, double radius, double drop, const QColor& colour) {
  const QRectF shadow = card.translated(0, drop);
  const qreal scale = painter.device()->devicePixelRatioF();
  // Bands meet on device pixels' edges, or a row would be blended twice.
  auto row = [scale](double y) { return std::round(y * scale) / scale; };
  // Between these rows both shapes have straight sides, and the card hides all but the shadow's
  // side edges.
  const double straightTop = row(shadow.top() + radius + 1), straightBottom = row(card.bottom() - radius - 1);
  const QRectF around = shadow.united(card).adjusted(-1, -1, 1, 1);
  painter.save();
  painter.setBrush(colour);
  for (const QRectF& ends : {QRectF(around.left(), around.top(), around.width(), straightTop - around.top()),
                             QRectF(around.left(), straightBottom, around.width(), around.bottom() - straightBottom)}) {
    painter.save();
    painter.setClipRect(ends, Qt::IntersectClip);
    painter.drawRoundedRect(shadow, radius, radius);
    painter.restore();
  }
  // Under 96 rows of spans a band, which the engine draws on the calling thread.
  for (double y = straightTop; y < straightBottom;) {
    const double next = std::min(straightBottom, row(y + 30 / scale));
    painter.drawRect(QRectF(shadow.left(), y, 1, next - y));
    painter.drawRect(QRectF(shadow.right() - 1, y, 1, next - y));
    y = next;
  }
  painter.restore();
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
