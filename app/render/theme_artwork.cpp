/*
 * Paints a gallery theme's preview on a frame 360 units wide and 360 / aspect high, scaled to fill
 * any canvas. paintStill draws, in order, background panels, each media slot (market chart, rainy
 * street, plain bars or a photo cell), foreground panels, the headline card, field texts and the
 * logo. paintTicker then draws the ticker band, with its text crawling by t. Each call rebuilds a
 * Fixed from the theme's layout and a default Scene, and wraps its drawing in one enterFrame save.
 * Texts are laid out in canvas pixels on the pixel metric device and drawn back at the inverse
 * scale.
 */
#include "app/render/theme_artwork.h"

#include "app/model/backgrounds.h"
#include "app/model/demo_advertisement.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/render/headline_layout.h"
#include "app/render/paint_layer.h"
#include "app/render/scrolling_ticker.h"
#include "app/render/styled_text.h"
#include "app/render/vantrel_logo.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vantrel {

namespace {

// All horizontal frame coordinates are in these units; Rect fractions are multiplied by this
// width.
constexpr double frameWidth = 360;

bool isMarket(int id) { return (id >= 104 && id <= 107) || id == 112; }
bool isWeather(int id) { return (id >= 101 && id <= 103) || id == 108; }
// Themes whose field texts stand centred in their boxes.
bool centresFields(int id) { return id >= 37 && id <= 39; }
// Themes whose headline card is full width and whose centred block spans it.
bool spansHeadline(int id) { return id == 142 || id == 143; }
// Padding in frame units around the headline's text; textBlock applies it only for the "headline"
// key.
double headlinePadding(int id) {
  const bool tight = (id >= 72 && id <= 79) || (id >= 104 && id <= 107) || id == 115;
  return tight ? 2 : 6;
}

// Colours are held as 32-bit values with alpha in the top byte, which is how QColor::fromRgba
// reads them.
QColor argb(uint32_t c) { return QColor::fromRgba(c); }

// The frame all sizes are in: 360 wide, 360 / aspect high.
struct Frame {
  double height;
  double pixels = 1;  // canvas pixels per frame unit, the scale texts are laid out at
  // Rects are fractions of the frame: x = 0.5 maps to 180 units whatever the aspect.
  QRectF map(const Rect& r) const { return {r.x * frameWidth, r.y * height, r.w * frameWidth, r.h * height}; }
};

struct Fixed {
  const ThemeLayout& layout;
  Scene scene;
  Frame frame;
};

// Saves the painter and scales it so the frame fills the canvas; the caller restores.
void enterFrame(QPainter& painter, QSizeF canvas, const Frame& frame) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Scales each axis separately, so a canvas whose shape differs from the layout's aspect
  // stretches the frame.
  painter.scale(canvas.width() / frameWidth, canvas.height() / frame.height);
}

Fixed fixedFor(const GalleryTheme& theme, QSizeF canvas) {
  const ThemeLayout& layout = layoutFor(theme.id);
  Scene::Args args;
  args.theme = theme.id;
  args.backgroundIndex = defaultThemeBackground(theme.id);
  // pixels is the canvas width over 360: a canvas 720 pixels wide lays texts out at 2 pixels a
  // unit.
  return {layout, Scene(std::move(args)), {frameWidth / layout.aspect, canvas.width() / frameWidth}};
}

void fillPanel(QPainter& painter, const LayoutPanel& panel, const Frame& frame) {
  const QRectF r = frame.map(panel.rect);
  QBrush brush(argb(panel.color));
  if (!panel.gradient.empty()) {
    QLinearGradient g(r.left(), 0, r.right(), 0);
    const size_t n = panel.gradient.size();
    // Stops are spread evenly across the panel's width: three colours sit at 0, 0.5 and 1, and a
    // single colour sits at 0.
    for (size_t i = 0; i < n; ++i) g.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), argb(panel.gradient[i]));
    brush = QBrush(g);
  }
  const double radius = panel.radius.value_or(0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  // The radius is in frame units, since the painter is already scaled.
  if (radius > 0) painter.drawRoundedRect(r, radius, radius);
  else painter.drawRect(r);
}

