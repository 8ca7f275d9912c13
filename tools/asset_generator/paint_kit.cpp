/*
 * Gradient-based painting helpers: a seeded random source, colour arithmetic, and light effects
 * that draw onto a caller's QPainter without per-pixel loops. glow is the basic soft disc, and
 * lensFlare, sparkle and the studio scenes stack several of them. beam and reflect instead render
 * into a separate premultiplied image, mask its alpha with DestinationIn, then draw it back.
 * vignette and reflect use whatever painter state the caller left, and beam keeps the caller's
 * composition mode, so the caller's mode decides how they combine.
 */
#include "tools/asset_generator/paint_kit.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vantrel::art {

// Advances the state by a fixed step and scrambles it, so each call yields the next value of a
// sequence fixed entirely by the seed.
std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits of next() and divides by 2^53, giving a value in [0, 1) that a double
// holds exactly, then maps it onto [lo, hi); lo == hi returns lo.
double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53); }

// Remainder of next() by n, so the result lies in [0, n) for positive n.
int Rng::below(int n) { return int(next() % std::uint64_t(n)); }

// Interpolates each channel, alpha included, in floating point: t = 0 gives a, t = 1 gives b, t =
// 0.3 moves 30 % of the way.
QColor mix(const QColor& a, const QColor& b, double t) {
  const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                          float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

QColor alpha(const QColor& c, double a) {
  QColor out = c;
  out.setAlphaF(float(std::clamp(a, 0.0, 1.0) * c.alphaF()));
  return out;
}

// White carrying c's own alpha, so only the colour moves towards white while opacity stays the
// same.
QColor lighter(const QColor& c, double towardsWhite) { return mix(c, QColor(255, 255, 255, c.alpha()), towardsWhite); }

// Premultiplied ARGB image filled with one colour; beam relies on the header's transparent default
// for its layer.
QImage canvas(QSize size, const QColor& fill) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

// Non-positive radii draw nothing. The gradient is built around the origin and the painter is
// moved and scaled afterwards, so squash shrinks the disc and its falloff vertically together:
// radius 900 with squash 0.012 gives a streak about 22 px tall.
void glow(QPainter& p, QPointF centre, double radius, const QColor& colour, double squash) {
  if (radius <= 0) return;
  QRadialGradient g(QPointF(0, 0), radius);
  g.setColorAt(0.0, colour);
  g.setColorAt(0.25, alpha(colour, 0.45));
  g.setColorAt(0.55, alpha(colour, 0.12));
  g.setColorAt(1.0, alpha(colour, 0.0));
  p.save();
  p.translate(centre);
  p.scale(1.0, squash);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QPointF(0, 0), radius, radius);
  p.restore();
}

