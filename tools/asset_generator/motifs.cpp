/*
 * Draws the reusable motifs for the festival scenes: flowers, garlands, lamps, fireworks, lights,
 * the moon and sieve, a pot, crossed sticks, rays, a bow, a hill, offerings, a plate, petals and
 * stars. Each motif takes a position and one size and sets every coordinate as a fraction of that
 * size, so callers scale a motif by that size alone. Most wrap their drawing in save and restore,
 * so the caller's transform and composition mode come back afterwards. Motifs with random scatter
 * take the caller's Rng. Private helpers compute polar points and points on a quadratic curve, and
 * draw soft ground shadows and shaded spheres.
 */
#include "tools/asset_generator/motifs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace vantrel::art {

namespace {

// Shared by the garland bells, sieve, karwa band, dandiya tassels and bow; kDeepGold and
// kVermilion are the darker accents used beside it.
const QColor kGold(255, 196, 70);
const QColor kDeepGold(176, 112, 20);
const QColor kVermilion(214, 34, 30);

// The angle is in degrees and turns from +x toward +y, which is clockwise on screen because y
// grows downward: polar(10, 90) is (0, 10), straight down.
QPointF polar(double radius, double degrees) {
  return {radius * std::cos(degrees * M_PI / 180), radius * std::sin(degrees * M_PI / 180)};
}

// A point on the quadratic Bézier at parameter t. It is the same curve that
// QPainterPath::quadTo(control, b) draws from a, so flowers and bulbs placed with it sit on the
// drawn thread. At t = 0.5 it gives a/4 + control/2 + b/4.
QPointF onCurve(QPointF a, QPointF control, QPointF b, double t) {
  return a * (1 - t) * (1 - t) + control * 2 * t * (1 - t) + b * t * t;
}

void shadow(QPainter& p, QPointF centre, double rx, double ry, double strength) {
  p.save();
  p.translate(centre);
  // Squashing y by ry/rx turns the circular gradient into an rx by ry ellipse. It fades from black
  // at alpha 150 times strength in the middle to clear at the rim; strength 0.8 gives alpha 120.
  p.scale(1.0, ry / rx);
  QRadialGradient g(QPointF(0, 0), rx);
  g.setColorAt(0.0, QColor(0, 0, 0, int(150 * strength)));
  g.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QPointF(0, 0), rx, rx);
  p.restore();
}

// A small sphere with a highlight: beads, laddoos, bulbs.
void ball(QPainter& p, QPointF c, double r, const QColor& colour) {
  // The highlight's centre sits up and to the left of the ball by 0.35r and 0.4r, with a gradient
  // radius of 1.3r, so light seems to come from the upper left. The pen and brush are changed
  // without save, and stay changed for whatever the caller paints next.
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.3);
  g.setColorAt(0.0, lighter(colour, 0.55));
  g.setColorAt(0.45, colour);
  g.setColorAt(1.0, colour.darker(220));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

}  // namespace