void box(QPainter& painter, const QRectF& r, const QColor& color) { painter.fillRect(r, color); }

void playTriangle(QPainter& painter, QPointF a, QPointF b, QPointF c) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const QPointF points[] = {a, b, c};
  painter.drawPolygon(points, 3);
}

void drawMarket(QPainter& painter, const QRectF& r) {
  QLinearGradient g(r.left(), 0, r.right(), 0);
  g.setColorAt(0, QColor::fromRgba(0xFFDCE6EF));
  g.setColorAt(1, QColor::fromRgba(0xFF8396A9));
  painter.fillRect(r, g);
  for (int i = 0; i < 7; ++i) {
    // Seven bars step up in height from 12% to 54% of the slot, from left to right.
    const double height = (0.12 + 0.07 * i) * r.height();
    painter.fillRect(QRectF(r.left() + (0.1 + 0.12 * i) * r.width(), r.bottom() - height, 0.07 * r.width(), height),
                     QColor::fromRgba(0x33516E8C));
  }
  const double side = std::min(r.width(), r.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0x99405162));
  // A disc with a radius of 12% of the slot's shorter side, carrying a play triangle that points
  // right.
  painter.drawEllipse(r.center(), 0.12 * side, 0.12 * side);
  const double s = 0.065 * side;
  const QPointF c = r.center();
  playTriangle(painter, {c.x() - 0.5 * s, c.y() - s}, {c.x() + s, c.y()}, {c.x() - 0.5 * s, c.y() + s});
}

void drawWeather(QPainter& painter, const Rect& f, const QRectF& r, const Frame& frame) {
  painter.save();
  // Intersects with the current clip so streaks near the edges stay within the slot; the save and
  // restore undo it.
  painter.setClipRect(r, Qt::IntersectClip);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, QColor::fromRgba(0xFF859AAB));
  g.setColorAt(1, QColor::fromRgba(0xFF304956));
  painter.fillRect(r, g);
  for (int i = 0; i < 9; ++i) {
    // Nine buildings in repeating heights of 20%, 28% and 36% of the slot, all standing on a line
    // at 65% of its height.
    const double h = (0.2 + 0.08 * (i % 3)) * f.h;
    const Rect b{f.x + i * f.w / 9, f.y + 0.65 * f.h - h, 0.085 * f.w, h};
    painter.fillRect(frame.map(b), QColor::fromRgba(0xFF617985));
  }
  auto at = [&](double x, double y) { return QPointF(x * frameWidth, y * frame.height); };
  const QPointF street[] = {at(f.x + 0.43 * f.w, f.y + 0.55 * f.h), at(f.x + 0.6 * f.w, f.y + 0.55 * f.h),
                            at(f.x + f.w, f.y + f.h), at(f.x, f.y + f.h)};
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0xFF476273));
  painter.drawPolygon(street, 4);
  painter.setPen(QPen(QColor::fromRgba(0x668FCEEF), 0.6));
  for (int i = 0; i < 55; ++i) {
    // Multiplying the index modulo 53 and modulo 47 scatters the 55 streaks over the slot, in the
    // same places on every paint; each streak slants 2 units left over 7 units down.
    const double px = f.x + ((17 * i) % 53) / 53.0 * f.w;
    const double py = f.y + ((11 * i) % 47) / 47.0 * f.h;
    painter.drawLine(QPointF(px * frameWidth, py * frame.height), QPointF(px * frameWidth - 2, py * frame.height + 7));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(0x990F2637));
  const QPointF c = r.center();
  // Unlike the market disc, this disc has a fixed radius of 18 frame units.
  painter.drawEllipse(c, 18, 18);
  playTriangle(painter, {c.x() - 4, c.y() - 8}, {c.x() + 8, c.y()}, {c.x() - 4, c.y() + 8});
  painter.restore();
}

