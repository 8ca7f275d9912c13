/*
 * Paints the two placeholders a media box shows in place of a picture: a turning arc while the
 * file opens and a white sentence when it is unavailable. Both save and restore the painter, so
 * the caller's pen, font and clip survive.
 */
#include "app/render/media_placeholder.h"

#include "app/ui/look.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vantrel {

void paintProgressSpinner(QPainter& painter, const QRectF& box, qint64 elapsedMillis) {
  // At most 36 pixels, shrinking to the box less 4; a 20×30 box gives 16 with a 2-pixel stroke,
  // and below 6 nothing is drawn.
  const double size = std::min({36.0, box.width() - 4, box.height() - 4});
  if (size < 6) return;
  const double stroke = std::max(2.0, size / 9);
  const QRectF ring(box.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
  // Inset by half the stroke, so the stroke stays inside the ring.
  const QRectF arc = ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
  // One turn a second, the arc growing and shrinking over two.
  const double turn = double(elapsedMillis % 1000) / 1000.0;
  const double swell = double(elapsedMillis % 2000) / 2000.0;
  // The span swings between 40 and 270 degrees: swell 0.25 gives 155 and swell 0.5 gives 270.
  const double span = 40 + 230 * (swell < 0.5 ? swell * 2 : 2 - swell * 2);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(look::scheme().primary, stroke, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  // Qt measures arcs in sixteenths of a degree; the negative start turns the arc clockwise.
  painter.drawArc(arc, int(-turn * 360 * 16), int(span * 16));
  painter.restore();
}

void paintMediaNotice(QPainter& painter, const QRectF& box, const QString& sentence) {
  if (box.isEmpty()) return;
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.setClipRect(box, Qt::IntersectClip);
  painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, sentence);
  painter.restore();
}

}  // namespace vantrel
