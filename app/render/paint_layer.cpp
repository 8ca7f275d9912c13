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
