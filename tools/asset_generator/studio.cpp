/*
 * Paints the broadcast-studio backdrop for one named palette in a fixed 1920 × 1080 frame and
 * scales it to the requested size only at the end. studio() looks up the palette, throws on an
 * unknown name, then calls the scene painters back to front, each drawing straight onto the same
 * image. One Rng seeded once feeds sidePanels, videoWall and bokeh in that order, so reordering
 * them or adding draws changes the whole picture for a given seed. floorAndStage must run after
 * every upper layer is finished, because it copies the image above the horizon for the floor
 * reflection.
 */
#include "tools/asset_generator/paint_kit.h"
#include "tools/asset_generator/pictures.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <map>
#include <stdexcept>

namespace vantrel::art {

namespace {

// Which centrepiece videoWall draws in the middle of the wall.
enum class Emblem { Globe, Radar, Dial };

// One studio's colours from darkest (deep) to brightest (light), its emblem, and which side the
// lens flare sits on.
struct Palette {
  QColor deep, base, mid, accent, light;
  Emblem emblem;
  bool flareRight;
};

// Built once on first use and shared by every call; keys are the names studio() accepts, and any
// other name makes it throw.
const std::map<QString, Palette>& palettes() {
  static const std::map<QString, Palette> table = {
      {"red", {QColor(22, 2, 6), QColor(96, 6, 18), QColor(168, 16, 32), QColor(255, 52, 64), QColor(255, 214, 210), Emblem::Globe, false}},
      {"black", {QColor(3, 4, 7), QColor(16, 19, 27), QColor(40, 46, 60), QColor(120, 150, 200), QColor(225, 235, 255), Emblem::Radar, true}},
      {"orange", {QColor(26, 9, 0), QColor(120, 46, 0), QColor(196, 90, 6), QColor(255, 150, 40), QColor(255, 228, 190), Emblem::Dial, false}},
      {"maroon", {QColor(18, 2, 9), QColor(70, 8, 28), QColor(120, 18, 48), QColor(214, 60, 96), QColor(255, 214, 170), Emblem::Globe, true}},
      {"blue", {QColor(1, 6, 22), QColor(6, 34, 104), QColor(14, 72, 176), QColor(60, 150, 255), QColor(206, 232, 255), Emblem::Radar, false}},
      {"teal", {QColor(0, 16, 18), QColor(0, 70, 74), QColor(0, 122, 122), QColor(40, 228, 212), QColor(210, 255, 250), Emblem::Dial, true}},
      {"purple", {QColor(10, 2, 22), QColor(52, 14, 104), QColor(96, 36, 168), QColor(186, 100, 255), QColor(236, 214, 255), Emblem::Globe, false}},
      {"green", {QColor(0, 16, 8), QColor(4, 70, 38), QColor(10, 124, 64), QColor(50, 232, 126), QColor(214, 255, 226), Emblem::Radar, true}},
      {"gold", {QColor(28, 18, 4), QColor(100, 68, 16), QColor(172, 126, 40), QColor(255, 206, 100), QColor(255, 242, 206), Emblem::Dial, false}},
      {"silver", {QColor(26, 30, 36), QColor(78, 86, 98), QColor(140, 150, 164), QColor(214, 226, 240), QColor(255, 255, 255), Emblem::Globe, true}},
  };
  return table;
}

// Every coordinate in this file is in this frame; kHorizon is the row where back wall meets floor.
constexpr double W = 1920, H = 1080, kHorizon = 700;

void backWall(QPainter& p, const Palette& c) {
  QLinearGradient sky(0, 0, 0, H);
  sky.setColorAt(0.0, c.deep);
  sky.setColorAt(0.35, c.base);
  // Two stops 0.001 apart make a hard step at the horizon row (700/1080 ≈ 0.648) instead of a
  // blend between wall and floor.
  sky.setColorAt(kHorizon / H, mix(c.mid, c.base, 0.35));
  sky.setColorAt(kHorizon / H + 0.001, mix(c.base, c.deep, 0.3));
  sky.setColorAt(1.0, c.deep);
  p.fillRect(QRectF(0, 0, W, H), sky);

  // Cyclorama glow behind the video wall.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(W / 2, 400), 1000, alpha(c.accent, 0.35), 0.55);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);

  // Architectural wall fins: alternating shades with lit edges.
  for (int i = 0; i < 16; ++i) {
    // Sixteen fins 120 px wide span exactly the 1920 px width; i % 3 cycles three shades, and a
    // 1.5 px light line marks each fin's left edge.
    const double x = i * 120.0;
    QLinearGradient fin(x, 0, x + 120, 0);
    fin.setColorAt(0.0, alpha(c.deep, 0.10 + 0.06 * (i % 3)));
    fin.setColorAt(1.0, alpha(c.deep, 0.28));
    p.fillRect(QRectF(x, 90, 120, kHorizon - 90), fin);
    p.fillRect(QRectF(x, 90, 1.5, kHorizon - 90), alpha(c.light, 0.10));
  }
}

// A glow squashed to a vertical radius of about 29 px (1440 × 0.02) around a 3 px line that fades
// out at both frame edges, added in Plus mode inside save and restore so the caller's mode is
// kept.
void ledStrip(QPainter& p, double y, const Palette& c, double strength) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(W / 2, y), W * 0.75, alpha(c.accent, 0.45 * strength), 0.02);
  QLinearGradient line(0, 0, W, 0);
  line.setColorAt(0.0, alpha(c.light, 0.0));
  line.setColorAt(0.5, alpha(c.light, 0.85 * strength));
  line.setColorAt(1.0, alpha(c.light, 0.0));
  p.fillRect(QRectF(0, y - 1.5, W, 3), line);
  p.restore();
}