void drawBars(QPainter& painter, const Rect& f, const Frame& frame) {
  QColor bar(Qt::white);
  bar.setAlphaF(0.12f);
  for (int i = 0; i < 6; ++i) {
    // Six bars in repeating heights of 25%, 43% and 61% of the slot.
    const double h = (0.25 + 0.18 * (i % 3)) * f.h;
    painter.fillRect(frame.map(Rect{f.x + i * f.w / 6, f.y + f.h - h, 0.11 * f.w, h}), bar);
  }
  QColor disc(Qt::white);
  disc.setAlphaF(0.28f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  const double radius = 0.12 * f.h * frame.height;
  painter.drawEllipse(QPointF((f.x + 0.5 * f.w) * frameWidth, (f.y + 0.4 * f.h) * frame.height), radius, radius);
}

// One line of text laid out in canvas pixels on the 72-dpi metric device, as the export lays out its
// texts: a font's size is its size in pixels whatever device the painter draws on (a plain drawText
// sizes it by the painter's device, a third larger on a 96-dpi screen than in the video), and line
// heights, which come in whole pixels, are as much too large as the export's.
struct PixelLine {
  // Held by a shared pointer so that a PixelLine can be copied into a vector, which a QTextLayout
  // itself cannot.
  std::shared_ptr<QTextLayout> layout;
  double width = 0;
  double height = 0;

  PixelLine(const QString& text, const QFont& font)
      : layout(std::make_shared<QTextLayout>(text, font, pixelMetricDevice())) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
      // NoWrap with a very wide line keeps the whole text on one line; width and height stay 0 if
      // no line is made.
      line.setLineWidth(1e7);
      line.setPosition(QPointF(0, 0));
      width = line.naturalTextWidth();
      height = line.height();
    }
    layout->endLayout();
  }

  // Draws the line with its top left at `topLeft`, in frame units.
  void draw(QPainter& painter, QPointF topLeft, const Frame& frame) const {
    if (layout->lineCount() == 0) return;
    painter.save();
    // Undoes the frame's pixel scale so the layout, made in canvas pixels, is drawn at its own
    // size; topLeft is multiplied back into those pixels.
    painter.scale(1 / frame.pixels, 1 / frame.pixels);
    layout->lineAt(0).draw(&painter, topLeft * frame.pixels);
    painter.restore();
  }
};

// A block of text fitted into its box by shrinking half a unit at a time.
void textBlock(QPainter& painter, const GalleryTheme& theme, Scene& scene, const Frame& frame, const QString& text,
               const Rect& rect, const QString& key, const QColor& color, bool centre, int lines) {
  // Only the headline gets padding; every other field fills its box.
  const double p = key == QLatin1String("headline") ? headlinePadding(theme.id) : 0;
  const QRectF box = frame.map(rect);
  StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault(key), color);
  // At least one unit, so padding wider than the box still leaves a width to wrap at.
  const double maxWidth = std::max(1.0, box.width() - 2 * p);
  // For themes whose headline spans the frame, a centred block is as wide as the padded box, so
  // its lines centre across the whole box rather than about the widest line.
  const double minWidth = spansHeadline(theme.id) && centre ? maxWidth : 0;

  // Laid out in canvas pixels, k to a unit.
  const double k = frame.pixels;
  struct Laid {
    std::vector<PixelLine> lines;
    double height = 0;
  };
  // A line feed in a sample text starts a new line.
  QString shaped = text;
  shaped.replace(QLatin1Char('\n'), QChar::LineSeparator);
  auto layOut = [&](double size) {
    Laid laid;
    const QFont font = studioFont(style, size * k);
    QTextLayout layout(shaped, font, pixelMetricDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> all;
    // Each line gets the box's width in canvas pixels; wrapping falls at word boundaries, or
    // anywhere when a single word is wider than the line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(maxWidth * k);
      all.push_back(line);
    }
    layout.endLayout();
    const QFontMetricsF metrics(font, pixelMetricDevice());
    const int kept = std::min<int>(int(all.size()), lines);
    for (int i = 0; i < kept; ++i) {
      QString piece = shaped.mid(all[i].textStart(), all[i].textLength());
      // When lines are dropped, the last kept line is elided again from its start through the
      // whole rest of the text, so its ellipsis marks the cut.
      if (i == kept - 1 && kept < all.size()) {
        piece = metrics.elidedText(shaped.mid(all[i].textStart()).simplified(), Qt::ElideRight, maxWidth * k);
      }
      // Each kept piece becomes its own unwrapped PixelLine, trimmed of the spaces left at the
      // wrap.
      laid.lines.emplace_back(piece.trimmed(), font);
      laid.height += laid.lines.back().height;
    }
    // The text fits only if the lines' total height is within the padded box and no line was
    // dropped.
    const bool fits = laid.height <= (box.height() - 2 * p) * k && all.size() <= lines;
    return std::pair{laid, fits};
  };

  double size = style.size;
  auto [laid, fits] = layOut(size);
  // Shrinks in half-unit steps from the style's size and stops at 4 units even if nothing fits,
  // keeping that last, elided layout; starting from 14, that is at most 20 steps.
  while (!fits && size > 4) {
    size -= 0.5;
    std::tie(laid, fits) = layOut(size);
  }
  // There is nothing to draw for an empty text.
  if (laid.lines.empty()) return;
  double blockWidth = minWidth;
  for (const PixelLine& line : laid.lines) blockWidth = std::max(blockWidth, line.width / k);
  const double left = box.x() + p;
  // Centred vertically but never above the padding: a 40-unit box holding 20 units of text starts
  // 10 units down, while text taller than the box starts at p and is cut off by the clip.
  double top = box.y() + std::max(p, (box.height() - laid.height / k) / 2);
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  painter.setPen(style.color);
  for (const PixelLine& line : laid.lines) {
    // Centring places each line within the block, whose left edge is always the padded box's left
    // edge.
    line.draw(painter, QPointF(left + (centre ? (blockWidth - line.width / k) / 2 : 0), top), frame);
    top += line.height / k;
  }
  painter.restore();
}

}  // namespace

