/*
 * Paints the built-in round logo, a white disc with a coloured disc and the letters "VT" centred
 * on it, all sized from the smaller side of the given size.
 */
#include "app/render/vantrel_logo.h"

#include "app/render/styled_text.h"
#include "app/render/paint_layer.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vantrel {

void VantrelLogo::paint(QPainter& painter, QSizeF size) {
  const double s = std::min(size.width(), size.height());
  // A zero, negative or NaN side paints nothing and leaves the painter untouched.
  if (!(s > 0)) return;
  const QPointF centre(size.width() / 2, size.height() / 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
  painter.drawEllipse(centre, s / 2, s / 2);
  painter.setBrush(QColor::fromRgba(0xFFC71930));
  // A radius of 0.44 s leaves a white ring 0.06 s wide: for s = 100, a ring 6 pixels wide.
  painter.drawEllipse(centre, 0.44 * s, 0.44 * s);

  StudioTextStyle style;
  style.weight = 900;
  QTextLayout layout(QStringLiteral("VT"), studioFont(style, 0.36 * s), pixelMetricDevice());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  painter.setPen(Qt::white);
  line.draw(&painter, centre - QPointF(line.naturalTextWidth() / 2, line.height() / 2));
  painter.restore();
}

}  // namespace vantrel
