/*
 * Tests how text animations move, scale and fade text, how the animation chooser shows them, how a
 * font size is picked to fit a box, and how text blocks are painted. animateTextEffect turns an
 * animation name, a phase and a scale into an effect; paintAnimationSample and TextBlock::paint
 * apply that effect to pixels. fitStudioText picks a font size under each fit rule, and its
 * choices are checked against linearSearch, a reference that steps down half a unit at a time.
 * inkOf and the pixel probe helpers reduce painted images to ink rectangles, so each movement is
 * measured in pixels.
 */
#include "app/model/project.h"
#include "app/render/paint_layer.h"
#include "app/render/styled_text.h"
#include "app/render/text_animation_option.h"
#include "tests/render/pixel_probe.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

// One table row: the animation name, a phase within the cycle, the scale passed to
// animateTextEffect, and the effect it must return.
struct EffectCase {
  const char* name;
  double phase;
  double scale;
  TextEffect expected;
};

TEST(TextAnimation, EffectsAtChosenPhases) {
  // At scale 2 "Rise" starts 24 down, is halfway (12) at phase 0.1 and rests from 0.2 on, so the
  // offset is twelve times the scale at phase 0. The rows "fade" and "Spin" show that names are
  // matched by exact case and that an unknown name gives the plain effect.
  const EffectCase cases[] = {
      {"Rise", 0.0, 2, {0, 24, 1, 1}},
      {"Rise", 0.1, 2, {0, 12, 1, 1}},
      {"Rise", 0.2, 2, {0, 0, 1, 1}},
      {"Drop", 0.0, 1, {0, -12, 1, 1}},
      {"Drop", 0.5, 1, {0, 0, 1, 1}},
      {"Slide", 0.0, 1, {0.2, 0, 1, 1}},
      {"Slide", 0.1, 1, {0.1, 0, 1, 1}},
      {"Slide", 0.7, 1, {0, 0, 1, 1}},
      {"Bounce", 0.0, 1, {0, 0, 1, 1}},
      {"Bounce", 0.25, 1, {0, -6, 1, 1}},
      {"Bounce", 0.5, 1, {0, 0, 1, 1}},
      {"Bounce", 0.75, 2, {0, -12, 1, 1}},
      {"Pulse", 0.0, 1, {0, 0, 0.94, 1}},
      {"Pulse", 0.5, 1, {0, 0, 1.0, 1}},
      {"Fade", 0.0, 1, {0, 0, 1, 0.35}},
      {"Fade", 0.5, 1, {0, 0, 1, 1.0}},
      {"fade", 0.0, 1, {0, 0, 1, 1}},
      {"None", 0.0, 1, {0, 0, 1, 1}},
      {"Spin", 0.0, 1, {0, 0, 1, 1}},
  };
  for (const EffectCase& c : cases) {
    // The loop shares one set of checks, so the trace names the row that failed.
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.phase));
    const TextEffect e = animateTextEffect(QString::fromLatin1(c.name), c.phase, c.scale);
    EXPECT_NEAR(e.slideFraction, c.expected.slideFraction, 1e-9);
    EXPECT_NEAR(e.dy, c.expected.dy, 1e-9);
    EXPECT_NEAR(e.scale, c.expected.scale, 1e-9);
    EXPECT_NEAR(e.opacity, c.expected.opacity, 1e-9);
  }
}

TEST(TextAnimation, FadeNeverBelowItsFloorAndPhaseFollowsTime) {
  // Samples the whole cycle in steps of 0.01: opacity never drops below 0.35, the value the table
  // gives at phase 0.
  for (int i = 0; i < 100; ++i) EXPECT_GE(animateTextEffect("Fade", i / 100.0, 1).opacity, 0.35 - 1e-12);
  // The phase is elapsed time over the period, wrapped into the cycle: 4.5 / 3 = 1.5 gives 0.5, -1
  // / 4 = -0.25 gives 0.75, and 8 / 4 gives 0.
  EXPECT_DOUBLE_EQ(animationPhase(0, 3), 0);
  EXPECT_DOUBLE_EQ(animationPhase(4.5, 3), 0.5);
  EXPECT_DOUBLE_EQ(animationPhase(-1, 4), 0.75);
  EXPECT_DOUBLE_EQ(animationPhase(8, 4), 0);
  EXPECT_DOUBLE_EQ(animationPhase(1, 0), 0);  // a zero period never divides
}

