/*
 * Paints six festival scenes, each a function of the painter, a Frame and a random generator.
 * festival looks the scene up by key and throws std::invalid_argument for an unknown key. It then
 * builds a Frame from the size and framing, seeds an Rng, and calls the scene on a fresh canvas.
 * Each scene paints a vertical sky gradient first and finish's bokeh and vignette last. In between
 * it adds additive light layers through add and motifs placed at the Frame's hero and companion
 * points. All of a scene's random choices come from that one Rng, in the order of its calls.
 */
#include "tools/asset_generator/motifs.h"
#include "tools/asset_generator/pictures.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

namespace vantrel::art {

namespace {

// Geometry of one picture, built once in festival and passed by const reference to the scene.
// portrait is true only when the height exceeds the width, so a square frame counts as landscape.
// preview is true only for FestivalFraming::Preview.
struct Frame {
  double w, h;
  double u;  // one unit = 1/1080 of the shorter side
  bool portrait;
  bool preview;

  // Where the festival's main motif stands and how large it is. Backdrops keep it to the right (or
  // low in a portrait frame), clear of the panels in the middle; previews put it in the centre.
  QPointF hero() const {
    if (preview) return {w * 0.5, h * 0.56};
    return portrait ? QPointF(w * 0.5, h * 0.8) : QPointF(w * 0.84, h * 0.6);
  }
  // On the 1920x1080 backdrop the hero stands at (1612.8, 648) with size 540. On the 1080x1920
  // reel it stands at (540, 1536) with size 669.6, the width rule taking over in portrait.
  double heroSize() const { return preview ? h * 0.7 : (portrait ? w * 0.62 : h * 0.5); }
  // A second, smaller group on the other side.
  QPointF companion() const {
    if (preview) return {w * 0.14, h * 0.78};
    // In a portrait frame the companion moves to the upper left, far from the hero at 80% of the
    // height. Some scenes skip it in previews, but navratri still places marigolds there.
    return portrait ? QPointF(w * 0.2, h * 0.16) : QPointF(w * 0.14, h * 0.7);
  }
  QRectF all() const { return {0, 0, w, h}; }
};

// Stops are position and colour, from 0 at the top edge to 1 at f.h. The fill covers the whole
// frame, so this must come before anything else a scene draws.
void sky(QPainter& p, const Frame& f, std::initializer_list<std::pair<double, QColor>> stops) {
  QLinearGradient g(0, 0, 0, f.h);
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(f.all(), g);
}

// Runs draw in CompositionMode_Plus between save and restore. What draw paints is added to the
// pixels beneath, and the painter's earlier mode, pen and brush come back afterwards.
void add(QPainter& p, const std::function<void()>& draw) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  draw();
  p.restore();
}

// Festoons of marigolds scalloped across the top edge.
void toran(QPainter& p, const Frame& f, Rng& rng, int scallops) {
  // One flower is 26 units. The chain starts and ends one flower beyond each edge and sits a fifth
  // of a flower above the top, so its ends are cut off by the frame.
  const double flower = 26 * f.u;
  const double y = -flower * 0.2;
  // With 5 scallops on a 1920-wide frame, the step is (1920 + 52) / 5 = 394.4, and each garland
  // sags by 55.2.
  const double step = (f.w + 2 * flower) / scallops;
  for (int i = 0; i < scallops; ++i) {
    const QPointF from(-flower + i * step, y), to(-flower + (i + 1) * step, y);
    garland(p, from, to, step * 0.14, flower, rng, 0);
  }
  // Using <= gives one hanging strand at every joint, scallops + 1 in all, including the two off
  // the edges. Each strand draws k = 3 first, the lowest flower, so the higher flowers overlap the
  // lower ones.
  for (int i = 0; i <= scallops; ++i) {
    const QPointF knot(-flower + i * step, y + flower * 0.6);
    for (int k = 3; k >= 1; --k) marigold(p, knot + QPointF(0, k * flower * 1.25), flower * 0.75, k % 2 ? QColor(255, 196, 26) : QColor(255, 128, 12));
  }
}

void finish(QPainter& p, const Frame& f, Rng& rng, const QList<QColor>& bokehColours) {
  // The bokeh count drops from 40 to 26 in previews. Sizes run from 8 to 40 units.
  add(p, [&] { bokeh(p, rng, f.all(), f.preview ? 26 : 40, 8 * f.u, 40 * f.u, bokehColours, 0.18); });
  // The vignette comes after the bokeh, so it lies over the bokeh too.
  vignette(p, QSizeF(f.w, f.h), 0.55);
}

void navratri(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(38, 4, 44)}, {0.5, QColor(126, 14, 84)}, {1.0, QColor(222, 84, 24)}});
  const QPointF hero = f.hero();
  const double size = f.heroSize();
  add(p, [&] {
    glow(p, hero, size * 1.3, QColor(255, 120, 60, 110));
    mandala(p, hero, size * 0.95, QColor(255, 200, 110, 90));
    // The companion mandala is left out of previews, where the hero fills the centre.
    if (!f.preview) mandala(p, f.companion(), size * 0.6, QColor(255, 160, 200, 60));
  });
  // Garba lights: strings of small lamps behind the sticks.
  stringLights(p, QPointF(0, f.h * 0.2), QPointF(f.w, f.h * 0.16), f.h * 0.05, 7 * f.u,
               {QColor(255, 200, 60), QColor(255, 80, 140), QColor(80, 220, 255)});
  // The garlands are painted after the string lights and before the sticks, so they hang in front
  // of the lights and behind the dandiya pair. Portrait frames use 3 scallops, wider ones 5.
  toran(p, f, rng, f.portrait ? 3 : 5);
  dandiyaPair(p, hero, size * 1.05);
  const QColor orange(255, 128, 12), yellow(255, 196, 26);
  // Seven marigolds sit half a hero size below the hero in a shallow arch. i = 3 is in the middle
  // at offset 0, and the outer ones rise by 0.06 of the size, spanning ±0.33 of the size across.
  const QPointF cluster = hero + QPointF(0, size * 0.5);
  for (int i = 0; i < 7; ++i)
    marigold(p, cluster + QPointF((i - 3) * size * 0.11, std::abs(i - 3) * -size * 0.02), size * 0.07,
             i % 2 ? yellow : orange);
  const QPointF side = f.companion();
  for (int i = 0; i < 5; ++i)
    marigold(p, side + QPointF((i - 2) * size * 0.1, (i % 2) * size * 0.06), size * 0.065, i % 2 ? orange : yellow);
  // Petals fill only the bottom quarter of the frame: 60 of them, or 30 in previews.
  petals(p, rng, QRectF(0, f.h * 0.75, f.w, f.h * 0.25), f.preview ? 30 : 60, 10 * f.u,
         {orange, yellow, QColor(230, 40, 90)});
  finish(p, f, rng, {QColor(255, 180, 80), QColor(255, 90, 160), QColor(255, 230, 160)});
}