// Draws the left panel, then runs the same code under a mirror about x = W for the right one; both
// passes draw from rng, so the two module patterns differ.
void sidePanels(QPainter& p, const Palette& c, Rng& rng) {
  for (int side = 0; side < 2; ++side) {
    p.save();
    if (side == 1) {
      p.translate(W, 0);
      p.scale(-1, 1);
    }
    QPainterPath panel;
    panel.moveTo(0, 20);
    panel.lineTo(330, 130);
    panel.lineTo(330, 660);
    panel.lineTo(0, 780);
    panel.closeSubpath();
    QLinearGradient fill(0, 0, 330, 0);
    fill.setColorAt(0.0, mix(c.deep, c.base, 0.5));
    fill.setColorAt(1.0, mix(c.base, c.mid, 0.4));
    p.fillPath(panel, fill);
    // Clipping keeps the modules and the full-height edge lights inside the slanted outline until
    // the restore.
    p.setClipPath(panel);
    // Rows of lit modules receding towards the wall.
    for (int col = 0; col < 9; ++col) {
      const double x0 = col * 36.0 + 6;
      // t is the column's place across the panel, used to follow the slanted top (20 → 130) and
      // bottom (780 → 660) edges with a 12 px inset. Column 4: x0 = 150, t ≈ 0.455, so its modules
      // run from about 82 to 714.
      const double t = x0 / 330.0;
      const double top = 20 + 110 * t + 12, bottom = 780 - 120 * t - 12;
      const int rows = 14;
      for (int r = 0; r < rows; ++r) {
        const double y = top + (bottom - top) * r / rows;
        const double h = (bottom - top) / rows - 5;
        // Two draws per module whatever the outcome, about 22 % lit brightly; 9 × 14 modules use
        // 252 draws per side.
        const double lit = rng.uniform() < 0.22 ? rng.uniform(0.35, 0.7) : rng.uniform(0.04, 0.12);
        p.fillRect(QRectF(x0, y, 30, h), alpha(mix(c.accent, c.light, 0.2), lit));
      }
    }
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    for (double x : {8.0, 330.0 - 4}) {
      QLinearGradient edge(0, 0, 0, H);
      edge.setColorAt(0.0, alpha(c.light, 0.0));
      edge.setColorAt(0.5, alpha(c.light, 0.9));
      edge.setColorAt(1.0, alpha(c.light, 0.0));
      p.fillRect(QRectF(x - 2, 0, 4, H), edge);
      glow(p, QPointF(x, 400), 380, alpha(c.accent, 0.3));
    }
    p.restore();
  }
}