void marigold(QPainter& p, QPointF centre, double radius, const QColor& colour) {
  // Ruffled rings of petals: deep, reddish outside, bright towards the middle.
  const QColor edge(colour.red(), int(colour.green() * 0.55), int(colour.blue() * 0.3));
  // The edge colour keeps red and scales green to 55% and blue to 30%: orange (255, 128, 12)
  // becomes (255, 70, 3).
  p.save();
  p.translate(centre);
  p.setBrush(edge.darker(150));
  p.setPen(Qt::NoPen);
  // A dark disc 2% larger and set slightly low shows as a rim beneath the petals.
  p.drawEllipse(QPointF(0, radius * 0.06), radius * 1.02, radius * 1.02);
  // Five rings, each 17% smaller in radius than the last, with 18, 15, 12, 9 and 6 petals. The mix
  // parameter runs from 0 on the outer ring to 1 on the inner one.
  const int rings = 5;
  p.setPen(QPen(alpha(edge.darker(170), 0.6), std::max(0.6, radius * 0.035)));
  for (int k = 0; k < rings; ++k) {
    const double ringR = radius * (1.0 - 0.17 * k);
    const int n = 18 - 3 * k;
    p.setBrush(mix(edge, lighter(colour, 0.35), double(k) / (rings - 1)));
    for (int i = 0; i < n; ++i) {
      p.save();
      // Each ring is turned a further 17 degrees per ring index, so its petals do not line up with
      // those of the ring outside it.
      p.rotate(i * 360.0 / n + k * 17.0);
      p.drawEllipse(QPointF(ringR * 0.62, 0), ringR * 0.4, ringR * 0.25);
      p.restore();
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(lighter(colour, 0.5));
  p.drawEllipse(QPointF(0, 0), radius * 0.12, radius * 0.12);
  p.restore();
}

void garland(QPainter& p, QPointF from, QPointF to, double sag, double flower, Rng& rng, int strands) {
  // The control point lies 2*sag below the chord's midpoint. Because the curve's midpoint is
  // halfway between the chord's midpoint and the control point, the garland's middle sags by
  // exactly sag.
  const QPointF control = (from + to) / 2 + QPointF(0, 2 * sag);
  const double length = std::hypot(to.x() - from.x(), to.y() - from.y()) + sag;
  // Flowers come one per 1.45 flower sizes of chord plus sag, at least 2. For a toran scallop of
  // 394.4 with sag 55.2 and flower 26, that gives 449.6 / 37.7, so 11 intervals and 12 flowers.
  const int count = std::max(2, int(length / (flower * 1.45)));
  const QColor orange(255, 128, 12), yellow(255, 196, 26);
  p.save();
  p.setPen(QPen(QColor(60, 90, 30), flower * 0.12));
  QPainterPath thread(from);
  thread.quadTo(control, to);
  p.drawPath(thread);
  for (int s = 1; s <= strands; ++s) {
    const QPointF top = onCurve(from, control, to, double(s) / (strands + 1));
    // Odd strands hang 6 flowers and even ones 4. Drawing from the lowest flower upward lets each
    // higher flower overlap the one below.
    const int n = 4 + (s % 2) * 2;
    for (int i = n; i >= 1; --i)
      marigold(p, top + QPointF(0, i * flower * 1.3), flower * 0.72, i % 2 ? yellow : orange);
    // A leaf and a bell close each strand.
    p.setPen(Qt::NoPen);
    // The bell hangs one step below the last flower, lifted by 0.3 flower so it touches it.
    ball(p, top + QPointF(0, (n + 1) * flower * 1.3 - flower * 0.3), flower * 0.38, kGold);
  }
  for (int i = 0; i <= count; ++i) {
    const QPointF at = onCurve(from, control, to, double(i) / count);
    // A leaf goes at every third point from i = 1. It points roughly downward, at 90 degrees with
    // a random ±40, and is drawn before its flower so the flower covers its base.
    if (i % 3 == 1) {
      p.save();
      p.translate(at);
      p.rotate(rng.uniform(-40, 40) + 90);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(46, 120, 40));
      p.drawEllipse(QPointF(flower * 0.9, 0), flower * 0.7, flower * 0.25);
      p.restore();
    }
    // Sizes vary between 0.9 and 1.05 of a flower. Colours alternate by position, so neighbours
    // always differ.
    marigold(p, at, flower * rng.uniform(0.9, 1.05), i % 2 ? yellow : orange);
  }
  p.restore();
}

void flame(QPainter& p, QPointF base, double height) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  // Both halos are centred half a flame height above the base, 2.6 and 0.9 heights wide. They are
  // added before the mode switches back to SourceOver for the solid tongue.
  glow(p, base - QPointF(0, height * 0.5), height * 2.6, QColor(255, 150, 40, 150));
  glow(p, base - QPointF(0, height * 0.5), height * 0.9, QColor(255, 220, 140, 200));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPainterPath tongue(base + QPointF(0, 0));
  // Two mirrored cubics meet at the tip, one flame height above the base. They are widest near the
  // bottom, where the control points reach ±0.34 of the height.
  tongue.cubicTo(base + QPointF(height * 0.34, -height * 0.05), base + QPointF(height * 0.22, -height * 0.55),
                 base + QPointF(0, -height));
  tongue.cubicTo(base + QPointF(-height * 0.22, -height * 0.55), base + QPointF(-height * 0.34, -height * 0.05), base);
  QRadialGradient g(base - QPointF(0, height * 0.25), height * 0.8);
  g.setColorAt(0.0, QColor(255, 255, 235));
  g.setColorAt(0.35, QColor(255, 226, 110));
  g.setColorAt(0.75, QColor(255, 128, 20));
  g.setColorAt(1.0, QColor(220, 60, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(tongue);
  p.restore();
}

void diya(QPainter& p, QPointF base, double size) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  shadow(p, base + QPointF(0, size * 0.02), size * 0.7, size * 0.12, 0.8);
  // Clay bowl with a pinched spout on the right.
  QPainterPath bowl;
  // base is the bottom centre of the bowl, w the full size and h 0.42 of it. The spout's tip
  // reaches (0.62w, -1.12h), above the rim on the right.
  const double w = size, h = size * 0.42;
  bowl.moveTo(base + QPointF(-w * 0.5, -h));
  bowl.cubicTo(base + QPointF(-w * 0.48, -h * 0.2), base + QPointF(-w * 0.2, 0), base + QPointF(0, 0));
  bowl.cubicTo(base + QPointF(w * 0.25, 0), base + QPointF(w * 0.45, -h * 0.4), base + QPointF(w * 0.62, -h * 1.12));
  bowl.cubicTo(base + QPointF(w * 0.3, -h * 0.95), base + QPointF(-w * 0.2, -h * 1.1), base + QPointF(-w * 0.5, -h));
  // The clay is lit at the top and darkest at the base.
  QLinearGradient clay(base + QPointF(0, -h), base);
  clay.setColorAt(0.0, QColor(214, 104, 40));
  clay.setColorAt(0.6, QColor(160, 62, 24));
  clay.setColorAt(1.0, QColor(92, 32, 14));
  p.setPen(Qt::NoPen);
  p.setBrush(clay);
  p.drawPath(bowl);
  // Painted band and dots.
  p.setPen(QPen(QColor(255, 208, 90), size * 0.025));
  // The pen is wider than zero only for the band, so the bowl itself has no outline.
  p.setBrush(Qt::NoBrush);
  QPainterPath band(base + QPointF(-w * 0.44, -h * 0.62));
  band.quadTo(base + QPointF(0, -h * 0.12), base + QPointF(w * 0.44, -h * 0.62));
  p.drawPath(band);
  p.setPen(Qt::NoPen);
  // Seven dots along a smile: the outer ones at i = ±3 sit 0.15h lower than the middle one.
  for (int i = -3; i <= 3; ++i) ball(p, base + QPointF(i * w * 0.11, -h * 0.36 + std::abs(i) * h * 0.05), size * 0.018, QColor(255, 236, 160));
  // The oil's rim.
  p.setBrush(QColor(70, 24, 8));
  // The rim ellipse sits just above the bowl's top edge, covering the join.
  p.drawEllipse(base + QPointF(0, -h * 1.02), w * 0.46, h * 0.16);
  p.restore();
  // The flame is drawn after restore, at the spout's height and 0.52w to the right, and keeps its
  // own save and restore.
  flame(p, base + QPointF(w * 0.52, -h * 1.12), size * 0.5);
}

void mandala(QPainter& p, QPointF centre, double radius, const QColor& colour) {
  p.save();
  p.translate(centre);
  p.setBrush(Qt::NoBrush);
  // The line width grows with the radius but never falls below one pixel.
  const double width = std::max(1.0, radius * 0.006);
  for (int ring = 0; ring < 5; ++ring) {
    // Rings at 25%, 43%, 61%, 79% and 97% of the radius, with 8, 12, 16, 20 and 24 petals, and
    // alpha scaled from 0.8 down to 0.4. Petals reach 0.16 radius beyond their ring, so the outer
    // ring extends to 1.13 radius.
    const double r = radius * (0.25 + 0.18 * ring);
    const int n = 8 + 4 * ring;
    p.setPen(QPen(alpha(colour, 0.8 - 0.1 * ring), width));
    p.drawEllipse(QPointF(0, 0), r, r);
    for (int i = 0; i < n; ++i) {
      p.save();
      // Odd rings turn by half a petal step, so their petals sit between those of the ring inside.
      p.rotate(i * 360.0 / n + (ring % 2) * 180.0 / n);
      QPainterPath petal(QPointF(r, 0));
      petal.cubicTo(QPointF(r + radius * 0.05, -radius * 0.06), QPointF(r + radius * 0.13, -radius * 0.02),
                    QPointF(r + radius * 0.16, 0));
      petal.cubicTo(QPointF(r + radius * 0.13, radius * 0.02), QPointF(r + radius * 0.05, radius * 0.06), QPointF(r, 0));
      p.drawPath(petal);
      p.drawEllipse(QPointF(r + radius * 0.08, 0), width * 2, width * 2);
      p.restore();
    }
  }
  p.restore();
}

void firework(QPainter& p, QPointF centre, double radius, const QColor& colour, Rng& rng) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, centre, radius * 1.1, alpha(colour, 0.25));
  const int n = 42;
  for (int i = 0; i < n; ++i) {
    // 42 rays, each turned by up to ±3 degrees and 75–100% of the radius long, with two rng draws
    // per ray.
    const double a = i * 360.0 / n + rng.uniform(-3, 3);
    const double len = radius * rng.uniform(0.75, 1.0);
    const QPointF tip = centre + polar(len, a);
    // The trail starts at 35% of the ray's length, transparent, and brightens toward the tip, so
    // the centre stays open apart from the final white glow.
    QLinearGradient trail(centre + polar(len * 0.35, a), tip);
    trail.setColorAt(0.0, alpha(colour, 0.0));
    trail.setColorAt(1.0, alpha(lighter(colour, 0.4), 0.9));
    p.setPen(QPen(QBrush(trail), std::max(1.0, radius * 0.012), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + polar(len * 0.35, a), tip);
    glow(p, tip, radius * 0.05, lighter(colour, 0.6));
  }
  glow(p, centre, radius * 0.18, alpha(QColor(255, 255, 255), 0.7));
  p.restore();
}