// Builds one closed silhouette from the bottom-left corner, adding buildings from left to right
// until x reaches the frame width. Each building takes a width of 60–140 units, a height of 30–90
// units and one of three kinds from rng. The last building may run past the right edge before the
// path drops to the bottom-right corner.
void skyline(QPainter& p, const Frame& f, double baseline, const QColor& colour, Rng& rng) {
  QPainterPath city(QPointF(0, f.h));
  city.lineTo(0, baseline);
  double x = 0;
  while (x < f.w) {
    const double width = rng.uniform(60, 140) * f.u;
    const double height = rng.uniform(30, 90) * f.u;
    const int kind = rng.below(3);
    if (kind == 0) {  // dome
      city.lineTo(x, baseline - height);
      city.cubicTo(x, baseline - height - width * 0.6, x + width, baseline - height - width * 0.6, x + width,
                   baseline - height);
    } else if (kind == 1) {  // tower with a spire
      city.lineTo(x + width * 0.2, baseline - height * 1.4);
      city.lineTo(x + width * 0.5, baseline - height * 1.9);
      city.lineTo(x + width * 0.8, baseline - height * 1.4);
    } else {  // battlements
      city.lineTo(x, baseline - height);
      for (int k = 0; k < 4; ++k) {
        // Four merlons, each 10 units tall, take the first half of every quarter of the width.
        city.lineTo(x + width * k / 4, baseline - height - 10 * f.u);
        city.lineTo(x + width * (k + 0.5) / 4, baseline - height - 10 * f.u);
        city.lineTo(x + width * (k + 0.5) / 4, baseline - height);
        city.lineTo(x + width * (k + 1) / 4, baseline - height);
      }
    }
    city.lineTo(x + width, baseline);
    x += width;
  }
  city.lineTo(f.w, f.h);
  city.closeSubpath();
  p.fillPath(city, colour);
}

