#include "app/render/image_crop.h"

#include <algorithm>

namespace vantrel {

QRectF cropSourceRect(QSizeF size, QPointF offset, double aspect, double zoom) {
  const double base = std::min(size.width(), size.height() * aspect);
  const double width = base / zoom;
  const double height = width / aspect;
  const double left = (size.width() - width) * std::clamp(offset.x(), 0.0, 1.0);
  const double top = (size.height() - height) * std::clamp(offset.y(), 0.0, 1.0);
  return QRectF(left, top, width, height);
}

}  // namespace vantrel
