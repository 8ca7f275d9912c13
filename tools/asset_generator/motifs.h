#pragma once

#include "tools/asset_generator/paint_kit.h"

// Festive objects shared by the festival scenes and the preview pictures. Each draws centred on a point
// at a given size, so one drawing serves every frame shape.
namespace vantrel::art {

void marigold(QPainter& p, QPointF centre, double radius, const QColor& colour);
// A festoon of marigolds sagging between two points, with strands hanging from it.
void garland(QPainter& p, QPointF from, QPointF to, double sag, double flower, Rng& rng, int strands = 0);
void diya(QPainter& p, QPointF base, double size);
void flame(QPainter& p, QPointF base, double height);
void mandala(QPainter& p, QPointF centre, double radius, const QColor& colour);
void firework(QPainter& p, QPointF centre, double radius, const QColor& colour, Rng& rng);
void stringLights(QPainter& p, QPointF from, QPointF to, double sag, double bulb, const QList<QColor>& colours);
void moon(QPainter& p, QPointF centre, double radius);
void sieve(QPainter& p, QPointF centre, double radius);
void karwa(QPainter& p, QPointF base, double size);
void dandiyaPair(QPainter& p, QPointF centre, double length);
void bowAndArrow(QPainter& p, QPointF centre, double size);
void victoryRays(QPainter& p, QPointF centre, double radius, const QColor& colour, int rays);
void govardhanHill(QPainter& p, QPointF base, double width, Rng& rng);
void offerings(QPainter& p, QPointF centre, double size, Rng& rng);
void tilakThali(QPainter& p, QPointF centre, double radius, Rng& rng);
void petals(QPainter& p, Rng& rng, QRectF area, int count, double size, const QList<QColor>& colours);
void stars(QPainter& p, Rng& rng, QRectF area, int count, double size);

}  // namespace vantrel::art