void dussehra(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(34, 6, 4)}, {0.45, QColor(140, 34, 10)}, {0.82, QColor(244, 150, 36)}, {1.0, QColor(255, 206, 96)}});
  const QPointF hero = f.hero();
  const double size = f.heroSize();
  // The rays come before the glows and the skyline, so the city's silhouette covers their lower
  // ends.
  victoryRays(p, hero, size * 1.6, QColor(255, 200, 80), 28);
  add(p, [&] {
    glow(p, hero, size * 0.9, QColor(255, 230, 150, 200));
    glow(p, QPointF(f.w * 0.5, f.h * 0.9), f.w * 0.8, QColor(255, 150, 40, 90), 0.3);
  });
  // The skyline's base is at 93% of the height in portrait frames and 90% otherwise.
  skyline(p, f, f.h * (f.portrait ? 0.93 : 0.9), QColor(46, 10, 6, 230), rng);
  bowAndArrow(p, hero, size);
  // Embers rising from the bonfire of victory.
  add(p, [&] {
    // 110 embers, or 60 in previews, scattered over the lower 70% of the frame, each with its own
    // random size and green channel.
    for (int i = 0; i < (f.preview ? 60 : 110); ++i) {
      const QPointF at(rng.uniform(0, f.w), rng.uniform(f.h * 0.3, f.h));
      glow(p, at, rng.uniform(3, 9) * f.u, QColor(255, int(rng.uniform(120, 220)), 40, 220));
    }
    lensFlare(p, hero + QPointF(-size * 0.2, -size * 0.05), QSizeF(f.w, f.h), f.u * 0.8, QColor(255, 210, 120));
  });
  // Only backdrops get the garlands: 3 scallops in portrait, 6 otherwise.
  if (!f.preview) toran(p, f, rng, f.portrait ? 3 : 6);
  finish(p, f, rng, {QColor(255, 200, 90), QColor(255, 140, 40)});
}

void diwali(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(4, 6, 28)}, {0.6, QColor(26, 12, 64)}, {1.0, QColor(86, 26, 36)}});
  // Stars fill only the upper half of the sky.
  add(p, [&] { stars(p, rng, QRectF(0, 0, f.w, f.h * 0.5), 120, 6 * f.u); });
  const struct {
    double x, y, r;
    QColor c;
  } bursts[] = {{0.18, 0.22, 170, QColor(255, 200, 80)}, {0.5, 0.14, 120, QColor(255, 90, 170)},
                {0.78, 0.26, 200, QColor(120, 220, 255)}, {0.35, 0.38, 90, QColor(160, 255, 140)}};
  // Burst positions are fractions of the frame, and radii are in units. In portrait the height
  // fraction is cut to 0.8 so the bursts stay high. On 1920x1080 the first burst is centred at
  // (345.6, 237.6) with radius 170.
  for (const auto& b : bursts) firework(p, QPointF(f.w * b.x, f.h * b.y * (f.portrait ? 0.8 : 1.0)), b.r * f.u, b.c, rng);
  const QList<QColor> bulbs = {QColor(255, 214, 110), QColor(255, 160, 60), QColor(255, 240, 200)};
  // The two strings slope opposite ways, from 4% to 10% and from 14% to 6% of the height, so they
  // cross.
  stringLights(p, QPointF(0, f.h * 0.04), QPointF(f.w, f.h * 0.1), f.h * 0.06, 8 * f.u, bulbs);
  stringLights(p, QPointF(0, f.h * 0.14), QPointF(f.w, f.h * 0.06), f.h * 0.05, 7 * f.u, bulbs);
  // A floor of polished stone with a rangoli, and rows of lamps.
  const double floorY = f.h * (f.portrait ? 0.86 : 0.8);
  // The floor starts at 86% of the height in portrait frames and 80% otherwise, and fills down to
  // the bottom edge.
  QLinearGradient floor(0, floorY, 0, f.h);
  floor.setColorAt(0.0, QColor(60, 20, 30));
  floor.setColorAt(1.0, QColor(20, 6, 12));
  p.fillRect(QRectF(0, floorY, f.w, f.h - floorY), floor);
  const QPointF hero = f.hero();
  const double size = f.heroSize();
  p.save();
  // Moves the origin to the middle of the floor band under the hero, then flattens y to 0.28. The
  // mandalas then become ellipses lying on the floor. The restore undoes both before the lamps, so
  // the lamps are not squashed.
  p.translate(hero.x(), floorY + (f.h - floorY) * 0.5);
  p.scale(1.0, 0.28);
  add(p, [&] {
    mandala(p, QPointF(0, 0), size * 0.9, QColor(255, 90, 150, 160));
    mandala(p, QPointF(0, 0), size * 0.6, QColor(255, 210, 80, 170));
  });
  p.restore();
  // The lamp unit is 0.4 of the hero size. The middle lamp is 1.25 units and sits highest; the two
  // side lamps stand 1.1 units to either side and slightly lower.
  const double lamp = size * 0.4;
  diya(p, QPointF(hero.x(), floorY + lamp * 0.1), lamp * 1.25);
  diya(p, QPointF(hero.x() - lamp * 1.1, floorY + lamp * 0.25), lamp);
  diya(p, QPointF(hero.x() + lamp * 1.1, floorY + lamp * 0.25), lamp);
  // Companion lamps are left out of previews.
  if (!f.preview) {
    const QPointF side = f.companion();
    diya(p, QPointF(side.x(), floorY + lamp * 0.2), lamp * 0.9);
    diya(p, QPointF(side.x() + lamp, floorY + lamp * 0.35), lamp * 0.75);
  }
  finish(p, f, rng, {QColor(255, 200, 90), QColor(255, 150, 60), QColor(255, 240, 200)});
}

