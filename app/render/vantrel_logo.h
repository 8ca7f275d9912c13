#pragma once

#include <QSizeF>

class QPainter;

namespace vantrel {

// The built-in round logo, painted where a part shows a logo but has no logo image. Callers translate
// the painter to the rectangle's top left first.
struct VantrelLogo {
  static void paint(QPainter& painter, QSizeF size);
};

}  // namespace vantrel
