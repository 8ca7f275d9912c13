/*
 * Turns one ticker line into a crawl. Line breaks become spaces and the font is fitted to the band
 * height. The line is laid out once with QTextLayout and rasterised into tiles at most kTileWidth
 * wide, with the vertical pixel fraction drawn into them. offsetAt maps a time to a leftward
 * offset under either rule, and paint draws copies of the tiles every cycle width, clipped to the
 * band. A default crawl, or one made with a degenerate band or unit, has no tiles and paints
 * nothing.
 */
#include "app/render/scrolling_ticker.h"

#include "app/render/paint_layer.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantrel {

QString cleanTickerText(const QString& text) {
  static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
  QString cleaned = text;
  cleaned.replace(breaks, QStringLiteral(" "));
  return cleaned;
}

// E.g. a cycle width of 700 gives 20000 ms; a NaN width fails the comparison and gets 1000.
int tickerCycleMillis(double cycleWidth) {
  const double millis = std::round(cycleWidth / 35 * 1000);
  if (!(millis >= 1000)) return 1000;
  return static_cast<int>(std::min(millis, 86'400'000.0));
}

namespace {

constexpr int kTileWidth = 2048;  // keeps every picture well inside the raster engine's limits

struct Line {
  std::unique_ptr<QTextLayout> layout;
  double width = 0;
  double height = 0;
};

// Lays out a single unwrapped line; when no valid line comes out, width and height stay 0.
Line layOutLine(const QString& text, const QFont& font) {
  Line line;
  line.layout = std::make_unique<QTextLayout>(text, font, pixelMetricDevice());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  line.layout->setTextOption(option);
  line.layout->beginLayout();
  QTextLine l = line.layout->createLine();
  if (l.isValid()) {
    l.setLineWidth(1e7);
    l.setPosition(QPointF(0, 0));
    line.width = l.naturalTextWidth();
    line.height = l.height();
  }
  line.layout->endLayout();
  return line;
}

}  // namespace

double TickerCrawl::fontSizeFor(const QString& cleanedText, const StudioTextStyle& style, double pixelSize,
                                double bandHeight, Rule rule) {
  double size = pixelSize;
  double height = layOutLine(cleanedText, studioFont(style, size)).height;
  if (height > bandHeight && height > 0) {
    size = bandHeight / height * size;
    height = layOutLine(cleanedText, studioFont(style, size)).height;
    // Line heights come in whole pixels, so the proportional size can still leave the line a pixel too
    // tall; the export's letters must not be cut at the band's edges.
    for (int step = 0; rule == Rule::Canvas && step < 8 && height > bandHeight; ++step) {
      // Each step shrinks by at least 3 %, for at most 8 steps, so the loop always ends.
      size *= std::min(bandHeight / height, 0.97);
      height = layOutLine(cleanedText, studioFont(style, size)).height;
    }
  }
  return size;
}

TickerCrawl TickerCrawl::make(const QString& text, const StudioTextStyle& style, const QRectF& band, double unit,
                              Rule rule, QImage::Format format) {
  TickerCrawl crawl;
  // Such a crawl keeps a zero cycle width, so offsetAt returns 0 and paint draws nothing.
  if (!(band.width() > 0) || !(band.height() > 0) || !(unit > 0)) return crawl;
  const QString cleaned = cleanTickerText(text);
  crawl.rule_ = rule;
  crawl.band_ = band;
  crawl.fontSize_ = fontSizeFor(cleaned, style, style.size * unit, band.height(), rule);
  const Line line = layOutLine(cleaned, studioFont(style, crawl.fontSize_));
  crawl.lineWidth_ = line.width;
  crawl.lineHeight_ = line.height;
  crawl.speed_ = 35 * unit;
  // A gap of 48 units separates the end of one copy from the start of the next.
  crawl.cycleWidth_ = line.width + 48 * unit;
  crawl.cycleMillis_ = cleaned.trimmed().isEmpty() ? 0 : tickerCycleMillis(crawl.cycleWidth_);

  // Vertical place is fixed for the band; its fraction is baked into the tiles.
  const double top = band.top() + band.height() / 2 - line.height / 2;
  const int pad = static_cast<int>(std::ceil(crawl.fontSize_ * 0.6)) + 2;
  // E.g. top 10.4 and pad 14 give top_ -4, and the line is drawn 14.4 down the tile, keeping the
  // fraction.
  crawl.top_ = static_cast<int>(std::floor(top)) - pad;
  const int height = static_cast<int>(std::ceil(line.height)) + 2 * pad + 1;
  const int first = -pad;
  const int last = static_cast<int>(std::ceil(line.width)) + pad;
  // E.g. width 5000 and pad 14: tiles start at -14, 2034 and 4082, the last 932 wide.
  for (int x = first; x < last; x += kTileWidth) {
    Tile tile{newLayer(QSize(std::min(kTileWidth, last - x), height), format), x};
    QPainter painter(&tile.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(style.color);
    // Shifting by -x makes each tile hold its own slice of the line.
    line.layout->lineAt(0).draw(&painter, QPointF(-x, top - crawl.top_));
    painter.end();
    crawl.tiles_.push_back(std::move(tile));
  }
  return crawl;
}

double TickerCrawl::offsetAt(double t) const {
  if (!(cycleWidth_ > 0) || !std::isfinite(t)) return 0;
  if (rule_ == Rule::Screen) {
    if (cycleMillis_ == 0) return 0;
    const double cycle = cycleMillis_ / 1000.0;
    // E.g. a 20000 ms cycle at t = 25 s gives phase 0.25, a quarter of the cycle width.
    double phase = std::fmod(t, cycle) / cycle;
    if (phase < 0) phase += 1;
    return phase * cycleWidth_;
  }
  // The offset follows the time alone; a negative time wraps back into [0, cycleWidth).
  double offset = std::fmod(t * speed_, cycleWidth_);
  if (offset < 0) offset += cycleWidth_;
  return offset;
}

void TickerCrawl::paint(QPainter& painter, double offset) const {
  if (tiles_.empty()) return;
  painter.save();
  painter.setClipRect(band_, Qt::IntersectClip);
  const double right = band_.right();
  // Copies follow each other every cycle width; each is placed on whole pixels.
  for (double x = band_.left() - offset; x < right; x += cycleWidth_) {
    const int left = static_cast<int>(std::lround(x));
    for (const Tile& tile : tiles_) {
      const int tileLeft = left + tile.x;
      // Skips tiles lying wholly left or right of the band.
      if (tileLeft >= right || tileLeft + tile.image.width() <= band_.left()) continue;
      painter.drawImage(QPoint(tileLeft, top_), tile.image);
    }
  }
  painter.restore();
}

}  // namespace vantrel