ThemeArtwork::ThemeArtwork(GalleryTheme theme, QImage photo) : theme_(std::move(theme)), photo_(std::move(photo)) {}

int ThemeArtwork::photoCell(const GalleryTheme& theme, double slotX, bool festivalPicture) {
  if (festivalPicture) return 0;
  // The photo is read as a 2 × 2 grid in rows, so cell 3 is its bottom-right quarter.
  if (theme.category == QLatin1String("Election")) return 3;
  if (theme.id == 131) return 0;
  // Every other case takes the top row: id 40 in a slot starting right of centre gives (40 + 1) %
  // 2 = 1, the top-right cell.
  return (theme.id + (slotX > 0.5 ? 1 : 0)) % 2;
}

void ThemeArtwork::paint(QPainter& painter, QSizeF canvas, double t) const {
  // The still is painted first, so the ticker is drawn over it.
  paintStill(painter, canvas);
  paintTicker(painter, canvas, t);
}

void ThemeArtwork::paintStill(QPainter& painter, QSizeF canvas) const {
  // An empty canvas has nothing to show, and a zero width would make the frame scale zero, which
  // textBlock divides by.
  if (canvas.isEmpty()) return;
  Fixed fixed = fixedFor(theme_, canvas);
  const ThemeLayout& layout = fixed.layout;
  const Frame& frame = fixed.frame;
  enterFrame(painter, canvas, frame);

  for (const LayoutPanel& panel : layout.panels) {
    // Background panels go under the media; foreground panels go over it.
    if (!panel.foreground) fillPanel(painter, panel, frame);
  }
  const bool festivalPicture = festivalPreviewAsset(theme_.id).has_value();
  for (const Rect& slot : layout.media) {
    const QRectF r = frame.map(slot);
    // Each slot is first filled with the theme's colour, which the drawing or the photo then
    // covers.
    box(painter, r, argb(theme_.color));
    if (isMarket(theme_.id)) {
      drawMarket(painter, r);
    } else if (isWeather(theme_.id)) {
      drawWeather(painter, slot, r, frame);
    } else if (photo_.isNull()) {
      drawBars(painter, slot, frame);
    } else {
      const int cell = photoCell(theme_, slot.x, festivalPicture);
      // A festival picture is used whole; any other photo is split into quarters.
      const QSize cellSize = festivalPicture ? photo_.size() : photo_.size() / 2;
      const QRect source(festivalPicture ? QPoint() : QPoint((cell % 2) * cellSize.width(), (cell / 2) * cellSize.height()),
                         cellSize);
      box(painter, r, argb(layout.color));
      // Letterboxed: a 400 × 300 cell in a 160 × 90 slot becomes 120 × 90, centred with 20 units
      // of layout colour on each side.
      const QSizeF fitted = QSizeF(cellSize).scaled(r.size(), Qt::KeepAspectRatio);
      const QRectF target(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
      painter.save();
      // The photo is scaled with nearest-pixel sampling.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
      painter.drawImage(target, photo_, source);
      painter.restore();
    }
  }
  for (const LayoutPanel& panel : layout.panels) {
    if (panel.foreground) fillPanel(painter, panel, frame);
  }

  Scene& scene = fixed.scene;
  const Rect card = headlineRectFor(scene, std::nullopt, frame.pixels);
  if (!layout.transparentTitle) {
    QColor fill = argb(layout.color);
    // The card takes the layout colour at 85% of that colour's own opacity.
    fill.setAlphaF(float(fill.alphaF() * 0.85));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame.map(card), 8, 8);
  }
  // The headline may take up to 6 lines; each field takes 3.
  textBlock(painter, theme_, scene, frame, scene.headline, card, QStringLiteral("headline"), argb(layout.titleTextColor),
            layout.center, 6);

  const bool sampleAd = demoAdvertisement(theme_.id).has_value();
  for (const LayoutField& field : layout.fields) {
    const bool sponsor = field.key == QLatin1String("sponsor") || field.key == QLatin1String("sponsorRight");
    // Themes with a sample advertisement leave their sponsor fields blank.
    if (sponsor && sampleAd) continue;
    textBlock(painter, theme_, scene, frame, field.defaultText, field.rect, field.key, argb(field.color),
              centresFields(theme_.id), 3);
  }

  painter.save();
  // The logo box is 21.6 units square, placed 4% of the frame's height down and ending 10.8 units
  // short of the frame's right edge.
  painter.translate(327.6, 0.04 * frame.height);
  VantrelLogo::paint(painter, QSizeF(21.6, 21.6));
  // The first restore ends the logo's translate; the second matches enterFrame's save.
  painter.restore();
  painter.restore();
}

