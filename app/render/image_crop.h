#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace vantrel {

// The one crop geometry: the rectangle of `aspect` (width / height) that zoom and offset pick out of a
// picture of `size`, in the units of the size. Zoom 1 is the widest rectangle of that aspect that fits;
// the offset (each fraction clamped to 0..1) places it in the free room, 0.5 centred.
QRectF cropSourceRect(QSizeF size, QPointF offset, double aspect, double zoom);

}  // namespace vantrel