void karwaChauth(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(6, 8, 34)}, {0.55, QColor(34, 18, 74)}, {1.0, QColor(110, 20, 56)}});
  add(p, [&] { stars(p, rng, QRectF(0, 0, f.w, f.h * 0.7), 160, 6 * f.u); });
  const double size = f.heroSize();
  // The moon floats a quarter of the hero size above the hero. In portrait it moves to 50% of the
  // width and 30% of the height instead.
  QPointF moonAt = f.hero() - QPointF(0, size * 0.25);
  if (f.portrait) moonAt = QPointF(f.w * 0.5, f.h * 0.3);
  moon(p, moonAt, size * 0.2);
  // The sieve is drawn after the moon and is twice its radius, offset a little right and down, so
  // its mesh lies over the moon.
  sieve(p, moonAt + QPointF(size * 0.08, size * 0.1), size * 0.42);
  // The karwa and its lamp on a decorated cloth.
  const QPointF ground = f.portrait ? QPointF(f.w * 0.5, f.h * 0.9)
                                    : (f.preview ? QPointF(f.w * 0.2, f.h * 0.92) : QPointF(f.w * 0.14, f.h * 0.9));
  // The karwa stands at the ground point, with one lamp to its right. The second lamp goes to its
  // left only outside previews.
  karwa(p, ground, size * 0.42);
  diya(p, ground + QPointF(size * 0.42, size * 0.02), size * 0.24);
  if (!f.preview) diya(p, ground - QPointF(size * 0.38, -size * 0.02), size * 0.2);
  // Petals fill the bottom 22% of the frame.
  petals(p, rng, QRectF(0, f.h * 0.78, f.w, f.h * 0.22), f.preview ? 30 : 60, 10 * f.u,
         {QColor(220, 20, 60), QColor(255, 80, 110), QColor(255, 190, 60)});
  finish(p, f, rng, {QColor(255, 120, 160), QColor(255, 220, 170), QColor(180, 150, 255)});
}

void govardhan(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(8, 44, 40)}, {0.5, QColor(46, 120, 86)}, {0.85, QColor(240, 196, 104)}, {1.0, QColor(255, 226, 150)}});
  const QPointF hero = f.hero();
  const double size = f.heroSize();
  add(p, [&] {
    glow(p, hero - QPointF(0, size * 0.35), size * 1.2, QColor(255, 220, 130, 150));
    // Six soft glows in the band from 8% to 35% of the height, each with a random position and
    // radius.
    for (int i = 0; i < 6; ++i)
      glow(p, QPointF(rng.uniform(0, f.w), rng.uniform(0.08, 0.35) * f.h), rng.uniform(160, 320) * f.u,
           QColor(255, 255, 255, 40), 0.25);
  });
  // The rays share the centre of the first glow, 0.35 of the hero size above the hero.
  victoryRays(p, hero - QPointF(0, size * 0.35), size * 1.3, QColor(255, 230, 150), 24);
  const double width = size * 1.3;
  // The hill's base is 0.28 of the hero size below the hero, and it is 1.3 hero sizes wide.
  govardhanHill(p, hero + QPointF(0, size * 0.28), width, rng);
  // Meadow in front of the hill.
  QLinearGradient meadow(0, hero.y() + size * 0.28, 0, f.h);
  meadow.setColorAt(0.0, QColor(40, 110, 50));
  meadow.setColorAt(1.0, QColor(14, 50, 24));
  // The meadow line is kept at or above 96% of the height, so the meadow never shrinks to nothing
  // when the hero is low. On 1920x1080 it is 648 + 151.2 = 799.2, below that limit.
  const double groundY = std::min(f.h * 0.96, hero.y() + size * 0.28);
  // Both ends start 10 units below the ground line, and the control point lies 20 units above it.
  // The meadow's edge therefore bulges upward in the middle.
  QPainterPath field(QPointF(0, groundY + 10 * f.u));
  field.quadTo(QPointF(f.w * 0.5, groundY - 20 * f.u), QPointF(f.w, groundY + 10 * f.u));
  field.lineTo(f.w, f.h);
  field.lineTo(0, f.h);
  field.closeSubpath();
  p.fillPath(field, meadow);
  // The offerings and the two lamps are kept at or above 95% and 97% of the height, so they stay
  // inside the frame.
  offerings(p, QPointF(hero.x(), std::min(f.h * 0.95, groundY + size * 0.18)), size * 0.75, rng);
  diya(p, QPointF(hero.x() - size * 0.62, std::min(f.h * 0.97, groundY + size * 0.2)), size * 0.18);
  diya(p, QPointF(hero.x() + size * 0.58, std::min(f.h * 0.97, groundY + size * 0.2)), size * 0.18);
  if (!f.preview) toran(p, f, rng, f.portrait ? 3 : 5);
  finish(p, f, rng, {QColor(255, 230, 150), QColor(200, 255, 170)});
}

