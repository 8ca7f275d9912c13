/*
 * Paints the brand logo image and three sample advertisement layouts. sampleAdvertisement seeds an
 * Rng from the shape and paints the shared red backdrop. It then places a tag, the brand mark,
 * text, a rule and a pill button at fractions of the image's width and height, so every element
 * scales with the requested size. Text that may wrap goes through text. Single lines that must
 * stay on one line go through label, which shrinks the font until the line fits. Both get their
 * fonts from font.
 */
#include "tools/asset_generator/motifs.h"
#include "tools/asset_generator/paint_kit.h"
#include "tools/asset_generator/pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace vantrel::art {

namespace {

// Middle stop, at 0.55, of the backdrop's diagonal gradient; the lighter and darker stops on
// either side of it are written inline in adBackground.
const QColor kBrandRed(0xC7, 0x19, 0x30);

// Rounds the requested size to whole pixels and never goes below 1, so a tiny box cannot ask for a
// zero size: 0.4 becomes 1 and 23.6 becomes 24. The weight is passed straight through as a
// QFont::Weight.
QFont font(double pixels, int weight) {
  QFont f("sans-serif");
  f.setPixelSize(std::max(1, int(std::round(pixels))));
  f.setWeight(QFont::Weight(weight));
  return f;
}

// Draws s inside box and always adds Qt::TextWordWrap to the caller's flags, so a long string
// breaks onto more lines instead of being shrunk. Callers that want left alignment pass their own
// flags, as the square layout does.
void text(QPainter& p, const QRectF& box, const QString& s, double pixels, int weight, const QColor& colour,
          int flags = Qt::AlignCenter, double spacing = 0) {
  QFont f = font(pixels, weight);
  // Letter spacing is set only when asked for, so the font's own spacing stays otherwise.
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(box, flags | Qt::TextWordWrap, s);
}

// The shared backdrop of the sample advertisements: brand red with light and depth.
void adBackground(QPainter& p, QSizeF size, Rng& rng) {
  // The gradient runs from the top-left to the bottom-right corner, so the light stop sits in the
  // top-left corner and the dark stop in the bottom-right one.
  const QRectF all(QPointF(0, 0), size);
  QLinearGradient g(all.topLeft(), all.bottomRight());
  g.setColorAt(0.0, QColor(0xE4, 0x2A, 0x40));
  g.setColorAt(0.55, kBrandRed);
  g.setColorAt(1.0, QColor(0x4A, 0x05, 0x12));
  p.fillRect(all, g);
  // u is the shorter side, so the light and bokeh sizes keep their proportions in every shape; for
  // the 1600x320 ribbon u is 320, and for the 720x1200 portrait it is 720.
  const double u = std::min(size.width(), size.height());
  // The additive layer sits between save and restore, so CompositionMode_Plus ends before the
  // stripes and the text painted after it.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  glow(p, QPointF(size.width() * 0.8, size.height() * 0.15), u * 0.9, QColor(255, 150, 120, 90));
  beam(p, QPointF(size.width() * 0.9, -u * 0.1), 120, 26, std::max(size.width(), size.height()) * 1.1,
       QColor(255, 210, 190, 60));
  // The rng seeded in sampleAdvertisement is passed on here, so the seed decides these spots.
  bokeh(p, rng, all, 24, u * 0.02, u * 0.07, {QColor(255, 200, 190), QColor(255, 120, 120)}, 0.16);
  p.restore();
  // Diagonal broadcast stripes.
  p.save();
  // Stripes are filled only, in white at alpha 18 of 255, so they tint the backdrop faintly.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 18));
  for (int i = 0; i < 6; ++i) {
    QPainterPath stripe;
    // Six stripes start at 10% of the width in steps of 16%, so the last starts at 90%. Each is
    // u*0.05 wide and leans right by 0.6 of the height as it rises. On a 1000x1000 square the
    // first runs from x 100–150 at the bottom to x 700–750 at the top.
    const double x = size.width() * (0.1 + 0.16 * i);
    stripe.moveTo(x, size.height());
    stripe.lineTo(x + u * 0.05, size.height());
    stripe.lineTo(x + u * 0.05 + size.height() * 0.6, 0);
    stripe.lineTo(x + size.height() * 0.6, 0);
    stripe.closeSubpath();
    p.drawPath(stripe);
  }
  p.restore();
}

// One line of text shrunk until it fits the width of its box.
void label(QPainter& p, const QRectF& box, const QString& s, double pixels, int weight, const QColor& colour,
           double spacing = 0) {
  // Shrinks the font one pixel at a time. Letter spacing is rescaled on each pass by the ratio of
  // the current to the requested size, so it stays in proportion: with 20 pixels and spacing 2, a
  // 15-pixel font gets spacing 1.5.
  QFont f = font(pixels, weight);
  for (;;) {
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing * f.pixelSize() / pixels);
    // Stops once the line fits 92% of the box width, which leaves a margin. The 6-pixel floor also
    // ends the loop when nothing fits; the line is then drawn at 6 pixels even if it is too wide.
    if (f.pixelSize() <= 6 || QFontMetricsF(f).horizontalAdvance(s) <= box.width() * 0.92) break;
    f.setPixelSize(f.pixelSize() - 1);
  }
  p.setFont(f);
  p.setPen(colour);
  // No word-wrap flag here, unlike text, so the caption stays on one centred line.
  p.drawText(box, Qt::AlignCenter, s);
}

