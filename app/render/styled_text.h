#pragma once

#include "app/render/paint_layer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

class QPainter;

namespace vantrel {

struct TextSettings;

// The four properties a text element takes from its settings; `size` is in frame units, unscaled.
struct StudioTextStyle {
  QColor color = Qt::white;
  double size = 14;
  int weight = 400;
  QString family = QStringLiteral("sans-serif");
};

StudioTextStyle studioTextStyle(const TextSettings& settings, QColor color = Qt::white);

// The font of a style at a pixel size (fractional sizes kept), with the Devanagari fallback that every
// painted text carries.
QFont studioFont(const StudioTextStyle& style, double pixelSize);

// How a text block finds its size and where it sits.
enum class TextFit {
  // The on-screen element: shrinks in half-unit steps only in a bounded box; when nothing fits it takes
  // one step below the last size measured and ends the last line with an ellipsis. Clipped to the laid-out
  // block; "Slide" moves by the block's width, "Pulse" scales about the block's centre.
  Screen,
  // The export canvas: always lays out at least once and keeps the last size laid out; lines past the
  // limit are dropped without an ellipsis. Clipped to the box; "Slide" moves by the box's width, "Pulse"
  // scales about the box's centre.
  Canvas,
  // Laid out on its own lines without a width limit and scaled down to fit the box, never enlarged.
  ScaleDown,
  // As ScaleDown, but also enlarged to fill the box.
  ScaleToFit,
};

struct TextBlockOptions {
  TextFit fit = TextFit::Canvas;
  bool center = false;  // centre the lines and the block; otherwise start at the box's left edge
  int maxLines = 3;
  double scale = 1;  // frame scale: pixels per frame unit; the style's size is multiplied by it
  QString animation = QStringLiteral("None");
  QImage::Format format = kLayerFormat;  // of the rasterised block
};

// The result of the shrink search, before anything is drawn.
struct TextFitResult {
  double fontSize = 0;  // pixels
  QSizeF size;          // laid-out size of the block at that font size
  int lines = 0;        // lines kept
  bool fits = false;    // the search stopped because the text fitted
};

// The laid-out size of a text at a pixel size, wrapped at `maxWidth` (infinite: unbounded), at most
// `maxLines` lines (0: no limit).
QSizeF measureStudioText(const QString& text, const StudioTextStyle& style, double pixelSize, double maxWidth,
                         int maxLines);

// Whether the text at a pixel size, wrapped at the box's width, keeps within `maxLines` lines (0: no
// limit) and the box's height: the test each step of the shrink search makes.
bool studioTextFits(const QString& text, const StudioTextStyle& style, double pixelSize, QSizeF box, int maxLines);

// Runs the shrink search of `fit` for the text in a box of `box` pixels (infinite sides allowed for Screen).
TextFitResult fitStudioText(const QString& text, const StudioTextStyle& style, QSizeF box,
                            const TextBlockOptions& options);

// A text block fitted to its box once and rasterised at its resting place, so that painting it at any
// animation phase only moves, scales or fades a ready picture. Immutable after `make`: safe to paint from
// several threads at once.
class TextBlock {
 public:
  TextBlock() = default;

  // Nothing is kept for an empty text or a box without area.
  static TextBlock make(const QString& text, const StudioTextStyle& style, const QRectF& box,
                        const TextBlockOptions& options);

  bool isEmpty() const { return image_.isNull(); }
  double fontSize() const { return fit_.fontSize; }
  int lineCount() const { return fit_.lines; }
  // Where the laid-out block rests, in the painter's pixels.
  QRectF blockRect() const { return block_; }

  // Paints the block at animation phase 0..1.
  void paint(QPainter& painter, double phase) const;

 private:
  QImage image_;
  QPoint imagePos_;  // where the picture's top left goes at rest
  QRectF block_;
  QRectF clip_;
  QRectF reference_;  // what "Slide" measures and "Pulse" scales about
  TextFitResult fit_;
  QString animation_;
  double scale_ = 1;
};

}  // namespace vantrel