void stringLights(QPainter& p, QPointF from, QPointF to, double sag, double bulb, const QList<QColor>& colours) {
  // Same sag rule as garland: the control point 2*sag below the midpoint sags the wire by sag.
  const QPointF control = (from + to) / 2 + QPointF(0, 2 * sag);
  p.save();
  p.setPen(QPen(QColor(20, 20, 24, 200), std::max(1.0, bulb * 0.14)));
  p.setBrush(Qt::NoBrush);
  QPainterPath wire(from);
  wire.quadTo(control, to);
  p.drawPath(wire);
  const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
  // One bulb per five bulb sizes of chord, at least 2 intervals. Bulbs go only at i = 1 to n-1, so
  // none sits at either end. On the first Diwali string (chord 1921, bulb 8) n is 48, giving 47
  // bulbs.
  const int n = std::max(2, int(length / (bulb * 5)));
  for (int i = 1; i < n; ++i) {
    const QPointF at = onCurve(from, control, to, double(i) / n) + QPointF(0, bulb * 0.9);
    // Indexing by i makes the first bulb take colours[1], not colours[0].
    const QColor c = colours[i % colours.size()];
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // The halo, five bulbs wide, is added, then the mode returns to SourceOver so the ball itself
    // is opaque.
    glow(p, at, bulb * 5, alpha(c, 0.45));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ball(p, at, bulb * 0.6, lighter(c, 0.45));
  }
  p.restore();
}