void button(QPainter& p, const QRectF& box, const QString& caption) {
  QPainterPath pill;
  // A corner radius of half the height makes both ends fully round.
  pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
  // The shadow is the same pill moved down by 8% of its height and painted first, so only its
  // lower rim shows below the button.
  p.fillPath(pill.translated(0, box.height() * 0.08), QColor(0, 0, 0, 70));
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0.0, QColor(255, 226, 120));
  g.setColorAt(1.0, QColor(255, 180, 40));
  p.fillPath(pill, g);
  // The caption goes through label, so "Advertise with us" shrinks to fit the narrower buttons
  // instead of wrapping.
  label(p, box, caption, box.height() * 0.42, QFont::Bold, QColor(0x5A, 0x08, 0x14));
}

void sampleTag(QPainter& p, const QRectF& box) {
  QPainterPath tag;
  tag.addRoundedRect(box, box.height() * 0.2, box.height() * 0.2);
  p.fillPath(tag, QColor(0, 0, 0, 110));
  // The outline is never thinner than one pixel, even on small tags.
  p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, box.height() * 0.04)));
  p.drawPath(tag);
  label(p, box, QStringLiteral("SAMPLE ADVERTISEMENT"), box.height() * 0.46, QFont::DemiBold, Qt::white,
        box.height() * 0.06);
}

}  // namespace

// The mark's size equals the side and its centre is the image centre.
QImage brandLogo(int side) {
  QImage image = canvas(QSize(side, side));
  QPainter p(&image);
  brandMark(p, QPointF(side / 2.0, side / 2.0), side);
  return image;
}

QImage sampleAdvertisement(AdShape shape, QSize size) {
  // The seed depends on the shape alone, so each shape gets its own bokeh, and the same shape gets
  // the same seed on every call.
  Rng rng(31 + int(shape));
  QImage image = canvas(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double w = size.width(), h = size.height();
  adBackground(p, QSizeF(w, h), rng);
  const QString tagline = QStringLiteral("News videos in minutes");
  const QString offer = QStringLiteral("Your advertisement here");
  // Every position is a fraction of w or h. Portrait stacks the elements from top to bottom.
  // Square puts the mark on the left and the name and tagline left-aligned beside it.
  switch (shape) {
    case AdShape::Portrait: {
      sampleTag(p, QRectF(w * 0.12, h * 0.035, w * 0.76, h * 0.05));
      brandMark(p, QPointF(w / 2, h * 0.25), w * 0.36);
      text(p, QRectF(0, h * 0.37, w, h * 0.1), QStringLiteral("Vantrel"), h * 0.075, QFont::Black, Qt::white);
      text(p, QRectF(w * 0.08, h * 0.47, w * 0.84, h * 0.1), tagline, h * 0.036, QFont::DemiBold,
           QColor(255, 226, 200));
      p.fillRect(QRectF(w * 0.3, h * 0.585, w * 0.4, h * 0.004), QColor(255, 210, 120));
      text(p, QRectF(w * 0.06, h * 0.61, w * 0.88, h * 0.16), offer, h * 0.05, QFont::Bold, Qt::white);
      button(p, QRectF(w * 0.18, h * 0.8, w * 0.64, h * 0.075), QStringLiteral("Advertise with us"));
      text(p, QRectF(0, h * 0.9, w, h * 0.08), QStringLiteral("Sample space for Vantrel"), h * 0.026,
           QFont::Normal, QColor(255, 255, 255, 200));
      break;
    }
    case AdShape::Square: {
      sampleTag(p, QRectF(w * 0.24, h * 0.05, w * 0.52, h * 0.055));
      brandMark(p, QPointF(w * 0.27, h * 0.36), w * 0.3);
      text(p, QRectF(w * 0.45, h * 0.22, w * 0.52, h * 0.14), QStringLiteral("Vantrel"), h * 0.1, QFont::Black,
           Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
      text(p, QRectF(w * 0.45, h * 0.36, w * 0.5, h * 0.14), tagline, h * 0.045, QFont::DemiBold,
           QColor(255, 226, 200), Qt::AlignLeft | Qt::AlignTop);
      text(p, QRectF(w * 0.08, h * 0.56, w * 0.84, h * 0.12), offer, h * 0.064, QFont::Bold, Qt::white);
      button(p, QRectF(w * 0.26, h * 0.72, w * 0.48, h * 0.085), QStringLiteral("Advertise with us"));
      text(p, QRectF(0, h * 0.86, w, h * 0.08), QStringLiteral("Sample space for Vantrel"), h * 0.03,
           QFont::Normal, QColor(255, 255, 255, 200));
      break;
    }
    case AdShape::Ribbon: {
      // The ribbon sets its left block from the height, so it keeps its proportions as the ribbon
      // widens. At 1600x320 the mark is centred at x 198.4 with size 230.4, and the name box
      // starts at x 358.4 and is 416 wide. The name and tagline use label so they stay on one line
      // in that narrow column.
      brandMark(p, QPointF(h * 0.62, h / 2), h * 0.72);
      label(p, QRectF(h * 1.12, h * 0.12, w * 0.26, h * 0.46), QStringLiteral("Vantrel"), h * 0.3, QFont::Black,
            Qt::white);
      label(p, QRectF(h * 1.12, h * 0.58, w * 0.26, h * 0.26), tagline, h * 0.12, QFont::DemiBold,
            QColor(255, 226, 200));
      sampleTag(p, QRectF(w * 0.47, h * 0.12, w * 0.25, h * 0.17));
      text(p, QRectF(w * 0.46, h * 0.34, w * 0.27, h * 0.56), offer, h * 0.14, QFont::Bold, Qt::white);
      button(p, QRectF(w * 0.76, h * 0.32, w * 0.2, h * 0.36), QStringLiteral("Advertise with us"));
      break;
    }
  }
  return image;
}

}  // namespace vantrel::art
