#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <functional>

class QColor;
class QPaintDevice;
class QPainter;

namespace vantrel {

// Every cached picture and every frame of an export is painted in this format: the raster engine blends
// it without conversions, and an opaque frame of it is byte for byte the RGBA the encoder reads.
inline constexpr QImage::Format kLayerFormat = QImage::Format_RGBA8888_Premultiplied;
// The pictures of an on-screen preview are made in the window's own format instead: blitting the
// encoder's byte order onto the screen converts every pixel and took five times as long.
inline constexpr QImage::Format kScreenLayerFormat = QImage::Format_ARGB32_Premultiplied;

// A transparent picture of the given size.
QImage newLayer(QSize size, QImage::Format format = kLayerFormat);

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

// Calls `draw` once for each band of `area` at most 64 rows high, with the painter clipped to the band
// (within any clip it had). Qt's raster engine spreads a taller drawing over a thread pool of its own
// and waits for it; those threads take their turn with every other thread of the process, so on a busy
// processor the wait could take several times the work. A band it draws on the calling thread.
void paintInBands(QPainter& painter, const QRect& area, const std::function<void()>& draw);

// Draws, with an antialiasing painter and no pen, the shadow `drop` below a card that is then filled
// opaque over `card` with corners of `radius`: the same pixels as filling the whole shadow's rounded
// rectangle, but only its corners' rows and its side edges are drawn, in short bands. Filling a tall
// translucent shape went through the raster engine's thread pool row batch by row batch, about
// 0.3 ms for a gallery card.
void drawShadowUnderCard(QPainter& painter, const QRectF& card, double radius, double drop, const QColor& colour);

// A paint device of 72 dots per inch, so that a font's point size is its size in pixels and fractional
// sizes stay exact. Only its metrics are used; safe to share between threads.
QPaintDevice* pixelMetricDevice();

}  // namespace vantrel
