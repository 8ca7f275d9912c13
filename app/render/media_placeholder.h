#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace vantrel {

// What a media box shows while its file opens: a turning arc in the primary colour, centred, at `elapsedMillis` since it began.
void paintProgressSpinner(QPainter& painter, const QRectF& box, qint64 elapsedMillis);

// A sentence in white, centred in the box ("Video unavailable", "Media unavailable").
void paintMediaNotice(QPainter& painter, const QRectF& box, const QString& sentence);

}  // namespace vantrel