void beam(QPainter& p, QPointF apex, double angle, double spread, double length, const QColor& colour) {
  // Angular falloff from a conical gradient, length falloff from a radial mask on a private layer.
  // Only the cone's own bounding box is painted: a full square of side 2 × length would cost a frame.
  QPolygonF cone{apex};
  // Samples the outer arc every quarter of spread, nine points from angle − spread to angle +
  // spread; the 1e-9 keeps the last point despite rounding in the repeated additions.
  for (double a = angle - spread; a <= angle + spread + 1e-9; a += spread / 4)
    cone << apex + QPointF(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)) * length;
  // Device-pixel rectangle the cone covers under the current transform, clipped to the device; a
  // cone wholly off the canvas returns before any layer is allocated.
  const QRect bounds = p.transform().mapRect(cone.boundingRect()).toAlignedRect().intersected(
      QRect(0, 0, p.device()->width(), p.device()->height()));
  if (bounds.isEmpty()) return;
  QImage layer = canvas(bounds.size());
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    // Layer pixel (0, 0) is device pixel bounds.topLeft(); combining p's transform afterwards lets
    // the gradients below use the caller's coordinates.
    lp.translate(-bounds.topLeft());
    // Qt's conical angles run counter-clockwise with y up; ours run clockwise with y down.
    QConicalGradient fan(apex, -angle);
    // The conical gradient spans one turn between positions 0 and 1, so half is spread / 2 as a
    // fraction of a turn; with spread 22 it is 11/360, and the light is gone 11° each side of
    // angle, with mirrored stops near 1 covering the wrap past 0.
    const double half = spread / 2.0 / 360.0;
    fan.setColorAt(0.0, colour);
    fan.setColorAt(half * 0.35, alpha(colour, 0.7));
    fan.setColorAt(half, alpha(colour, 0.0));
    fan.setColorAt(1.0 - half, alpha(colour, 0.0));
    fan.setColorAt(1.0 - half * 0.35, alpha(colour, 0.7));
    fan.setColorAt(1.0, colour);
    lp.setTransform(p.transform(), true);
    lp.fillRect(cone.boundingRect(), fan);
    // DestinationIn keeps the fan's colour but multiplies its alpha by the radial fade, so
    // brightness also drops with distance from apex, reaching zero at length.
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QRadialGradient fade(apex, length);
    fade.setColorAt(0.0, QColor(0, 0, 0, 255));
    fade.setColorAt(0.5, QColor(0, 0, 0, 110));
    fade.setColorAt(1.0, QColor(0, 0, 0, 0));
    lp.fillRect(cone.boundingRect(), fade);
  }
  p.save();
  // The layer is already in device pixels, so it is drawn without the caller's transform; p's
  // composition mode still applies, which is how callers in Plus mode add the beam to the scene.
  p.resetTransform();
  p.drawImage(bounds.topLeft(), layer);
  p.restore();
}

// Each disc consumes five draws in a fixed order (x, y, radius, colour index, opacity), so the
// same seed and count repeat the same scatter, and any change here shifts every later draw from
// the shared rng. colours must hold at least one entry. Discs are brighter towards the rim than at
// the centre, at 35 % to 100 % of strength.
void bokeh(QPainter& p, Rng& rng, QRectF area, int count, double rMin, double rMax, const QList<QColor>& colours,
           double strength) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const QPointF c(rng.uniform(area.left(), area.right()), rng.uniform(area.top(), area.bottom()));
    const double r = rng.uniform(rMin, rMax);
    const QColor colour = colours[rng.below(int(colours.size()))];
    const double a = strength * rng.uniform(0.35, 1.0);
    QRadialGradient g(c, r);
    g.setColorAt(0.0, alpha(colour, a * 0.45));
    g.setColorAt(0.75, alpha(colour, a * 0.6));
    g.setColorAt(0.92, alpha(colour, a * 0.85));
    g.setColorAt(1.0, alpha(colour, 0.0));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  }
  p.restore();
}

// Everything is added in Plus mode: a tinted halo, a near-white core, then two glows squashed into
// thin horizontal streaks.
void lensFlare(QPainter& p, QPointF source, QSizeF frame, double scale, const QColor& tint) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, source, 260 * scale, alpha(tint, 0.55));
  glow(p, source, 60 * scale, QColor(255, 255, 255, 230));
  glow(p, source, 900 * scale, alpha(lighter(tint, 0.4), 0.35), 0.012);
  glow(p, source, 420 * scale, alpha(QColor(255, 255, 255), 0.5), 0.02);
  const QPointF centre(frame.width() / 2, frame.height() / 2);
  const QPointF axis = centre - source;
  const struct {
    double t, r, a;
    QColor c;
  } ghosts[] = {
      {0.35, 26, 0.18, QColor(255, 220, 160)}, {0.6, 60, 0.10, QColor(140, 200, 255)},
      {0.9, 18, 0.22, QColor(255, 255, 255)},  {1.25, 110, 0.07, QColor(160, 255, 200)},
      {1.5, 40, 0.12, QColor(255, 170, 120)},  {1.8, 150, 0.05, QColor(200, 160, 255)},
  };
  p.setPen(Qt::NoPen);
  for (const auto& g : ghosts) {
    // Ghosts sit on the line from source through the frame centre: t = 1 is the centre and larger
    // t lies beyond it. With source (300, 70) in a 1920 × 1080 frame, axis is (660, 470) and the t
    // = 1.5 ghost lands at (1290, 775).
    const QPointF at = source + axis * g.t;
    const double r = g.r * scale;
    QRadialGradient rg(at, r);
    rg.setColorAt(0.0, alpha(mix(g.c, tint, 0.3), g.a * 0.4));
    rg.setColorAt(0.85, alpha(mix(g.c, tint, 0.3), g.a));
    rg.setColorAt(1.0, alpha(g.c, 0.0));
    p.setBrush(rg);
    p.drawEllipse(at, r, r);
  }
  p.restore();
}