// Every entry of an animation chooser shows its name beside a sample that moves with the animation;
// "None" stands still.
TEST(TextAnimation, TheChooserShowsEachNameBesideItsMovingSample) {
  AnimationChooser chooser;
  QStringList names;
  // The chooser must list exactly TextSettings::animations(), in the same order.
  for (int i = 0; i < chooser.count(); ++i) names << chooser.itemText(i);
  EXPECT_EQ(names, TextSettings::animations());
  // The blank image has the same size as the sample box, so every sample compares pixel for pixel
  // against it.
  QImage blank(28, 30, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::transparent);
  auto sample = [&](const QString& name, double phase) {
    // Each sample paints on its own copy, which keeps blank as the empty reference.
    QImage image = blank.copy();
    QPainter painter(&image);
    paintAnimationSample(painter, QRectF(0, 0, 28, 30), name, phase, Qt::red);
    return image;
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QImage early = sample(name, 0.05), later = sample(name, 0.5);
    EXPECT_NE(early, blank);  // something is drawn
    // Phases 0.05 and 0.5 must give different frames for every animation that moves and the same
    // frame for "None".
    EXPECT_EQ(early != later, name != "None");
  }
  const QModelIndex first = chooser.model()->index(0, 0);
  QStyleOptionViewItem option;
  option.initFrom(chooser.view());
  // The delegate's width hint must fit the first name's advance plus 8 and the 28-wide sample.
  EXPECT_GE(chooser.itemDelegate()->sizeHint(option, first).width(),
            chooser.fontMetrics().horizontalAdvance(names[0]) + 8 + 28);
}