// Wire-frame globe with two orbits.
void globe(QPainter& p, const Palette& c, QPointF centre) {
  QRadialGradient sphere(centre - QPointF(60, 60), 260);
  sphere.setColorAt(0.0, alpha(c.light, 0.45));
  sphere.setColorAt(0.6, alpha(c.accent, 0.25));
  sphere.setColorAt(1.0, alpha(c.accent, 0.05));
  p.setPen(Qt::NoPen);
  p.setBrush(sphere);
  p.drawEllipse(centre, 185, 185);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(alpha(c.light, 0.45), 2));
  // Meridians as ellipses with horizontal radius 185·sin(i·15°) for i = 1…5, from 15° to 75° of
  // longitude; the outline drawn afterwards closes the set.
  for (int i = 1; i < 6; ++i) p.drawEllipse(centre, 185 * std::sin(i * M_PI / 12), 185.0);
  for (int i = -2; i <= 2; ++i) {
    const double y = centre.y() + i * 62;
    // Parallels every 62 px as chords of the outline with half-width √(185² − d²); d = 124 gives
    // about 137.
    const double half = std::sqrt(std::max(0.0, 185.0 * 185.0 - (i * 62.0) * (i * 62.0)));
    p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
  }
  p.setPen(QPen(alpha(c.light, 0.7), 3));
  p.drawEllipse(centre, 185, 185);
  // Orbit rings.
  for (int k = 0; k < 2; ++k) {
    p.save();
    p.translate(centre);
    p.rotate(k == 0 ? -18 : 14);
    p.setPen(QPen(alpha(c.light, 0.55 - 0.2 * k), 2.5));
    p.drawEllipse(QPointF(0, 0), 300 - 30 * k, 62 + 12 * k);
    p.restore();
  }
}

// Radar scope: rings, cross hairs and a sweeping wedge of light.
void radar(QPainter& p, const Palette& c, QPointF centre) {
  // The sweep starts at 35° in Qt's counter-clockwise sense and fades out within 0.18 of a turn,
  // about 65°.
  QConicalGradient sweep(centre, 35);
  sweep.setColorAt(0.0, alpha(c.light, 0.55));
  sweep.setColorAt(0.18, alpha(c.accent, 0.0));
  sweep.setColorAt(1.0, alpha(c.accent, 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(sweep);
  p.drawEllipse(centre, 200, 200);
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 4; ++i) {
    p.setPen(QPen(alpha(c.light, 0.25 + 0.1 * i), i == 4 ? 3 : 1.6));
    p.drawEllipse(centre, 50.0 * i, 50.0 * i);
  }
  p.setPen(QPen(alpha(c.light, 0.35), 1.4));
  p.drawLine(centre - QPointF(230, 0), centre + QPointF(230, 0));
  p.drawLine(centre - QPointF(0, 230), centre + QPointF(0, 230));
  // 72 ticks every 5° on the rim; every sixth, each 30°, starts at 206 instead of 212 and so is
  // longer.
  for (int i = 0; i < 72; ++i) {
    const double a = i * 5 * M_PI / 180;
    const double inner = i % 6 == 0 ? 206 : 212;
    p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * inner, centre + QPointF(std::cos(a), std::sin(a)) * 220);
  }
  const QPointF blips[] = {{70, -40}, {-110, 60}, {30, 130}, {-60, -120}};
  for (const QPointF& b : blips) glow(p, centre + b, 22, alpha(c.light, 0.9));
}

// Broadcast dial: segmented rings turning at different angles.
void dial(QPainter& p, const Palette& c, QPointF centre) {
  QRadialGradient core(centre, 120);
  core.setColorAt(0.0, alpha(c.light, 0.55));
  core.setColorAt(1.0, alpha(c.accent, 0.05));
  p.setPen(Qt::NoPen);
  p.setBrush(core);
  p.drawEllipse(centre, 110, 110);
  p.setBrush(Qt::NoBrush);
  const struct {
    double r, width;
    int segments;
    double gap, turn, a;
  } rings[] = {{140, 10, 24, 4, 0, 0.55}, {172, 4, 60, 2, 3, 0.4}, {200, 16, 6, 14, 20, 0.5}, {232, 3, 3, 40, 60, 0.6}};
  // Each ring splits into segments arcs of 360/segments degrees minus gap, starting at turn, in
  // the sixteenths of a degree drawArc takes. The third ring gives six 46° arcs starting at 20°,
  // 80°, 140° and so on; flat caps keep the gaps exact.
  for (const auto& r : rings) {
    p.setPen(QPen(alpha(c.light, r.a), r.width, Qt::SolidLine, Qt::FlatCap));
    const double span = 360.0 / r.segments;
    for (int i = 0; i < r.segments; ++i)
      p.drawArc(QRectF(centre - QPointF(r.r, r.r), QSizeF(2 * r.r, 2 * r.r)), int((r.turn + i * span) * 16),
                int((span - r.gap) * 16));
  }
  p.setPen(QPen(alpha(c.light, 0.8), 3));
  p.drawEllipse(centre, 110, 110);
}