void moon(QPainter& p, QPointF centre, double radius) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  // Halos 4 and 1.8 times the radius are added before the disc is painted over them in SourceOver.
  glow(p, centre, radius * 4.0, QColor(255, 236, 200, 70));
  glow(p, centre, radius * 1.8, QColor(255, 244, 220, 120));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QRadialGradient disc(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
  disc.setColorAt(0.0, QColor(255, 252, 240));
  disc.setColorAt(0.6, QColor(250, 236, 204));
  disc.setColorAt(1.0, QColor(214, 190, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(centre, radius, radius);
  const struct {
    double x, y, r;
  } craters[] = {{-0.3, -0.2, 0.18}, {0.25, 0.1, 0.24}, {-0.05, 0.42, 0.12}, {0.4, -0.38, 0.1}, {-0.48, 0.25, 0.09}};
  for (const auto& c : craters) {
    QRadialGradient g(centre + QPointF(c.x, c.y) * radius, c.r * radius);
    g.setColorAt(0.0, QColor(190, 166, 126, 90));
    g.setColorAt(1.0, QColor(190, 166, 126, 0));
    p.setBrush(g);
    p.drawEllipse(centre + QPointF(c.x, c.y) * radius, c.r * radius, c.r * radius);
  }
  p.restore();
}

void sieve(QPainter& p, QPointF centre, double radius) {
  p.save();
  // Mesh: the light behind shows through it.
  QPainterPath inner;
  // The mesh is clipped to a circle of 0.84 radius. Lines are spaced 5.5% of the radius across the
  // full ±radius square, about 37 lines each way, and the clip trims their ends.
  inner.addEllipse(centre, radius * 0.84, radius * 0.84);
  p.setClipPath(inner);
  p.setPen(QPen(QColor(230, 226, 220, 150), std::max(1.0, radius * 0.008)));
  const double step = radius * 0.055;
  for (double d = -radius; d <= radius; d += step) {
    p.drawLine(centre + QPointF(d, -radius), centre + QPointF(d, radius));
    p.drawLine(centre + QPointF(-radius, d), centre + QPointF(radius, d));
  }
  // Clipping is turned off before the rim, which lies outside the clip circle.
  p.setClipping(false);
  // Rim wrapped in red cloth with gold lace.
  p.setBrush(Qt::NoBrush);
  QRadialGradient rim(centre, radius);
  rim.setColorAt(0.78, QColor(140, 10, 28));
  rim.setColorAt(0.9, QColor(222, 40, 56));
  rim.setColorAt(1.0, QColor(120, 6, 22));
  // The cloth is a pen 0.18 radius wide centred on 0.92 radius, so it covers 0.83 to 1.01. The
  // gradient's stops from 0.78 outward shade it across that width.
  p.setPen(QPen(QBrush(rim), radius * 0.18));
  p.drawEllipse(centre, radius * 0.92, radius * 0.92);
  // Gold lines at 0.84 and 1.0 radius border the cloth inside and out.
  p.setPen(QPen(kGold, radius * 0.025));
  p.drawEllipse(centre, radius * 0.84, radius * 0.84);
  p.drawEllipse(centre, radius * 1.0, radius * 1.0);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 36; ++i) {
    // 36 beads every 10 degrees, alternating gold and off-white.
    ball(p, centre + polar(radius * 0.92, i * 10.0), radius * 0.03, i % 2 ? kGold : QColor(255, 250, 235));
  }
  for (int i = 0; i < 8; ++i) {
    // Eight green dots with vermilion centres every 45 degrees, turned 5 degrees from the beads'
    // start.
    const QPointF at = centre + polar(radius * 0.92, i * 45.0 + 5);
    p.setBrush(QColor(30, 140, 80));
    p.drawEllipse(at, radius * 0.05, radius * 0.05);
    ball(p, at, radius * 0.03, kVermilion);
  }
  p.restore();
}

void karwa(QPainter& p, QPointF base, double size) {
  p.save();
  // base is the pot's bottom centre. The pot is 0.9 size wide and one size tall, with the neck's
  // top at 0.84 of the height.
  shadow(p, base, size * 0.55, size * 0.1, 0.8);
  const double w = size * 0.9, h = size;
  QPainterPath pot;
  pot.moveTo(base + QPointF(-w * 0.22, 0));
  pot.cubicTo(base + QPointF(-w * 0.62, -h * 0.05), base + QPointF(-w * 0.62, -h * 0.62), base + QPointF(-w * 0.2, -h * 0.72));
  pot.lineTo(base + QPointF(-w * 0.16, -h * 0.84));
  pot.lineTo(base + QPointF(w * 0.16, -h * 0.84));
  pot.lineTo(base + QPointF(w * 0.2, -h * 0.72));
  pot.cubicTo(base + QPointF(w * 0.62, -h * 0.62), base + QPointF(w * 0.62, -h * 0.05), base + QPointF(w * 0.22, 0));
  pot.closeSubpath();
  QLinearGradient clay(base + QPointF(-w * 0.5, 0), base + QPointF(w * 0.5, 0));
  clay.setColorAt(0.0, QColor(120, 40, 14));
  clay.setColorAt(0.4, QColor(206, 92, 36));
  clay.setColorAt(1.0, QColor(96, 30, 10));
  // Spout.
  QPainterPath spout(base + QPointF(w * 0.42, -h * 0.42));
  // The spout is drawn before the pot, so the pot covers its inner end.
  spout.lineTo(base + QPointF(w * 0.78, -h * 0.66));
  spout.lineTo(base + QPointF(w * 0.8, -h * 0.6));
  spout.lineTo(base + QPointF(w * 0.44, -h * 0.3));
  p.setPen(Qt::NoPen);
  p.setBrush(clay);
  p.drawPath(spout);
  p.drawPath(pot);
  // Painted red band with gold dots.
  p.save();
  // The band is clipped to the pot's outline, so its rectangles, wider than the pot, show only on
  // it. The inner restore removes the clip before the outer one.
  p.setClipPath(pot);
  // The red band spans from 0.5 to 0.34 of the height above the base, with thin gold strips at its
  // top and bottom.
  p.fillRect(QRectF(base.x() - w, base.y() - h * 0.5, 2 * w, h * 0.16), QColor(190, 16, 36));
  p.fillRect(QRectF(base.x() - w, base.y() - h * 0.5, 2 * w, h * 0.02), kGold);
  p.fillRect(QRectF(base.x() - w, base.y() - h * 0.36, 2 * w, h * 0.02), kGold);
  // Nine gold dots along the band's middle, at 0.42 of the height.
  for (int i = -4; i <= 4; ++i) ball(p, base + QPointF(i * w * 0.1, -h * 0.42), size * 0.02, kGold);
  p.restore();
  p.restore();
}

void dandiyaPair(QPainter& p, QPointF centre, double length) {
  // The thickness is 4.5% of the length. Navratri's pair of 567 is about 25.5 thick.
  const double thick = length * 0.045;
  const QColor bands[] = {QColor(230, 30, 90), QColor(255, 200, 40), QColor(30, 150, 90), QColor(40, 90, 220),
                          QColor(255, 120, 20)};
  for (int s = 0; s < 2; ++s) {
    p.save();
    p.translate(centre);
    // The two sticks turn -32 and +32 degrees about the same centre, so they cross there.
    p.rotate(s == 0 ? -32 : 32);
    // The shadow is offset down and right in the stick's own turned frame.
    shadow(p, QPointF(length * 0.03, length * 0.05), length * 0.5, thick, 0.6);
    const QRectF stick(-length / 2, -thick / 2, length, thick);
    QLinearGradient body(0, -thick / 2, 0, thick / 2);
    body.setColorAt(0.0, QColor(255, 220, 150));
    body.setColorAt(0.5, QColor(200, 120, 40));
    body.setColorAt(1.0, QColor(100, 50, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(stick, thick / 2, thick / 2);
    // Wrapped ribbons and mirror work.
    const int n = 12;
    // Twelve bands cover the middle 84% of the stick. Each takes 55% of its slot, with a mirror
    // dot at 78% of the slot.
    for (int i = 0; i < n; ++i) {
      const double x = -length * 0.42 + i * length * 0.84 / n;
      QLinearGradient band(0, -thick / 2, 0, thick / 2);
      // The second stick starts the colour cycle one step later, so crossing bands differ.
      const QColor c = bands[(i + s) % 5];
      band.setColorAt(0.0, lighter(c, 0.4));
      band.setColorAt(0.5, c);
      band.setColorAt(1.0, c.darker(200));
      p.setBrush(band);
      p.drawRect(QRectF(x, -thick / 2, length * 0.84 / n * 0.55, thick));
      p.setBrush(QColor(255, 255, 255, 220));
      p.drawEllipse(QPointF(x + length * 0.84 / n * 0.78, 0), thick * 0.16, thick * 0.16);
    }
    // Tassels at both ends.
    for (int end = -1; end <= 1; end += 2) {
      // For each end, seven threads fan out, growing longer and turning from below the stick
      // toward above it. A gold bead is drawn last over the knot.
      const QPointF tip(end * length / 2, 0);
      for (int k = 0; k < 7; ++k) {
        p.setPen(QPen(k % 2 ? QColor(255, 40, 110) : QColor(255, 210, 40), thick * 0.14));
        p.drawLine(tip, tip + QPointF(end * thick * (0.6 + 0.25 * k), thick * (1.3 - 0.35 * k)));
      }
      p.setPen(Qt::NoPen);
      ball(p, tip, thick * 0.55, kGold);
    }
    p.restore();
  }
}

void victoryRays(QPainter& p, QPointF centre, double radius, const QColor& colour, int rays) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < rays; ++i) {
    const double a = i * 360.0 / rays;
    QPainterPath ray(centre);
    // Each wedge spans 0.45 of the spacing between rays. With 28 rays that is about 5.8 degrees
    // lit out of every 12.9.
    ray.lineTo(centre + polar(radius, a - 180.0 / rays * 0.45));
    ray.lineTo(centre + polar(radius, a + 180.0 / rays * 0.45));
    ray.closeSubpath();
    // Every wedge fades from alpha 0.35 at the centre to nothing at the radius, and they add up
    // only where they overlap the final glow.
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, alpha(colour, 0.35));
    g.setColorAt(1.0, alpha(colour, 0.0));
    p.setBrush(g);
    p.drawPath(ray);
  }
  glow(p, centre, radius * 0.8, alpha(colour, 0.6));
  p.restore();
}