void ThemeArtwork::paintTicker(QPainter& painter, QSizeF canvas, double t) const {
  if (canvas.isEmpty()) return;
  Fixed fixed = fixedFor(theme_, canvas);
  const ThemeLayout& layout = fixed.layout;
  const Frame& frame = fixed.frame;
  enterFrame(painter, canvas, frame);
  const QRectF band = frame.map(layout.ticker);
  box(painter, band, argb(layout.tickerColor));
  // The clip is set inside enterFrame's save, so the final restore removes it.
  painter.setClipRect(band, Qt::IntersectClip);

  const QString text = cleanTickerText(fixed.scene.ticker);
  const StudioTextStyle style = studioTextStyle(fixed.scene.textStyleOrDefault(QStringLiteral("ticker")), argb(layout.tickerTextColor));
  const double k = frame.pixels;
  // Made smaller to fit the band as the export's ticker is.
  const PixelLine line(text, studioFont(style, TickerCrawl::fontSizeFor(text, style, style.size * k, band.height() * k,
                                                                        TickerCrawl::Rule::Canvas)));
  // One copy of the text repeats every text width plus a 48-unit gap.
  const double period = line.width / k + 48;
  const double y = band.y() + (band.height() - line.height / k) / 2;
  painter.setPen(style.color);
  // t counts cycles: copies start t periods left of the band and repeat until past its right edge,
  // so whole values of t give the same picture.
  for (double x = band.x() - t * period; x < band.right(); x += period) line.draw(painter, QPointF(x, y), frame);
  painter.restore();
}

}  // namespace vantrel