// The video wall: a grid of LED tiles with a glowing globe and ticker bars; returned as its own layer
// so the floor can mirror it.
void videoWall(QPainter& p, const Palette& c, Rng& rng) {
  // Paints straight onto p; the floor shows it only because floorAndStage later copies the
  // finished image.
  const QRectF wall(420, 150, 1080, 500);
  QPainterPath frame;
  frame.addRoundedRect(wall, 8, 8);
  QLinearGradient fill(0, wall.top(), 0, wall.bottom());
  fill.setColorAt(0.0, mix(c.base, c.mid, 0.55));
  fill.setColorAt(1.0, mix(c.deep, c.base, 0.6));
  p.fillPath(frame, fill);
  p.save();
  p.setClipPath(frame);
  const double cell = 40;
  // 27 × 13 cells; the last row runs past the bottom and is clipped. Every cell takes one draw
  // even when dark, 351 in all, and about 18 % light up.
  for (double x = wall.left(); x < wall.right(); x += cell)
    for (double y = wall.top(); y < wall.bottom(); y += cell) {
      const double lit = rng.uniform();
      if (lit < 0.18) p.fillRect(QRectF(x + 1, y + 1, cell - 2, cell - 2), alpha(c.accent, 0.10 + 0.25 * lit));
    }
  // Glow, emblem and data bars are added in Plus mode so they brighten the tiles beneath.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  const QPointF centre(W / 2, 395);
  glow(p, centre, 420, alpha(c.accent, 0.55));
  switch (c.emblem) {
    case Emblem::Globe: globe(p, c, centre); break;
    case Emblem::Radar: radar(p, c, centre); break;
    case Emblem::Dial: dial(p, c, centre); break;
  }
  // Data bars at both sides of the globe.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 6; ++i) {
      const double len = rng.uniform(60, 190);
      const double y = 240 + i * 44;
      // Left bars start 50 px inside the wall and right bars end 50 px inside it, keeping them
      // clear of the emblem; each takes one draw.
      const double x = side < 0 ? 470 : W - 470 - len;
      p.fillRect(QRectF(x, y, len, 14), alpha(c.light, 0.16 + 0.05 * (i % 2)));
    }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setPen(QPen(alpha(c.deep, 0.45), 1.2));
  for (double x = wall.left(); x <= wall.right(); x += cell) p.drawLine(QPointF(x, wall.top()), QPointF(x, wall.bottom()));
  for (double y = wall.top(); y <= wall.bottom(); y += cell) p.drawLine(QPointF(wall.left(), y), QPointF(wall.right(), y));
  // Sheen across the glass.
  QLinearGradient sheen(wall.topLeft(), wall.bottomRight());
  sheen.setColorAt(0.0, alpha(QColor(255, 255, 255), 0.10));
  sheen.setColorAt(0.4, alpha(QColor(255, 255, 255), 0.0));
  p.fillRect(wall, sheen);
  // Restoring drops the clip before the outline is stroked, so the 3 px pen straddles the wall
  // edge unclipped.
  p.restore();
  p.setPen(QPen(alpha(c.light, 0.75), 3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(frame);
}

// Five fixtures aimed from 62° to 118°, symmetric about straight down, each a 22° beam over 1050
// px with lamp glows, all added in Plus mode after the dark header bar.
void ceilingRig(QPainter& p, const Palette& c) {
  p.fillRect(QRectF(0, 0, W, 56), alpha(c.deep, 0.85));
  p.fillRect(QRectF(0, 54, W, 3), alpha(c.light, 0.25));
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  const double xs[] = {180, 560, 960, 1360, 1740};
  const double aims[] = {62, 78, 90, 102, 118};
  for (int i = 0; i < 5; ++i) {
    beam(p, QPointF(xs[i], 50), aims[i], 22, 1050, alpha(c.light, 0.22));
    glow(p, QPointF(xs[i], 50), 70, alpha(c.light, 0.9));
    glow(p, QPointF(xs[i], 50), 160, alpha(c.accent, 0.45));
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void floorAndStage(QPainter& p, QImage& image, const Palette& c) {
  // Glossy floor mirrors everything above the horizon.
  const QImage upper = image.copy(0, 0, int(W), int(kHorizon));
  reflect(p, upper, kHorizon, 330, 0.42);
  QLinearGradient floorShade(0, kHorizon, 0, H);
  floorShade.setColorAt(0.0, alpha(c.deep, 0.15));
  floorShade.setColorAt(1.0, alpha(c.deep, 0.75));
  p.fillRect(QRectF(0, kHorizon, W, H - kHorizon), floorShade);
  // Perspective seams.
  p.save();
  p.setClipRect(QRectF(0, kHorizon, W, H - kHorizon));
  const QPointF vanish(W / 2, 380);
  p.setPen(QPen(alpha(c.light, 0.09), 2));
  for (int i = -14; i <= 14; ++i) {
    const QPointF bottom(W / 2 + i * 190.0, H);
    // Each seam runs from the vanishing point towards a bottom point 190 px from its neighbour,
    // starting where it crosses the horizon, (700 − 380)/(1080 − 380) ≈ 0.457 of the way down.
    p.drawLine(vanish + (bottom - vanish) * ((kHorizon - vanish.y()) / (H - vanish.y())), bottom);
  }
  for (double t : {0.1, 0.24, 0.42, 0.66, 0.95}) {
    const double y = kHorizon + (H - kHorizon) * t;
    p.drawLine(QPointF(0, y), QPointF(W, y));
  }
  p.restore();
  // Anchor platform with a lit rim.
  const QPointF centre(W / 2, 930);
  QRadialGradient top(centre - QPointF(0, 40), 700);
  top.setColorAt(0.0, alpha(mix(c.mid, c.light, 0.15), 0.9));
  top.setColorAt(1.0, alpha(c.base, 0.9));
  p.save();
  p.translate(centre);
  // Vertical scale 0.16 turns the 700 px circles into 700 × 112 ellipses; the shadow disc at y 160
  // lands 25.6 px lower, and the 10 px rim pens thin to 1.6 px at top and bottom.
  p.scale(1.0, 0.16);
  p.setPen(Qt::NoPen);
  p.setBrush(alpha(c.deep, 0.8));
  p.drawEllipse(QPointF(0, 160), 700, 700);
  p.setBrush(top);
  p.drawEllipse(QPointF(0, 0), 700, 700);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(alpha(mix(c.accent, c.light, 0.6), 0.9), 10));
  p.drawEllipse(QPointF(0, 0), 700, 700);
  p.setPen(QPen(alpha(c.accent, 0.6), 10));
  p.drawEllipse(QPointF(0, 0), 470, 470);
  p.restore();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, centre + QPointF(0, 10), 760, alpha(c.accent, 0.35), 0.2);
  glow(p, centre, 420, alpha(c.light, 0.18), 0.18);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

QImage studio(const QString& colour, QSize size, std::uint64_t seed) {
  const auto found = palettes().find(colour);
  // Any name missing from palettes() raises std::invalid_argument before anything is painted.
  if (found == palettes().end()) throw std::invalid_argument("unknown studio colour " + colour.toStdString());
  const Palette& c = found->second;
  Rng rng(seed);
  // The requested size is not used until the final scale.
  QImage image = canvas(QSize(int(W), int(H)), Qt::black);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    backWall(p, c);
    ledStrip(p, 92, c, 0.8);
    sidePanels(p, c, rng);
    videoWall(p, c, rng);
    ledStrip(p, kHorizon - 2, c, 1.0);
    ceilingRig(p, c);
    // Ends the first painter so every layer so far is in image before floorAndStage copies from it
    // through a fresh painter.
    p.end();
    QPainter f(&image);
    f.setRenderHint(QPainter::Antialiasing);
    floorAndStage(f, image, c);
    f.setCompositionMode(QPainter::CompositionMode_Plus);
    // 46 discs of radius 10 to 46 over the whole frame at low strength, drawn after the panel and
    // wall draws in the shared rng.
    bokeh(f, rng, QRectF(0, 0, W, H), 46, 10, 46, {c.accent, c.light, mix(c.accent, c.light, 0.5)}, 0.16);
    // The flare source sits 300 px in from the palette's chosen side, 70 px down among the ceiling
    // lamps.
    lensFlare(f, QPointF(c.flareRight ? W - 300 : 300, 70), QSizeF(W, H), 1.0, c.light);
    f.setCompositionMode(QPainter::CompositionMode_SourceOver);
    vignette(f, QSizeF(W, H), 0.6);
  }
  // Returns the 1920 × 1080 image as is when that size is asked for; otherwise scales it smoothly,
  // stretching if the aspect ratio differs.
  return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace vantrel::art
