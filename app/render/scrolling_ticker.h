#pragma once

#include "app/render/styled_text.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace vantrel {

// Every run of carriage returns and line feeds becomes one space.
QString cleanTickerText(const QString& text);

// The crawl's cycle for a cycle width in screen units: width / 35 units per second, rounded to whole
// milliseconds and kept within 1 second and 24 hours.
int tickerCycleMillis(double cycleWidth);

// One ticker line laid out once and rasterised in tiles, painted as an endless right-to-left crawl at
// any time. Immutable after `make`: safe to paint from several threads at once.
class TickerCrawl {
 public:
  enum class Rule {
    // The preview's element: speed, gap and font size in screen units as given (unit 1), the font shrunk
    // once in proportion when the line is taller than the band, the position from a clock of whole
    // milliseconds per cycle.
    Screen,
    // The export canvas: font size, speed and gap multiplied by the frame unit, the font shrunk as on
    // screen when the scaled line is taller than the band; the position follows from the frame time alone.
    Canvas,
  };

  TickerCrawl() = default;
  static TickerCrawl make(const QString& text, const StudioTextStyle& style, const QRectF& band, double unit,
                          Rule rule, QImage::Format format = kLayerFormat);
  // The pixel size the cleaned text is drawn at in a band `bandHeight` pixels high, starting from
  // `pixelSize`: made smaller in proportion when the line is taller than the band, and on the canvas
  // made smaller still until the line fits, so that no letter is cut at the band's edges.
  static double fontSizeFor(const QString& cleanedText, const StudioTextStyle& style, double pixelSize,
                            double bandHeight, Rule rule);

  bool isEmpty() const { return tiles_.empty(); }
  double lineWidth() const { return lineWidth_; }
  double lineHeight() const { return lineHeight_; }
  double fontSize() const { return fontSize_; }
  double cycleWidth() const { return cycleWidth_; }
  // The cycle in milliseconds of the screen rule; 0 when the cleaned text is blank (the crawl stands).
  int cycleMillis() const { return cycleMillis_; }

  // How far the first copy has moved left at time t seconds.
  double offsetAt(double t) const;
  void paintAt(QPainter& painter, double t) const { paint(painter, offsetAt(t)); }
  void paint(QPainter& painter, double offset) const;

 private:
  struct Tile {
    QImage image;
    int x = 0;  // left edge relative to the line's start
  };
  std::vector<Tile> tiles_;
  QRectF band_;
  int top_ = 0;
  double lineWidth_ = 0;
  double lineHeight_ = 0;
  double fontSize_ = 0;
  double cycleWidth_ = 0;
  double speed_ = 35;
  int cycleMillis_ = 0;
  Rule rule_ = Rule::Canvas;
};

}  // namespace vantrel