// The sample moves at scale 0.6 by the 18-wide icon: "Slide" starts 3.6 to the right, "Rise" 7.2 below,
// "Bounce" hops 3.6.
TEST(TextAnimation, TheSampleMovesByTheIconsOwnSize) {
  const QRectF box(0, 0, 28, 30);
  // The first column and row with ink.
  auto edges = [&](const QString& name, double phase) {
    QImage image(28, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAnimationSample(painter, box, name, phase, Qt::red);
    painter.end();
    // Only the top-left corner of the ink is compared, because clipping or scaling can change the
    // far edges.
    const QRect ink = test::inkBounds(image, 128);
    return QPointF(ink.left(), ink.top());
  };
  const struct {
    const char* name;
    double phase;
    QPointF moved;
  } cases[] = {
      {"Slide", 0.0, {3.6, 0}}, {"Slide", 0.1, {1.8, 0}}, {"Slide", 0.3, {0, 0}},
      {"Rise", 0.0, {0, 7.2}},  {"Bounce", 0.25, {0, -3.6}}, {"None", 0.0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.phase);
    // Offsets are taken from "None" at phase 0.5, the resting place. The scale 0.6 gives Rise 12 ×
    // 0.6 = 7.2 and Bounce -6 × 0.6 = -3.6; Slide is 0.2 of 18 = 3.6, and half that at phase 0.1.
    // A one-pixel tolerance covers edge rounding.
    const QPointF moved = edges(c.name, c.phase) - edges("None", 0.5);
    EXPECT_NEAR(moved.x(), c.moved.x(), 1.0);
    EXPECT_NEAR(moved.y(), c.moved.y(), 1.0);
  }
}

// Only size and colour are set; every other style field keeps its default.
StudioTextStyle style(double size, QColor color = Qt::white) {
  StudioTextStyle s;
  s.size = size;
  s.color = color;
  return s;
}

TEST(TextFit, TextThatFitsKeepsItsSizeExactly) {
  // When the text fits, both rules return the nominal size times the scale: 14 × 2 = 28.
  for (TextFit fit : {TextFit::Screen, TextFit::Canvas}) {
    TextBlockOptions o;
    o.fit = fit;
    o.scale = 2;
    const TextFitResult r = fitStudioText("Hi", style(14), QSizeF(400, 200), o);
    EXPECT_DOUBLE_EQ(r.fontSize, 28);
    EXPECT_TRUE(r.fits);
  }
}

TEST(TextFit, FloorsOfScreenAndCanvasWhenNothingFits) {
  const QString longText = QString("breaking news ").repeated(40);
  TextBlockOptions o;
  o.scale = 1;
  o.maxLines = 2;
  o.fit = TextFit::Screen;
  // No size fits the 60 × 10 box. Screen checks 14, 13.5 … 4.5 and stops when the next size (4.0)
  // is no longer above the floor of 4, then returns that 4.0 as unfitted.
  TextFitResult screen = fitStudioText(longText, style(14), QSizeF(60, 10), o);
  EXPECT_FALSE(screen.fits);
  EXPECT_DOUBLE_EQ(screen.fontSize, 4.0);  // one step below the last size measured
  EXPECT_LE(screen.lines, 2);
  o.fit = TextFit::Canvas;
  // Canvas returns the last size it tested: from 8 down to 4.5, because 4.5 - 0.5 is not above the
  // floor of 4.
  TextFitResult canvas = fitStudioText(longText, style(8), QSizeF(60, 10), o);
  EXPECT_FALSE(canvas.fits);
  EXPECT_DOUBLE_EQ(canvas.fontSize, 4.5);  // the last size laid out
  EXPECT_LE(canvas.lines, 2);
  // The same floor in units at another scale.
  o.scale = 3;
  // At scale 3 the start is 24, the step 1.5 and the floor 12, so the last size tested is 13.5.
  canvas = fitStudioText(longText, style(8), QSizeF(60, 10), o);
  EXPECT_DOUBLE_EQ(canvas.fontSize, 13.5);
}

// Three hard lines can never fit in two, however large the box, so each rule falls to its floor
// value and the reported line count stays at maxLines.
TEST(TextFit, MoreHardBreaksThanLinesNeverFit) {
  TextBlockOptions o;
  o.maxLines = 2;
  for (TextFit fit : {TextFit::Screen, TextFit::Canvas}) {
    o.fit = fit;
    const TextFitResult r = fitStudioText("a\nb\nc", style(10), QSizeF(1000, 1000), o);
    EXPECT_FALSE(r.fits);
    EXPECT_EQ(r.lines, 2);
    EXPECT_DOUBLE_EQ(r.fontSize, fit == TextFit::Screen ? 4.0 : 4.5);
  }
}

// In an infinite box the text fits at once, so the nominal 14 is kept.
TEST(TextFit, UnboundedScreenBoxKeepsFullSize) {
  TextBlockOptions o;
  o.fit = TextFit::Screen;
  const TextFitResult r = fitStudioText(QString("word ").repeated(50), style(14), QSizeF(qInf(), qInf()), o);
  EXPECT_DOUBLE_EQ(r.fontSize, 14);
}

// The shrink search as it was first written: every half-unit step from the top, one layout each.
TextFitResult linearSearch(const QString& text, const StudioTextStyle& style, QSizeF box, const TextBlockOptions& o) {
  // The step and the floor scale with o.scale: at scale 2 they are 1 and 8.
  const double step = 0.5 * o.scale;
  const double floor = 4 * o.scale;
  double size = style.size * o.scale;
  // Screen only tests sizes above the floor; if none fits, it returns the first size that is not
  // above the floor.
  if (o.fit == TextFit::Screen) {
    while (size > floor) {
      // The test reads only fontSize and fits, so the other fields are left empty.
      if (studioTextFits(text, style, size, box, o.maxLines)) return {size, {}, 0, true};
      size -= step;
    }
    return {size, {}, 0, false};
  }
  // Canvas always tests the starting size, even one at or below the floor, and gives up once the
  // next step would not stay above the floor.
  for (;;) {
    if (studioTextFits(text, style, size, box, o.maxLines)) return {size, {}, 0, true};
    if (!(size - step > floor)) return {size, {}, 0, false};
    size -= step;
  }
}

TEST(TextFit, SearchChoosesTheSizeOfTheStepByStepSearch) {
  // The texts cover a short word, one long word with no break points, many words, Devanagari, hard
  // breaks, and wide against narrow glyphs.
  const QString texts[] = {
      "Hi",
      QString("abcdefghijklmnopqrstuvwxyz").repeated(8).left(200),  // one long word: breaks anywhere
      QString("breaking news from the city desk ").repeated(6),
      QString::fromUtf8("ताज़ा अपडेट • आपके साथ हर कदम • ").repeated(3),
      "first line\nsecond line\nthird",
      "WWWWWWWW iiiiiiii WWWW iiii W i",
  };
  const QSizeF boxes[] = {{400, 200}, {120, 60}, {300, 40}, {60, 300}, {700, 90}};
  struct Scale {
    double size, scale;
  };
  // Scale 2.475 makes a step of 1.2375, so sizes are not round numbers; the exact EXPECT_EQ at the
  // end requires fitStudioText to reach the very same double values.
  const Scale scales[] = {{18, 2.475}, {40, 1}, {72, 0.5}};
  // These count how often each outcome occurs: first size fits, a smaller size fits, nothing fits.
  int first = 0, inside = 0, none = 0;
  for (TextFit fit : {TextFit::Screen, TextFit::Canvas})
    for (int maxLines : {1, 3, 6})
      for (const Scale& sc : scales)
        for (const QSizeF& box : boxes)
          for (const QString& text : texts) {
            TextBlockOptions o;
            o.fit = fit;
            o.maxLines = maxLines;
            o.scale = sc.scale;
            const TextFitResult expected = linearSearch(text, style(sc.size), box, o);
            const TextFitResult chosen = fitStudioText(text, style(sc.size), box, o);
            SCOPED_TRACE(QStringLiteral("%1 in %2 x %3, %4 lines, size %5 at %6, %7")
                             .arg(text.left(12)).arg(box.width()).arg(box.height()).arg(maxLines)
                             .arg(sc.size).arg(sc.scale).arg(fit == TextFit::Screen ? "screen" : "canvas")
                             .toStdString());
            EXPECT_EQ(chosen.fontSize, expected.fontSize);
            EXPECT_EQ(chosen.fits, expected.fits);
            // A row that fits at size × scale counts as first, any other fit as inside.
            if (!expected.fits) ++none;
            else if (expected.fontSize == sc.size * sc.scale) ++first;
            else ++inside;
          }
  // The table reaches every outcome: the first size, one found further down, none at all.
  EXPECT_GT(first, 20);
  // Each count must pass 20, so the grid exercises every branch of the search and not just one.
  EXPECT_GT(inside, 20);
  EXPECT_GT(none, 20);
}

TEST(TextFit, ScaleRulesShrinkOrFillTheBox) {
  TextBlockOptions o;
  o.fit = TextFit::ScaleDown;
  // ScaleDown keeps 12 in a roomy box but shrinks until the width is at most 30.
  const TextFitResult small = fitStudioText("OK", style(12), QSizeF(500, 500), o);
  EXPECT_DOUBLE_EQ(small.fontSize, 12);  // never enlarged
  const TextFitResult squeezed = fitStudioText("A long label text", style(12), QSizeF(30, 500), o);
  EXPECT_LT(squeezed.fontSize, 12);
  EXPECT_LE(squeezed.size.width(), 30.01);
  o.fit = TextFit::ScaleToFit;
  // ScaleToFit grows the text until its width lies within 25 of the 500-wide box without exceeding
  // it.
  const TextFitResult grown = fitStudioText("OK", style(12), QSizeF(500, 2000), o);
  EXPECT_GT(grown.fontSize, 12);
  EXPECT_NEAR(grown.size.width(), 500, 25);
  EXPECT_LE(grown.size.width(), 500.01);
}

// Paints one text block on a transparent picture and returns where its ink is.
QRect inkOf(const QString& text, const QRectF& box, TextBlockOptions o, double phase, QImage* out = nullptr) {
  QImage image = newLayer(QSize(400, 200));
  QPainter painter(&image);
  TextBlock::make(text, style(20), box, o).paint(painter, phase);
  painter.end();
  // The painted image is copied out only when asked for, as in the fade check.
  if (out) *out = image;
  return test::inkBounds(image);
}

// At scale 2: Rise starts 24 lower, Drop 24 higher, Bounce at 0.25 is 12 higher, Slide moves a
// fifth of 200 = 40, Pulse narrows the text to 0.94 of its width about its centre, and Fade caps
// alpha near 0.35 × 255.
TEST(TextBlockPaint, AnimationsMoveScaleAndFadeThePaintedText) {
  const QRectF box(100, 50, 200, 100);
  TextBlockOptions o;
  o.fit = TextFit::Canvas;
  o.center = true;
  o.scale = 2;
  o.animation = "None";
  const QRect rest = inkOf("HHH", box, o, 0);
  ASSERT_FALSE(rest.isEmpty());

  o.animation = "Rise";
  EXPECT_EQ(inkOf("HHH", box, o, 0).top() - rest.top(), 24);
  // Rise is at rest by phase 0.2, so its ink matches the still text exactly.
  EXPECT_EQ(inkOf("HHH", box, o, 0.2), rest);
  o.animation = "Drop";
  EXPECT_EQ(rest.top() - inkOf("HHH", box, o, 0).top(), 24);
  o.animation = "Bounce";
  EXPECT_EQ(rest.top() - inkOf("HHH", box, o, 0.25).top(), 12);
  EXPECT_EQ(inkOf("HHH", box, o, 0.5), rest);
  o.animation = "Slide";  // a fifth of the box width on the canvas, cut off at the box's right edge
  const QRect slid = inkOf("HHH", box, o, 0);
  EXPECT_EQ(slid.left() - rest.left(), 40);
  o.animation = "Pulse";
  const QRect pulsed = inkOf("HHH", box, o, 0);
  EXPECT_NEAR(pulsed.width(), rest.width() * 0.94, 2.5);
  EXPECT_NEAR(pulsed.center().x(), rest.center().x(), 1.5);
  o.animation = "Fade";
  QImage faded;
  inkOf("HHH", box, o, 0, &faded);
  EXPECT_NEAR(test::maxAlpha(faded), 0.35 * 255, 3);
}

TEST(TextBlockPaint, ScreenSlideMovesByTheBlockWidthAndClipsToIt) {
  TextBlockOptions o;
  o.fit = TextFit::Screen;
  o.center = true;
  const QRectF box(0, 0, 400, 200);
  const TextBlock block = TextBlock::make("HHHH", style(20), box, o);
  const QRect rest = inkOf("HHHH", box, o, 0);
  o.animation = "Slide";
  const QRect slid = inkOf("HHHH", box, o, 0);
  // On screen the slide distance is a fifth of the block's own width, not the box's, and the ink
  // never passes the block's right edge.
  EXPECT_NEAR(slid.left() - rest.left(), 0.2 * block.blockRect().width(), 1.01);
  EXPECT_LE(slid.right(), std::ceil(block.blockRect().right()));
}

TEST(TextBlockPaint, MarkupIsDrawnAsItsCharacters) {
  TextBlockOptions o;
  const QRect plain = inkOf("x", QRectF(0, 0, 400, 200), o, 0);
  const QRect markup = inkOf("<b>x</b>", QRectF(0, 0, 400, 200), o, 0);
  // Markup is drawn as literal characters: "<b>x</b>" is eight glyphs, so it is wider than five
  // plain x's.
  EXPECT_GT(markup.width(), 5 * plain.width());
}

TEST(TextBlockPaint, DevanagariUsesAFontThatHasTheScript) {
  const QString text = QString::fromUtf8("माँ दुर्गा का आशीर्वाद");
  // The text is shaped with studioFont on the pixel metric device, the same font setup used for
  // painting.
  QTextLayout layout(text, studioFont(style(20), 20), pixelMetricDevice());
  layout.beginLayout();
  layout.createLine().setLineWidth(1000);
  layout.endLayout();
  int glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (quint32 index : run.glyphIndexes()) {
      // Glyph index 0 is a font's missing-glyph, so any zero means the chosen font lacks the
      // script.
      EXPECT_NE(index, 0u) << "missing glyph in " << run.rawFont().familyName().toStdString();
      ++glyphs;
    }
  }
  EXPECT_GT(glyphs, 10);
  EXPECT_FALSE(inkOf(text, QRectF(0, 0, 400, 200), TextBlockOptions{}, 0).isEmpty());
}

// Empty text, or a box of zero width or zero height, makes an empty block.
TEST(TextBlockPaint, NothingForEmptyTextOrBoxWithoutArea) {
  EXPECT_TRUE(TextBlock::make("", style(12), QRectF(0, 0, 100, 100), {}).isEmpty());
  EXPECT_TRUE(TextBlock::make("x", style(12), QRectF(0, 0, 0, 100), {}).isEmpty());
  EXPECT_TRUE(TextBlock::make("x", style(12), QRectF(0, 0, 100, 0), {}).isEmpty());
}

}  // namespace
}  // namespace vantrel