void bowAndArrow(QPainter& p, QPointF centre, double size) {
  p.save();
  p.translate(centre);
  p.rotate(-30);
  // Shapes are mirrored in x first, then turned -30 degrees. The arrowhead, built on the left,
  // ends up pointing up and to the right on screen.
  p.scale(-1, 1);
  const double half = size * 0.5;
  // Recurve bow: a thick golden limb bent to the left, tips curling back.
  QPainterPath limb(QPointF(size * 0.05, -half));
  // The limb bows out to x = -0.3 size at its middle, and its tips stop at x = 0.05 size, where
  // the string runs.
  limb.cubicTo(QPointF(-size * 0.05, -half * 0.95), QPointF(-size * 0.3, -half * 0.6), QPointF(-size * 0.3, 0));
  limb.cubicTo(QPointF(-size * 0.3, half * 0.6), QPointF(-size * 0.05, half * 0.95), QPointF(size * 0.05, half));
  QLinearGradient gold(-size * 0.3, 0, size * 0.05, 0);
  gold.setColorAt(0.0, QColor(255, 236, 160));
  gold.setColorAt(0.5, kGold);
  gold.setColorAt(1.0, kDeepGold);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(80, 30, 0, 160), size * 0.05, Qt::SolidLine, Qt::RoundCap));
  // A dark copy, shifted slightly down and right and drawn first, shadows the gold limb.
  p.drawPath(limb.translated(size * 0.01, size * 0.015));
  p.setPen(QPen(QBrush(gold), size * 0.04, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(limb);
  // Grip wrapped in red.
  p.setPen(QPen(kVermilion, size * 0.055, Qt::SolidLine, Qt::FlatCap));
  // The grip is wrapped at the limb's outermost point, on the side away from the string.
  p.drawLine(QPointF(-size * 0.3, -size * 0.06), QPointF(-size * 0.3, size * 0.06));
  // String.
  p.setPen(QPen(QColor(255, 246, 220), size * 0.012));
  p.drawLine(QPointF(size * 0.05, -half), QPointF(size * 0.05, half));
  // Arrow across the bow, pointing away from the string.
  // Arrow nocked on the string, pointing away from it.
  p.setPen(QPen(QBrush(gold), size * 0.02, Qt::SolidLine, Qt::RoundCap));
  // The shaft runs from the string to 0.62 size beyond it, and the head's tip reaches 0.74.
  p.drawLine(QPointF(size * 0.05, 0), QPointF(-size * 0.62, 0));
  QPainterPath head(QPointF(-size * 0.74, 0));
  head.lineTo(QPointF(-size * 0.6, -size * 0.045));
  head.lineTo(QPointF(-size * 0.63, 0));
  head.lineTo(QPointF(-size * 0.6, size * 0.045));
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 250, 230));
  p.drawPath(head);
  for (int k = 0; k < 3; ++k) {
    // Three fletchings start just in front of the string and step back 0.035 size each.
    const double x = size * (-0.005 - 0.035 * k);
    p.setBrush(k % 2 ? QColor(255, 90, 40) : QColor(220, 24, 36));
    QPainterPath fletch(QPointF(x, 0));
    fletch.lineTo(QPointF(x + size * 0.05, -size * 0.05));
    fletch.lineTo(QPointF(x + size * 0.015, 0));
    fletch.lineTo(QPointF(x + size * 0.05, size * 0.05));
    fletch.closeSubpath();
    p.drawPath(fletch);
  }
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  // The tip's glow is added, and the restore that follows ends the additive mode.
  glow(p, QPointF(-size * 0.72, 0), size * 0.14, QColor(255, 230, 150, 200));
  p.restore();
}

