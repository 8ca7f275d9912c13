#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

class QPaintDevice;

namespace vantrel {

// Every cached picture and every frame is painted in this format: the raster engine blends it without
// conversions, and an opaque frame of it is byte for byte the RGBA the encoder reads.
inline constexpr QImage::Format kLayerFormat = QImage::Format_RGBA8888_Premultiplied;

// A transparent picture of the given size in kLayerFormat.
QImage newLayer(QSize size);

// An uninitialised picture whose pixels lie on huge pages where it is large enough. Frames and
// frame-sized layers are written whole at once, and faulting them in 4 KiB at a time made an
// export 0.2-0.5 s slower.
QImage largeImage(QSize size, QImage::Format format);

// A picture drawn once at its place in the frame: `pos` is where its top left goes.
struct PlacedImage {
  QImage image;
  QPoint pos;

  bool isNull() const { return image.isNull(); }
};

// The pixels a fractional rectangle touches, for pictures that are rasterised once and blitted.
QRect coveringPixels(const QRectF& rect);

// A paint device of 72 dots per inch, so that a font's point size is its size in pixels and fractional
// sizes stay exact. Only its metrics are used; safe to share between threads.
QPaintDevice* pixelMetricDevice();

}  // namespace vantrel
