#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace vantrel {

// `picture` covering a transparent canvas of `size` points (at `ratio` pixels a point), centred and
// cut to a rounded rectangle of corner `radius`, over `backdrop` when one is given. It paints into
// an image, so it may run off the UI thread.
QImage roundedPicture(const QImage& picture, QSize size, qreal radius, qreal ratio = 1, const QColor& backdrop = {});
// The same cut to the circle of a square canvas `side` points wide.
QImage roundPicture(const QImage& picture, int side, qreal ratio = 1);
// `picture` whole, 2 points clear of the `ring` of a circle `side` points wide filled with
// `backdrop`, cut to the circle.
QImage ringedPicture(const QImage& picture, int side, qreal ratio, const QColor& ring, const QColor& backdrop);

}  // namespace vantrel