void govardhanHill(QPainter& p, QPointF base, double width, Rng& rng) {
  // The hill is 0.55 of its width tall, peaking above the base's centre. A 702-wide hill is 386.1
  // tall.
  const double h = width * 0.55;
  QPainterPath hill(base + QPointF(-width / 2, 0));
  hill.cubicTo(base + QPointF(-width * 0.42, -h * 0.55), base + QPointF(-width * 0.22, -h * 1.02), base + QPointF(0, -h));
  hill.cubicTo(base + QPointF(width * 0.22, -h * 1.02), base + QPointF(width * 0.42, -h * 0.55), base + QPointF(width / 2, 0));
  hill.closeSubpath();
  QRadialGradient g(base + QPointF(-width * 0.12, -h * 0.8), width * 0.8);
  g.setColorAt(0.0, QColor(140, 200, 90));
  g.setColorAt(0.5, QColor(50, 130, 56));
  g.setColorAt(1.0, QColor(16, 60, 30));
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(hill);
  // The clip keeps the trees and flowers, scattered over the hill's bounding box, inside its
  // outline.
  p.setClipPath(hill);
  // Groves of trees and flowering shrubs, lit from the upper left; the foot of the hill in shade.
  for (int i = 0; i < 900; ++i) {
    // 900 tree blobs, each making random draws for position, size and leaf colour; those outside
    // the hill are clipped away.
    const QPointF at = base + QPointF(rng.uniform(-0.5, 0.5) * width, -rng.uniform(0.0, 1.0) * h);
    const double r = width * rng.uniform(0.005, 0.012);
    QRadialGradient tree(at - QPointF(r * 0.4, r * 0.4), r * 1.5);
    const QColor leaf = mix(QColor(34, 110, 46), QColor(90, 150, 56), rng.uniform());
    tree.setColorAt(0.0, lighter(leaf, 0.06));
    tree.setColorAt(1.0, leaf.darker(125));
    p.setBrush(tree);
    p.drawEllipse(at, r * 1.3, r);
  }
  // The shade is clear at half the height and reaches alpha 150 at the base. The fill covers the
  // full height, but the gradient above its start stays clear.
  QLinearGradient foot(0, base.y() - h * 0.5, 0, base.y());
  foot.setColorAt(0.0, QColor(0, 20, 0, 0));
  foot.setColorAt(1.0, QColor(0, 20, 0, 150));
  p.fillRect(QRectF(base.x() - width / 2, base.y() - h, width, h), foot);
  for (int i = 0; i < 40; ++i) {
    // Forty flowers between 5% and 85% of the height, alternating yellow and pink.
    const QPointF at = base + QPointF(rng.uniform(-0.4, 0.4) * width, -rng.uniform(0.05, 0.85) * h);
    ball(p, at, width * 0.006, i % 2 ? QColor(255, 210, 60) : QColor(255, 120, 160));
  }
  p.setClipping(false);
  p.restore();
}

