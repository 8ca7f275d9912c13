#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vantrel {

// The one crop geometry: the rectangle of `aspect` (width / height) that zoom and offset pick out of a
// picture of `size`, in the units of the size. Zoom 1 is the widest rectangle of that aspect that fits;
// the offset (each fraction clamped to 0..1) places it in the free room, 0.5 centred.
QRectF cropSourceRect(QSizeF size, QPointF offset, double aspect, double zoom);

// The picture kinds a user may choose as a still image: "jpg", "jpeg", "png", "webp".
const QStringList& stillImageSuffixes();

enum class CropShape { circle, square, rectangle };

// "Circle", "Square", "Rectangle".
QString cropShapeLabel(CropShape shape);

// The size a picture of `encoded` pixels is decoded at for cropping: the longest side at most 2048,
// never enlarged.
QSize cropDecodeSize(QSize encoded);

// Decodes the first frame of an image file at cropDecodeSize, turned upright. Blocking: call it off
// the UI thread. Throws Failure when the file cannot be read or decoded.
QImage decodeForCrop(const QString& path);
QFuture<QImage> decodeForCropInBackground(const QString& path);

// The crop view in the room between the controls: the output's aspect, 32 narrower and 16 lower
// than the room, never negative.
QSizeF cropViewSize(QSizeF room, double aspect);

// The offset after dragging the view by `delta` pixels: the picture follows the pointer; an axis
// on which the crop spans the whole picture stays centred.
QPointF dragCropOffset(QPointF offset, QPointF delta, QRectF source, QSizeF image, QSizeF view);

// The pixel size of a rendered crop: the longest side at most 1024, never beyond the source's
// pixels, at least 1 × 1.
QSize croppedOutputSize(QSizeF source);

// Renders the source rectangle of the image (transparent outside the inscribed oval when circle)
// as PNG bytes. The blocking form throws Failure("Could not crop image") when encoding fails.
QByteArray renderCroppedPng(const QImage& image, QRectF source, bool circle);
QFuture<QByteArray> renderCroppedImage(const QImage& image, QRectF source, bool circle);

}  // namespace vantrel