void bhaiDooj(QPainter& p, const Frame& f, Rng& rng) {
  sky(p, f, {{0.0, QColor(46, 10, 74)}, {0.5, QColor(146, 36, 104)}, {1.0, QColor(238, 126, 34)}});
  const QPointF hero = f.hero();
  const double size = f.heroSize();
  add(p, [&] {
    glow(p, hero, size * 1.2, QColor(255, 170, 80, 120));
    mandala(p, hero - QPointF(0, size * 0.1), size * 0.95, QColor(255, 210, 140, 80));
  });
  toran(p, f, rng, f.portrait ? 3 : 5);
  // The thali sits slightly below the hero, with a radius of 0.55 of the hero size.
  tilakThali(p, hero + QPointF(0, size * 0.08), size * 0.55, rng);
  if (!f.preview) {
    const QPointF side = f.companion();
    diya(p, side + QPointF(0, size * 0.2), size * 0.28);
    // Four marigolds centred on the companion's x, at offsets from -0.15 to +0.15 of the hero
    // size, alternating colours.
    for (int i = 0; i < 4; ++i)
      marigold(p, side + QPointF((i - 1.5) * size * 0.1, size * 0.32), size * 0.06,
               i % 2 ? QColor(255, 196, 26) : QColor(255, 128, 12));
  }
  petals(p, rng, QRectF(0, f.h * 0.7, f.w, f.h * 0.3), f.preview ? 30 : 60, 10 * f.u,
         {QColor(255, 140, 10), QColor(255, 200, 30), QColor(220, 30, 60)});
  add(p, [&] {
    // Fourteen sparkles between 10% and 60% of the height, sized 20–50 units.
    for (int i = 0; i < 14; ++i)
      sparkle(p, QPointF(rng.uniform(0, f.w), rng.uniform(0.1, 0.6) * f.h), rng.uniform(20, 50) * f.u,
              QColor(255, 230, 170, 200));
  });
  finish(p, f, rng, {QColor(255, 200, 120), QColor(255, 120, 180)});
}

}  // namespace

QImage festival(const QString& name, QSize size, FestivalFraming framing, std::uint64_t seed) {
  // The static map is built on the first call, and the language guards that first build, so the
  // generator's worker threads can call festival at once. The keys "karwa" and "bhai" are shorter
  // than their scene functions' names.
  static const std::map<QString, void (*)(QPainter&, const Frame&, Rng&)> scenes = {
      {"navratri", navratri}, {"dussehra", dussehra},   {"diwali", diwali},
      {"karwa", karwaChauth}, {"govardhan", govardhan}, {"bhai", bhaiDooj},
  };
  const auto scene = scenes.find(name);
  if (scene == scenes.end()) throw std::invalid_argument("unknown festival " + name.toStdString());
  // u is the shorter side over 1080: 1.0 for 1920x1080 and 1080x1920, and 0.667 for 1280x720,
  // where a 26-unit flower is about 17 pixels.
  const Frame f{double(size.width()), double(size.height()), std::min(size.width(), size.height()) / 1080.0,
                size.height() > size.width(), framing == FestivalFraming::Preview};
  Rng rng(seed);
  QImage image = canvas(size, Qt::black);
  QPainter p(&image);
  // Antialiasing is set once here for every scene. The scenes do not set it themselves, except
  // inside diya.
  p.setRenderHint(QPainter::Antialiasing);
  scene->second(p, f, rng);
  return image;
}

}  // namespace vantrel::art