void offerings(QPainter& p, QPointF centre, double size, Rng& rng) {
  // A banana leaf with bowls of sweets, rice and fruit.
  p.save();
  // The banana leaf is an ellipse 0.66 by 0.13 size, with a light midrib line across nearly its
  // whole length.
  shadow(p, centre + QPointF(0, size * 0.04), size * 0.7, size * 0.1, 0.7);
  p.setPen(Qt::NoPen);
  QLinearGradient leaf(centre + QPointF(0, -size * 0.12), centre + QPointF(0, size * 0.12));
  leaf.setColorAt(0.0, QColor(110, 190, 70));
  leaf.setColorAt(1.0, QColor(30, 110, 40));
  p.setBrush(leaf);
  p.drawEllipse(centre, size * 0.66, size * 0.13);
  p.setPen(QPen(QColor(180, 230, 140, 160), size * 0.008));
  p.drawLine(centre - QPointF(size * 0.62, 0), centre + QPointF(size * 0.62, 0));
  p.setPen(Qt::NoPen);
  const struct {
    double x;
    QColor heap;
    bool balls;
  } bowls[] = {{-0.38, QColor(255, 184, 40), true}, {0.0, QColor(250, 246, 232), false}, {0.38, QColor(240, 110, 40), true}};
  for (const auto& b : bowls) {
    const QPointF at = centre + QPointF(b.x * size, -size * 0.02);
    const double r = size * 0.16;
    QLinearGradient brass(at + QPointF(-r, 0), at + QPointF(r, 0));
    brass.setColorAt(0.0, kDeepGold);
    brass.setColorAt(0.4, QColor(255, 226, 130));
    brass.setColorAt(1.0, QColor(140, 86, 16));
    QPainterPath bowl(at + QPointF(-r, -r * 0.3));
    bowl.cubicTo(at + QPointF(-r, r * 0.5), at + QPointF(r, r * 0.5), at + QPointF(r, -r * 0.3));
    bowl.closeSubpath();
    p.setBrush(brass);
    p.drawPath(bowl);
    if (b.balls) {
      // Sweets stack in rows of 4, 3 and 2. Subtracting (3 - row)/2 centres each row: row 0 sits
      // at -1.5 to +1.5 steps of 0.46r.
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4 - row; ++i)
          ball(p, at + QPointF((i - (3 - row) / 2.0) * r * 0.46, -r * (0.38 + 0.36 * row)), r * 0.26, b.heap);
    } else {
      QRadialGradient heap(at + QPointF(-r * 0.2, -r * 0.8), r * 1.1);
      heap.setColorAt(0.0, QColor(255, 255, 255));
      heap.setColorAt(1.0, QColor(214, 206, 186));
      p.setBrush(heap);
      QPainterPath mound(at + QPointF(-r * 0.95, -r * 0.3));
      mound.cubicTo(at + QPointF(-r * 0.6, -r * 1.4), at + QPointF(r * 0.6, -r * 1.4), at + QPointF(r * 0.95, -r * 0.3));
      mound.closeSubpath();
      p.drawPath(mound);
      // Thirty grains scattered over the mound, then a red dot on its top.
      for (int k = 0; k < 30; ++k)
        p.fillRect(QRectF(at + QPointF(rng.uniform(-0.6, 0.6) * r, -rng.uniform(0.35, 0.95) * r), QSizeF(r * 0.05, r * 0.025)),
                   QColor(200, 190, 160));
      ball(p, at + QPointF(0, -r * 1.08), r * 0.14, QColor(230, 30, 40));
    }
    p.setBrush(QColor(255, 236, 170, 200));
    // The rim is drawn last, so it covers the join between the bowl and its heap.
    p.drawEllipse(at + QPointF(0, -r * 0.3), r, r * 0.12);
  }
  p.restore();
}

