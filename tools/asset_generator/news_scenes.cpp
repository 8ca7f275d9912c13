/*
 * Renders four made-up news pictures into the quadrants of one 1920 × 1080 sheet and returns it,
 * scaled to the requested size if that differs. A single Rng seeded from the caller is passed
 * through the cells in a fixed order, so the same seed always gives the same sheet. Each cell
 * consumes a varying number of random values, which shifts what the later cells receive. Scene
 * functions draw in local cell coordinates and rely on newsScenes for translation, clipping and
 * the vignette. Additive glow passes switch the painter to Plus composition and switch back to
 * SourceOver afterwards.
 */
#include "tools/asset_generator/motifs.h"
#include "tools/asset_generator/paint_kit.h"
#include "tools/asset_generator/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

// Stand-in news photographs for the theme samples: each drawn in a 960 × 540 cell.
namespace vantrel::art {

namespace {

// Every scene draws inside 0..CW by 0..CH; newsScenes places each cell in its quadrant of a 2CW ×
// 2CH sheet.
constexpr double CW = 960, CH = 540;

// Gradient stops are fractions of the y0..y1 band, not of the cell. With y0 = CH * 0.62, a stop at
// 0.0 lands at y ≈ 334.8.
void fill(QPainter& p, std::initializer_list<std::pair<double, QColor>> stops, double y0 = 0, double y1 = CH) {
  QLinearGradient g(0, y0, 0, y1);
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(QRectF(0, y0, CW, y1 - y0), g);
}

// All offsets are measured from the shoulder point and multiplied by scale. At scale 1.7 the body
// spans 119 px either side and reaches 153 px below the shoulders. The painter is left with no pen
// and the hair brush set.
void person(QPainter& p, QPointF shoulders, double scale, const QColor& suit, const QColor& skin) {
  QPainterPath body(shoulders + QPointF(-70 * scale, 90 * scale));
  body.cubicTo(shoulders + QPointF(-70 * scale, -10 * scale), shoulders + QPointF(-40 * scale, -20 * scale),
               shoulders + QPointF(0, -20 * scale));
  body.cubicTo(shoulders + QPointF(40 * scale, -20 * scale), shoulders + QPointF(70 * scale, -10 * scale),
               shoulders + QPointF(70 * scale, 90 * scale));
  body.closeSubpath();
  p.fillPath(body, suit);
  QPainterPath collar(shoulders + QPointF(-14 * scale, -20 * scale));
  collar.lineTo(shoulders + QPointF(0, 20 * scale));
  collar.lineTo(shoulders + QPointF(14 * scale, -20 * scale));
  collar.closeSubpath();
  p.fillPath(collar, QColor(240, 240, 245));
  p.setPen(Qt::NoPen);
  p.setBrush(skin);
  p.drawRect(QRectF(shoulders + QPointF(-9 * scale, -34 * scale), QSizeF(18 * scale, 18 * scale)));
  QRadialGradient head(shoulders + QPointF(-8 * scale, -62 * scale), 34 * scale);
  head.setColorAt(0.0, lighter(skin, 0.15));
  head.setColorAt(1.0, skin.darker(140));
  p.setBrush(head);
  p.drawEllipse(shoulders + QPointF(0, -58 * scale), 24 * scale, 29 * scale);
  p.setBrush(QColor(30, 24, 22));
  // drawChord takes angles in sixteenths of a degree, so 0 to 180 * 16 keeps the upper half of the
  // ellipse as hair.
  p.drawChord(QRectF(shoulders + QPointF(-25 * scale, -90 * scale), QSizeF(50 * scale, 44 * scale)), 0, 180 * 16);
}

void cityStreet(QPainter& p, Rng& rng) {
  fill(p, {{0.0, QColor(18, 30, 70)}, {0.55, QColor(220, 110, 70)}, {1.0, QColor(40, 30, 50)}});
  // Plus adds the glow onto the sky so it brightens rather than covers it. The mode is reset
  // before the opaque towers are drawn.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(CW * 0.6, CH * 0.55), 360, QColor(255, 160, 90, 120));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Two rows of towers with lit windows.
  for (int row = 0; row < 2; ++row) {
    // Starting left of the edge avoids a gap at the border. The loop stops once x passes CW, so
    // the last tower may overrun and is cut by the cell clip.
    double x = -20;
    while (x < CW) {
      // The back row (row 0) is drawn first and made 0.8 as tall and paler, so the taller, darker
      // front row overlaps it. The 6 px trimmed from each width leaves a gap between towers.
      const double w = rng.uniform(50, 110), h = rng.uniform(120, 300) * (row == 0 ? 0.8 : 1.0);
      const double base = CH * 0.62;
      const QColor wall = row == 0 ? QColor(60, 60, 96) : QColor(28, 28, 46);
      p.fillRect(QRectF(x, base - h, w - 6, h), wall);
      // Windows sit on a 14 × 16 px grid and each is lit with 0.4 probability. The number of draws
      // depends on tower sizes.
      for (double wy = base - h + 10; wy < base - 10; wy += 16)
        for (double wx = x + 8; wx < x + w - 16; wx += 14)
          if (rng.uniform() < 0.4) p.fillRect(QRectF(wx, wy, 6, 8), QColor(255, 214, 140, row == 0 ? 120 : 220));
      x += w;
    }
  }
  // Road with light trails.
  fill(p, {{0.0, QColor(30, 26, 36)}, {1.0, QColor(10, 8, 14)}}, CH * 0.62, CH);
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  for (int i = 0; i < 5; ++i) {
    // Five trails run from 0.70 to 0.92 of CH; for example, i = 4 gives y = 496.8. The first three
    // are red and the last two warm white.
    const double y = CH * (0.7 + 0.055 * i);
    const QColor c = i < 3 ? QColor(255, 70, 50, 200) : QColor(255, 240, 200, 200);
    QPainterPath trail(QPointF(-20, y + 40));
    trail.cubicTo(QPointF(CW * 0.3, y + 10), QPointF(CW * 0.6, y - 10), QPointF(CW + 20, y - 30 + i * 4));
    p.setPen(QPen(c, 3 + i % 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trail);
    glow(p, QPointF(CW * 0.5, y), 420, alpha(c, 0.12), 0.05);
  }
  bokeh(p, rng, QRectF(0, 0, CW, CH), 18, 8, 26, {QColor(255, 200, 120), QColor(255, 120, 90)}, 0.2);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void pressConference(QPainter& p, Rng& rng) {
  fill(p, {{0.0, QColor(14, 36, 82)}, {1.0, QColor(6, 14, 34)}});
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(CW / 2, CH * 0.35), 420, QColor(90, 150, 255, 120));
  bokeh(p, rng, QRectF(0, 0, CW, CH * 0.6), 24, 10, 30, {QColor(140, 190, 255), QColor(255, 255, 255)}, 0.25);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Flags either side.
  for (int side = -1; side <= 1; side += 2) {
    // Poles stand 300 px either side of centre, and bands extend outward from them: x − 122 to x −
    // 2 on the left, x + 2 to x + 122 on the right.
    const double x = CW / 2 + side * 300;
    p.fillRect(QRectF(x - 2, CH * 0.1, 4, CH * 0.8), QColor(200, 200, 210));
    const QColor bands[] = {QColor(255, 153, 51), QColor(250, 250, 250), QColor(19, 136, 8)};
    for (int b = 0; b < 3; ++b) p.fillRect(QRectF(side < 0 ? x - 122 : x + 2, CH * 0.12 + b * 30, 120, 30), bands[b]);
  }
  // Drawn before the podium so the podium hides the lower body.
  person(p, QPointF(CW / 2, CH * 0.5), 1.7, QColor(30, 34, 48), QColor(196, 140, 104));
  // Podium with a cluster of microphones.
  QPainterPath podium;
  podium.moveTo(CW / 2 - 150, CH * 0.62);
  podium.lineTo(CW / 2 + 150, CH * 0.62);
  podium.lineTo(CW / 2 + 120, CH);
  podium.lineTo(CW / 2 - 120, CH);
  podium.closeSubpath();
  QLinearGradient wood(CW / 2 - 150, 0, CW / 2 + 150, 0);
  wood.setColorAt(0.0, QColor(60, 36, 24));
  wood.setColorAt(0.5, QColor(120, 76, 46));
  wood.setColorAt(1.0, QColor(50, 30, 20));
  p.fillPath(podium, wood);
  p.setPen(Qt::NoPen);
  const QColor micColours[] = {QColor(220, 30, 40), QColor(30, 90, 200), QColor(240, 180, 30), QColor(40, 40, 40),
                               QColor(20, 150, 90)};
  for (int i = 0; i < 5; ++i) {
    // Heads are 45 px apart from CW/2 − 90 to CW/2 + 90, with odd ones 10 px lower. Stems converge
    // on points 15 px apart at the podium top, forming a cluster.
    const QPointF top(CW / 2 - 90 + i * 45, CH * 0.56 + (i % 2) * 10);
    p.setPen(QPen(QColor(30, 30, 30), 5));
    p.drawLine(top, QPointF(CW / 2 - 30 + i * 15, CH * 0.63));
    p.setPen(Qt::NoPen);
    p.setBrush(micColours[i]);
    p.drawRoundedRect(QRectF(top - QPointF(16, 22), QSizeF(32, 30)), 6, 6);
    p.setBrush(QColor(50, 50, 55));
    p.drawEllipse(top - QPointF(0, 28), 14, 14);
  }
}

void anchorDesk(QPainter& p, Rng& rng) {
  // The backdrop takes one rng value as its seed, so it changes with the sheet seed and keeps
  // later draws in sequence.
  const QImage set = studio("blue", QSize(int(CW), int(CH)), rng.next());
  p.drawImage(QPointF(0, 0), set);
  person(p, QPointF(CW / 2, CH * 0.62), 1.6, QColor(34, 30, 40), QColor(186, 130, 96));
  QLinearGradient desk(0, CH * 0.66, 0, CH);
  desk.setColorAt(0.0, QColor(230, 236, 246));
  desk.setColorAt(0.1, QColor(150, 170, 200));
  desk.setColorAt(1.0, QColor(30, 50, 90));
  QPainterPath top;
  top.moveTo(CW * 0.18, CH * 0.66);
  top.lineTo(CW * 0.82, CH * 0.66);
  top.lineTo(CW * 0.9, CH);
  top.lineTo(CW * 0.1, CH);
  top.closeSubpath();
  p.fillPath(top, desk);
  p.fillRect(QRectF(CW * 0.3, CH * 0.78, CW * 0.4, 8), QColor(60, 150, 255));
}

void pollingBooth(QPainter& p, Rng& rng) {
  fill(p, {{0.0, QColor(250, 236, 214)}, {1.0, QColor(214, 190, 160)}});
  // Bunting across the top.
  const QColor bunting[] = {QColor(255, 153, 51), QColor(255, 255, 255), QColor(19, 136, 8)};
  // Sixteen pennants at 64 px spacing reach x = 1020, past CW, and the last is clipped. Colours
  // repeat every three.
  for (int i = 0; i < 16; ++i) {
    const double x = i * 64.0;
    // The sine makes the bunting wave between y = 0 and y = 40.
    const double y = 20 + 20 * std::sin(i * 0.7);
    QPainterPath flag(QPointF(x, y));
    flag.lineTo(x + 60, y + 8);
    flag.lineTo(x + 30, y + 62);
    flag.closeSubpath();
    p.fillPath(flag, bunting[i % 3]);
  }
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(CW * 0.7, CH * 0.3), 420, QColor(255, 255, 230, 90));
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Ballot box with a paper going in.
  const QRectF box(CW * 0.32, CH * 0.42, CW * 0.36, CH * 0.5);
  QLinearGradient steel(box.topLeft(), box.topRight());
  steel.setColorAt(0.0, QColor(150, 156, 166));
  steel.setColorAt(0.5, QColor(236, 240, 246));
  steel.setColorAt(1.0, QColor(120, 126, 136));
  p.fillRect(box, steel);
  QPainterPath lid;
  lid.moveTo(box.left() - 20, box.top());
  lid.lineTo(box.left() + 40, box.top() - 50);
  lid.lineTo(box.right() + 40, box.top() - 50);
  lid.lineTo(box.right() + 20, box.top());
  lid.closeSubpath();
  p.fillPath(lid, QColor(200, 206, 216));
  p.fillRect(QRectF(box.center().x() - 70, box.top() - 30, 140, 10), QColor(40, 40, 50));
  // The save/restore confines the −8° tilt to the ballot paper, so the box text and petals stay
  // upright.
  p.save();
  p.translate(box.center().x(), box.top() - 40);
  p.rotate(-8);
  p.fillRect(QRectF(-60, -150, 120, 140), QColor(255, 255, 255));
  p.setPen(QPen(QColor(120, 120, 130), 3));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(-44, -128 + i * 28), QPointF(30, -128 + i * 28));
  p.setPen(QPen(QColor(20, 90, 200), 6));
  p.drawLine(QPointF(30, -106), QPointF(38, -96));
  p.drawLine(QPointF(38, -96), QPointF(52, -118));
  p.restore();
  QFont f("sans-serif");
  f.setPixelSize(64);
  f.setWeight(QFont::Black);
  p.setFont(f);
  p.setPen(QColor(30, 60, 140));
  // The label is centred horizontally, 60 px below the box top.
  p.drawText(box.adjusted(0, 60, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("VOTE"));
  petals(p, rng, QRectF(0, CH * 0.8, CW, CH * 0.2), 20, 8, {QColor(255, 153, 51), QColor(19, 136, 8)});
}

}  // namespace

// The sheet is always drawn at 2CW × 2CH. Any other size is scaled smoothly with the aspect ratio
// ignored, so a non-16:9 size stretches the picture.
QImage newsScenes(QSize size, std::uint64_t seed) {
  Rng rng(seed);
  QImage sheet = canvas(QSize(int(2 * CW), int(2 * CH)), Qt::black);
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Cell i goes to column i % 2 and row i / 2: street top-left, press top-right, desk bottom-left,
  // booth bottom-right. This order also fixes the random sequence each cell receives.
  void (*const cells[])(QPainter&, Rng&) = {cityStreet, pressConference, anchorDesk, pollingBooth};
  for (int i = 0; i < 4; ++i) {
    p.save();
    p.translate((i % 2) * CW, (i / 2) * CH);
    // The clip is set after the translate, so it is in cell coordinates and stops overrunning
    // shapes from bleeding into neighbouring cells.
    p.setClipRect(QRectF(0, 0, CW, CH));
    cells[i](p, rng);
    // The vignette is inside the save/clip, so it darkens only this cell's edges.
    vignette(p, QSizeF(CW, CH), 0.4);
    p.restore();
  }
  // The painter must finish before the sheet is returned or scaled.
  p.end();
  return size == sheet.size() ? sheet : sheet.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace vantrel::art
