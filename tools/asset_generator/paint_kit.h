#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <cstdint>

// Small painting vocabulary shared by every picture the generator draws: light, glow and lens effects
// built from gradients so a full-HD frame is painted in a few milliseconds without per-pixel loops.
namespace vantrel::art {

// Seeded generator (splitmix64): the same seed gives the same picture on every run and machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform(double lo = 0.0, double hi = 1.0);
  int below(int n);

 private:
  std::uint64_t state_;
};

QColor mix(const QColor& a, const QColor& b, double t);
QColor alpha(const QColor& c, double a);
QColor lighter(const QColor& c, double towardsWhite);

QImage canvas(QSize size, const QColor& fill = Qt::transparent);

// A soft round light; `squash` < 1 flattens it vertically (anamorphic streaks, floor pools).
void glow(QPainter& p, QPointF centre, double radius, const QColor& colour, double squash = 1.0);

// A cone of light from `apex`, pointing at `angle` degrees (0 = right, 90 = down), with soft edges.
void beam(QPainter& p, QPointF apex, double angle, double spread, double length, const QColor& colour);

// Out-of-focus discs scattered over `area`.
void bokeh(QPainter& p, Rng& rng, QRectF area, int count, double rMin, double rMax, const QList<QColor>& colours,
           double strength);

// Camera flare: hot core, horizontal streak and ghosts along the line through the frame centre.
void lensFlare(QPainter& p, QPointF source, QSizeF frame, double scale, const QColor& tint);

// Four-pointed twinkle.
void sparkle(QPainter& p, QPointF centre, double size, const QColor& colour);

void vignette(QPainter& p, QSizeF frame, double strength);

// Draws `layer` upside down below `mirrorY`, fading out over `depth` pixels (glossy floors).
void reflect(QPainter& p, const QImage& layer, double mirrorY, double depth, double opacity);

// The brand's round "VT" mark, as the program paints it when a part has no logo of its own.
void brandMark(QPainter& p, QPointF centre, double side);

}  // namespace vantrel::art