// A round core plus a flattened horizontal glow, then the same glow turned 90° about the centre,
// slightly shorter, for the vertical arm; Plus mode makes the crossing brightest.
void sparkle(QPainter& p, QPointF centre, double size, const QColor& colour) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, centre, size * 0.5, colour);
  glow(p, centre, size, alpha(colour, 0.8), 0.06);
  p.translate(centre);
  p.rotate(90);
  glow(p, QPointF(0, 0), size * 0.8, alpha(colour, 0.8), 0.06);
  p.restore();
}

// Clear out to 55 % of a radius set at 0.6 × the diagonal, then darkening towards strength. For
// 1920 × 1080 the radius is about 1322 px, so the clear zone reaches about 727 px and the corners,
// about 1101 px away, get roughly 63 % of strength.
void vignette(QPainter& p, QSizeF frame, double strength) {
  const QPointF c(frame.width() / 2, frame.height() / 2);
  const double r = std::hypot(frame.width(), frame.height()) * 0.6;
  QRadialGradient g(c, r);
  g.setColorAt(0.0, QColor(0, 0, 0, 0));
  g.setColorAt(0.55, QColor(0, 0, 0, 0));
  g.setColorAt(1.0, QColor(0, 0, 0, int(255 * strength)));
  p.fillRect(QRectF(QPointF(0, 0), frame), g);
}

// Flips layer top to bottom and places it so a source row y lands at 2·mirrorY − y, which holds
// when the layer was copied from y = 0 of the target.
void reflect(QPainter& p, const QImage& layer, double mirrorY, double depth, double opacity) {
  QImage mirrored = layer.mirrored(false, true);
  // For a 700-row layer mirrored at 700, top is 700: the reflection starts at the mirror line with
  // the source row nearest the line first.
  const int top = int(std::round(2 * mirrorY - layer.height()));
  {
    QPainter mp(&mirrored);
    mp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // In the flipped image the mirror line is row mirrorY − top; alpha falls from opacity to zero
    // over depth rows from there, and rows past that end up fully transparent.
    QLinearGradient fade(0, mirrorY - top, 0, mirrorY - top + depth);
    fade.setColorAt(0.0, QColor(0, 0, 0, int(255 * opacity)));
    fade.setColorAt(1.0, QColor(0, 0, 0, 0));
    mp.fillRect(mirrored.rect(), fade);
  }
  p.drawImage(QPointF(0, top), mirrored);
}

// White disc under a red one of 88 % of its diameter, leaving a white rim, with the two white
// letters on top.
void brandMark(QPainter& p, QPointF centre, double side) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(centre, side / 2, side / 2);
  p.setBrush(QColor(0xC7, 0x19, 0x30));
  p.drawEllipse(centre, side * 0.44, side * 0.44);
  QFont font("sans-serif");
  font.setPixelSize(std::max(1, int(std::round(side * 0.36))));
  font.setWeight(QFont::Black);
  p.setFont(font);
  p.setPen(Qt::white);
  const QFontMetricsF metrics(font);
  // A box twice the mark's width and one text line tall, centred on centre, so AlignCenter centres
  // the letters without clipping them.
  const QRectF box(centre.x() - side, centre.y() - metrics.height() / 2, 2 * side, metrics.height());
  p.drawText(box, Qt::AlignCenter, QStringLiteral("VT"));
  p.restore();
}

}  // namespace vantrel::art