void tilakThali(QPainter& p, QPointF centre, double radius, Rng& rng) {
  p.save();
  const double squash = 0.5;
  shadow(p, centre + QPointF(0, radius * 0.08), radius * 1.1, radius * squash * 0.9, 0.9);
  // Brass plate with a chased rim.
  p.translate(centre);
  // The plate is drawn with y halved, so its circles become ellipses seen at an angle. The restore
  // ends the halving before the items that stand upright.
  p.scale(1.0, squash);
  QRadialGradient plate(QPointF(-radius * 0.3, -radius * 0.4), radius * 1.5);
  plate.setColorAt(0.0, QColor(255, 240, 180));
  plate.setColorAt(0.45, QColor(232, 170, 50));
  plate.setColorAt(1.0, QColor(140, 80, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 66, 8));
  p.drawEllipse(QPointF(0, radius * 0.1), radius, radius);
  p.setBrush(plate);
  p.drawEllipse(QPointF(0, 0), radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 236, 170), radius * 0.02));
  p.drawEllipse(QPointF(0, 0), radius * 0.86, radius * 0.86);
  p.setPen(Qt::NoPen);
  // 48 beads every 7.5 degrees at 0.93 radius, alternating red and cream.
  for (int i = 0; i < 48; ++i) {
    p.setBrush(i % 2 ? QColor(190, 30, 30) : QColor(255, 244, 200));
    p.drawEllipse(polar(radius * 0.93, i * 7.5), radius * 0.025, radius * 0.025);
  }
  // Marigold petals scattered on the plate.
  for (int i = 0; i < 40; ++i) {
    // Forty petals at random angles between 0.2 and 0.8 of the radius, each making two rng draws.
    const QPointF at = polar(radius * rng.uniform(0.2, 0.8), rng.uniform(0, 360));
    p.setBrush(i % 2 ? QColor(255, 150, 20) : QColor(255, 210, 40));
    p.drawEllipse(at, radius * 0.035, radius * 0.05);
  }
  p.restore();
  // Items stand upright on the plate: bowls of roli and rice, sweets, a diya.
  const auto onPlate = [&](double x, double y) { return centre + QPointF(x * radius, y * radius * squash); };
  // onPlate applies the plate's halving to a plate position: onPlate(0.45, -0.3) is centre +
  // (0.45r, -0.15r). smallBowl keeps its own save and restore; only bowls with grains draw from
  // rng.
  const auto smallBowl = [&](QPointF at, double r, const QColor& heap, bool grains) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient silver(at + QPointF(-r, 0), at + QPointF(r, 0));
    silver.setColorAt(0.0, QColor(150, 150, 160));
    silver.setColorAt(0.4, QColor(250, 250, 255));
    silver.setColorAt(1.0, QColor(110, 110, 120));
    QPainterPath bowl(at + QPointF(-r, -r * 0.35));
    bowl.cubicTo(at + QPointF(-r * 0.9, r * 0.45), at + QPointF(r * 0.9, r * 0.45), at + QPointF(r, -r * 0.35));
    bowl.closeSubpath();
    p.setBrush(silver);
    p.drawPath(bowl);
    p.setBrush(heap);
    p.drawEllipse(at + QPointF(0, -r * 0.35), r * 0.92, r * 0.3);
    if (grains)
      for (int k = 0; k < 24; ++k)
        p.fillRect(QRectF(at + QPointF(rng.uniform(-0.7, 0.7) * r, -r * 0.35 + rng.uniform(-0.2, 0.2) * r), QSizeF(r * 0.08, r * 0.04)),
                   QColor(255, 255, 250));
    p.restore();
  };
  smallBowl(onPlate(-0.45, -0.35), radius * 0.2, QColor(200, 16, 30), false);
  smallBowl(onPlate(0.0, -0.5), radius * 0.18, QColor(236, 230, 212), true);
  smallBowl(onPlate(0.45, -0.3), radius * 0.2, QColor(240, 140, 20), false);
  // Three sweets sit in a front row at x -0.5, -0.4, -0.3 and y 0.35; the last two shift to x
  // -0.45 and -0.35 at y 0.17.
  for (int i = 0; i < 5; ++i)
    ball(p, onPlate(-0.5 + i * 0.1 + (i > 2 ? -0.25 : 0), 0.35 + (i > 2 ? -0.18 : 0)), radius * 0.08, QColor(255, 170, 30));
  marigold(p, onPlate(0.55, 0.3), radius * 0.1, QColor(255, 140, 10));
  marigold(p, onPlate(0.38, 0.45), radius * 0.08, QColor(255, 196, 20));
  // The diya comes last, near the front middle of the plate.
  diya(p, onPlate(0.02, 0.3), radius * 0.42);
}

void petals(QPainter& p, Rng& rng, QRectF area, int count, double size, const QList<QColor>& colours) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    p.save();
    // Each petal takes a random position inside the area, an angle, a size of 0.6 to 1.2 times the
    // given size, and a colour index from below(colours.size()).
    p.translate(rng.uniform(area.left(), area.right()), rng.uniform(area.top(), area.bottom()));
    p.rotate(rng.uniform(0, 360));
    const double s = size * rng.uniform(0.6, 1.2);
    const QColor c = colours[rng.below(int(colours.size()))];
    QLinearGradient g(0, -s * 0.3, 0, s * 0.3);
    g.setColorAt(0.0, lighter(c, 0.3));
    g.setColorAt(1.0, c.darker(140));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), s, s * 0.42);
    p.restore();
  }
  p.restore();
}

void stars(QPainter& p, Rng& rng, QRectF area, int count, double size) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const QPointF at(rng.uniform(area.left(), area.right()), rng.uniform(area.top(), area.bottom()));
    // Each star is a dot a quarter of its random size wide, with a random alpha from 60 to 220.
    const double s = size * rng.uniform(0.3, 1.0);
    p.setBrush(QColor(255, 255, 255, int(rng.uniform(60, 220))));
    p.drawEllipse(at, s * 0.25, s * 0.25);
    // Every ninth star from the first gets a sparkle four times its size: 14 of 120 stars.
    if (i % 9 == 0) sparkle(p, at, s * 4, QColor(255, 250, 230, 200));
  }
  p.restore();
}

}  // namespace vantrel::art
