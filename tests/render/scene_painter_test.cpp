#include "app/model/project.h"
#include "app/render/headline_layout.h"
#include "app/render/paint_layer.h"
#include "app/render/scene_painter.h"
#include "app/render/styled_text.h"
#include "tests/render/pixel_probe.h"
#include "tests/support/parts.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace vantrel {
namespace {

constexpr QRgb kBackdrop = 0xFF204060;

QImage solid(QSize size, QRgb color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(color));
  return image;
}

// A part painted with a plain backdrop and the pictures the test hands in.
struct Painted {
  ScenePainter painter;
  QImage frame;
  double u = 1;

  QRgb at(double fx, double fy) const {
    return frame.pixel(static_cast<int>(fx * frame.width()), static_cast<int>(fy * frame.height()));
  }
  QRgb at(QPointF p) const { return at(p.x(), p.y()); }
};

Painted paintScene(const Scene& scene, double t = 0, const SlotPictures& slots = {},
                   const QHash<QString, QImage>& pictures = {},
                   ScenePaintOptions options = ScenePaintOptions::exportFrame(), QSize size = QSize(720, 0)) {
  if (size.height() == 0) size.setHeight(qRound(size.width() / scene.aspect()));
  const SceneImages images = [&](const QString& key) {
    if (key.startsWith("asset:assets/backgrounds/")) return solid(QSize(64, 36), kBackdrop);
    return pictures.value(key);
  };
  Painted p{ScenePainter::make(scene, size, images, options), {}, size.width() / 360.0};
  p.painter.paintFrame(p.frame, slots, t);
  p.frame = p.frame.convertToFormat(QImage::Format_ARGB32);
  return p;
}

using test::firstTheme;

QRectF pixelsOf(const Rect& r, QSize frame) {
  return QRectF(r.x * frame.width(), r.y * frame.height(), r.w * frame.width(), r.h * frame.height());
}

bool inside(QPointF p, const Rect& r) { return p.x() >= r.x && p.x() < r.x + r.w && p.y() >= r.y && p.y() < r.y + r.h; }

// A point of `target` that none of `covers` reaches, with a margin of one grid step; none when there is none.
std::optional<QPointF> freePoint(const Rect& target, const std::vector<Rect>& covers) {
  for (int iy = 1; iy < 40; ++iy)
    for (int ix = 1; ix < 40; ++ix) {
      const QPointF p(target.x + target.w * ix / 40.0, target.y + target.h * iy / 40.0);
      bool covered = false;
      for (const Rect& c : covers) {
        const Rect grown{c.x - 0.01, c.y - 0.01, c.w + 0.02, c.h + 0.02};
        covered = covered || inside(p, grown);
      }
      if (!covered) return p;
    }
  return std::nullopt;
}

// Everything a part can draw over the backdrop besides its panels, in a frame as paintScene paints it.
std::vector<Rect> elementRects(Scene& scene) {
  const ThemeLayout layout = scene.layout();
  std::vector<Rect> rects = layout.media;
  rects.push_back(headlineRectFor(scene, std::nullopt, 720 / 360.0));
  rects.push_back(layout.ticker);
  for (const LayoutField& f : layout.fields) {
    const QString* text = scene.content.find(f.key);
    if (f.key.startsWith("sponsor") || !text || !text->isEmpty()) rects.push_back(f.rect);
  }
  if (scene.showLogo) rects.push_back(scene.logoDisplayRect());
  if (scene.showReporterPhoto && scene.reporterPath) rects.push_back(scene.reporterDisplayRect());
  for (const LabelBox& b : scene.overlays()) rects.push_back(b.rect);
  return rects;
}

QRgb over(QRgb top, double alpha, QRgb under) {
  auto mix = [&](int a, int b) { return qRound(a * alpha + b * (1 - alpha)); };
  return qRgb(mix(qRed(top), qRed(under)), mix(qGreen(top), qGreen(under)), mix(qBlue(top), qBlue(under)));
}

Scene plainScene(int theme) {
  Scene::Args args;
  args.theme = theme;
  args.showLogo = false;
  args.showReporterPhoto = false;
  args.headline = QString();
  args.ticker = QString();
  // Empty field texts paint nothing, so only the fields' pictures remain.
  for (const LayoutField& field : layoutFor(theme).fields)
    if (!field.key.startsWith("sponsor")) args.content.set(field.key, QString());
  return Scene(args);
}

// The same with the media slots moved into a corner, uncovering what lies beneath them.
Scene panelScene(int theme) {
  Scene scene = plainScene(theme);
  for (size_t i = 0; i < layoutFor(theme).media.size(); ++i)
    scene.content.set("layout.media" + QString::number(i), "[0.96, 0.975, 0.04, 0.025]");
  return scene;
}

// A plain back panel of the theme and a point of it that nothing later covers.
std::optional<std::pair<LayoutPanel, QPointF>> visiblePanel(int theme) {
  Scene scene = panelScene(theme);
  const ThemeLayout layout = scene.layout();
  for (size_t i = 0; i < layout.panels.size(); ++i) {
    const LayoutPanel& panel = layout.panels[i];
    if (panel.foreground || !panel.gradient.empty() || qAlpha(panel.color) != 255) continue;
    if (panel.rect.w < 0.1 || panel.rect.h < 0.1) continue;  // rounded slivers have no safe inside
    std::vector<Rect> later = elementRects(scene);
    for (size_t j = i + 1; j < layout.panels.size(); ++j) later.push_back(layout.panels[j].rect);
    const Rect inner{panel.rect.x + 0.02, panel.rect.y + 0.03, panel.rect.w - 0.04, panel.rect.h - 0.06};
    if (const std::optional<QPointF> pt = freePoint(inner, later)) return std::make_pair(panel, *pt);
  }
  return std::nullopt;
}

// Frames and big layers get memory of their own; they must still behave as pictures QImage made.
TEST(PaintLayer, LargePicturesAreLaidOutPaintedAndSharedLikeOrdinaryOnes) {
  struct Case {
    QSize size;
    QImage::Format format;
  };
  const Case cases[] = {{{1920, 1080}, kLayerFormat},
                        {{1281, 721}, QImage::Format_RGBA8888},
                        {{1001, 999}, QImage::Format_RGB888},
                        {{40, 30}, kLayerFormat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    QImage large = largeImage(c.size, c.format);
    QImage ordinary(c.size, c.format);
    ASSERT_EQ(large.size(), c.size);
    EXPECT_EQ(large.format(), c.format);
    EXPECT_EQ(large.bytesPerLine(), ordinary.bytesPerLine());
    for (QImage* image : {&large, &ordinary}) {
      image->fill(Qt::white);
      QPainter painter(image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setBrush(QColor(200, 30, 60, 180));
      painter.drawEllipse(QRectF(3.5, 2.5, c.size.width() - 7, c.size.height() - 5));
    }
    EXPECT_EQ(large, ordinary);

    // A copy shares the pixels until one side is painted, as with any QImage.
    QImage copy = large;
    copy.setPixelColor(0, 0, Qt::black);
    EXPECT_EQ(large.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(copy.pixelColor(0, 0), QColor(Qt::black));
  }
}

// A card's shadow drawn only where it shows leaves the pixels of the whole shadow under the card.
TEST(PaintLayer, AShadowUnderACardShowsAsTheWholeShadowWould) {
  const struct {
    qreal scale;
    int tolerance;  // at one and a half, a band's edge row blends a level apart
  } scales[] = {{1, 0}, {1.25, 0}, {1.5, 1}, {2, 0}};
  for (const auto& s : scales) {
    for (const QRectF card : {QRectF(16.5, 20.5, 359, 288), QRectF(10.5, 30.5, 163, 220), QRectF(4.5, 6.5, 60, 40)}) {
      SCOPED_TRACE(testing::Message() << s.scale << " " << card.width() << "x" << card.height());
      QImage whole(QSize(400, 330) * s.scale, QImage::Format_ARGB32_Premultiplied);
      whole.setDevicePixelRatio(s.scale);
      whole.fill(0xFFF7F7F8);
      QImage shown = whole;
      for (QImage* image : {&whole, &shown}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (image == &whole) {
          painter.setBrush(QColor(0, 0, 0, 22));
          painter.drawRoundedRect(card.translated(0, 1.5), 12, 12);
        } else {
          drawShadowUnderCard(painter, card, 12, 1.5, QColor(0, 0, 0, 22));
        }
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(card, 12, 12);
      }
      int worst = 0;
      for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
          const QRgb a = whole.pixel(x, y), b = shown.pixel(x, y);
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
      }
      EXPECT_LE(worst, s.tolerance);
    }
  }
}

TEST(ScenePainter, BackdropPanelsSlotsAndTickerAtTheirRectangles) {
  // A theme with a visible plain back panel, a media slot and a ticker band.
  const int theme = firstTheme([](const ThemeLayout& l) { return !l.media.empty() && l.ticker.w > 0 && l.ticker.h > 0; });
  int panelTheme = -1;
  for (int id = 0; id < kThemeCount && panelTheme < 0; ++id)
    if (visiblePanel(id)) panelTheme = id;
  ASSERT_GE(theme, 0);
  ASSERT_GE(panelTheme, 0);

  {
    SCOPED_TRACE(panelTheme);
    Scene scene = panelScene(panelTheme);
    const auto [panel, pt] = *visiblePanel(panelTheme);
    const Painted p = paintScene(scene);
    EXPECT_TRUE(test::near(p.at(pt), panel.color)) << std::hex << p.at(pt);
    std::vector<Rect> all = elementRects(scene);
    for (const LayoutPanel& any : scene.layout().panels) all.push_back(any.rect);
    if (const std::optional<QPointF> backdrop = freePoint(Rect{0, 0, 1, 1}, all)) {
      EXPECT_TRUE(test::near(p.at(*backdrop), kBackdrop)) << std::hex << p.at(*backdrop);
    }
  }

  // An empty slot shows the layout colour; an empty ticker shows only its band.
  SCOPED_TRACE(theme);
  Scene scene = plainScene(theme);
  const ThemeLayout layout = scene.layout();
  const Painted p = paintScene(scene);
  std::vector<Rect> aboveSlot = elementRects(scene);
  aboveSlot.erase(aboveSlot.begin(), aboveSlot.begin() + static_cast<long>(layout.media.size()));
  for (const LayoutPanel& panel : layout.panels)
    if (panel.foreground) aboveSlot.push_back(panel.rect);
  if (qAlpha(layout.color) == 255) {
    const std::optional<QPointF> pt = freePoint(layout.media[0], aboveSlot);
    ASSERT_TRUE(pt);
    EXPECT_TRUE(test::near(p.at(*pt), layout.color)) << std::hex << p.at(*pt);
  }
  const QPointF band(layout.ticker.x + layout.ticker.w * 0.5, layout.ticker.y + layout.ticker.h * 0.5);
  if (qAlpha(layout.tickerColor) == 255) {
    EXPECT_TRUE(test::near(p.at(band), layout.tickerColor)) << std::hex << p.at(band);
  }
}

// Under the headline card the frame shows what lies beneath it through the theme's colour at 85%, or,
// for a transparent title, unchanged. What lies beneath is the same part with its card moved away.
TEST(ScenePainter, HeadlineCardAt85PercentOrTransparent) {
  int seen[2] = {0, 0};
  for (int theme = 0; theme < kThemeCount; ++theme) {
    const ThemeLayout& layout = layoutFor(theme);
    if (qAlpha(layout.color) != 255) continue;
    SCOPED_TRACE(theme);
    const Scene scene = plainScene(theme);
    Scene away = scene;
    away.content.set("layout.headline", "[0.96, 0.975, 0.04, 0.025]");
    const Painted with = paintScene(scene, 0, {}, {}, ScenePaintOptions::exportFrame(), QSize(360, 0));
    const Painted without = paintScene(away, 0, {}, {}, ScenePaintOptions::exportFrame(), QSize(360, 0));
    const Rect card = headlineRectFor(scene, std::nullopt, with.u);
    const QRect pixels =
        QRectF(card.x * 360, card.y * with.frame.height(), card.w * 360, card.h * with.frame.height()).toAlignedRect().adjusted(1, 1, -1, -1) &
        QRect(0, 0, 346, with.frame.height() - 6);  // clear of the moved card
    if (pixels.width() < 4 || pixels.height() < 4) continue;
    int tinted = 0, other = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QRgb shown = with.frame.pixel(x, y), under = without.frame.pixel(x, y);
        if (shown == under) continue;  // something painted later covers the card here
        if (!layout.transparentTitle && test::near(shown, over(layout.color, 0.85, under), 2)) {
          ++tinted;
        } else {
          ++other;
        }
      }
    EXPECT_EQ(other, 0) << "pixels of the card that are neither its tint nor what lies beneath";
    // Themes whose card shows, not hidden under their own plates.
    if (layout.transparentTitle || tinted > pixels.width() * pixels.height() / 4) ++seen[layout.transparentTitle];
  }
  EXPECT_GE(seen[0], 20);
  EXPECT_GE(seen[1], 20);
}

// The headline card is as tall as the lines drawn in it, in the export and on screen: a headline about
// one line long never gets a card a line taller (or shorter) than its text. Lines are counted as the bands
// of rows that hold the text's ink.
TEST(ScenePainter, TheHeadlineCardIsAsTallAsTheLinesDrawnInIt) {
  constexpr QRgb kInk = 0xFFFF00FF;
  const QString sentence = "Flood waters rise in the northern districts as rescue teams reach stranded villages";
  int drawnOn[3] = {0, 0, 0};  // grown cards by the lines drawn in them: one, two, more
  for (int theme = 0; theme < kThemeCount; ++theme) {
    Scene scene = plainScene(theme);
    scene.textStyle("headline").color = kInk;
    const ThemeLayout layout = scene.layout();
    const StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault("headline"));
    for (const auto& [width, options] :
         {std::pair{1280, ScenePaintOptions::exportFrame()}, std::pair{640, ScenePaintOptions::preview()}}) {
      const QSize size(width, qRound(width / scene.aspect()));
      const double u = width / 360.0, pixelSize = style.size * u, inset = layout.headlineInset * u;
      const double lineWidth = (layout.title.w * 360 - 12) * u;
      const double lineHeight = measureStudioText("X", style, pixelSize, INFINITY, 1).height();
      // A card this high is as high as it may grow; the text shrinks into it.
      const double highest = headlineRectFor(scene, sentence.repeated(6), u).h * size.height();
      for (int n = 1; n <= sentence.size(); ++n) {
        scene.headline = sentence.left(n);
        const double natural = measureStudioText(scene.headline, style, pixelSize, INFINITY, 1).width();
        if (natural < 0.94 * lineWidth || natural > 1.06 * lineWidth) continue;
        SCOPED_TRACE(testing::Message() << "theme " << theme << ", " << width << " wide, \"" << scene.headline.toStdString() << "\"");
        const Painted p = paintScene(scene, 0, {}, {}, options, size);
        const QRectF card = p.painter.headlineCard(0);
        std::vector<std::pair<int, int>> lines;  // first and last row of each band of ink
        for (int y = 0; y < p.frame.height(); ++y) {
          const QRgb* row = reinterpret_cast<const QRgb*>(p.frame.constScanLine(y));
          if (std::find(row, row + p.frame.width(), kInk) == row + p.frame.width()) continue;
          if (!lines.empty() && lines.back().second == y - 1) lines.back().second = y;
          else lines.push_back({y, y});
        }
        if (lines.empty()) continue;  // the card lies under something drawn later
        EXPECT_GE(lines.front().first, card.top() - 1);
        EXPECT_LE(lines.back().second, card.bottom() + 1);
        if (!layout.headlineGrows || card.height() > highest - 1) continue;
        const double holding = std::max(lines.size() * lineHeight + 2 * inset, 0.035 * size.height());
        EXPECT_NEAR(card.height(), holding, 1.0) << lines.size() << " lines drawn";
        ++drawnOn[std::min<size_t>(lines.size(), 3) - 1];
      }
    }
  }
  EXPECT_GT(drawnOn[0], 20);
  EXPECT_GT(drawnOn[1], 20);
}

// Where a headline card has grown above its title area it reaches over the theme's advertisement fields;
// their pictures must not hide its first line. Without advertisements the same frame shows what the card
// alone shows there; with them the grown part may differ only by what shows through the card.
TEST(ScenePainter, AGrownHeadlineCardStaysAboveTheAdvertisements) {
  const QString headlines[] = {
      "Heavy rain expected across the whole region through the weekend, officials say",
      QString::fromUtf8("\u0930\u093e\u091c\u094d\u092f \u092e\u0947\u0902 \u092a\u0942\u0930\u0947 "
                        "\u0938\u092a\u094d\u0924\u093e\u0939 \u092d\u093e\u0930\u0940 \u092c\u093e\u0930"
                        "\u093f\u0936 \u0915\u0940 \u0906\u0936\u0902\u0915\u093e \u0939\u0948, "
                        "\u0905\u0927\u093f\u0915\u093e\u0930\u093f\u092f\u094b\u0902 \u0928\u0947 "
                        "\u0915\u0939\u093e")};
  const QHash<QString, QImage> advertisements{{"/m/ad.png", solid(QSize(32, 128), 0xFFFFFF00)},
                                              {"/m/ad-right.png", solid(QSize(32, 128), 0xFF00FFFF)}};
  int overlapping = 0;
  for (int theme = 0; theme < kThemeCount; ++theme) {
    const ThemeLayout& layout = layoutFor(theme);
    if (!layout.headlineGrows || layout.transparentTitle) continue;
    for (const QString& headline : headlines) {
      SCOPED_TRACE(testing::Message() << "theme " << theme << ", " << headline.left(12).toStdString());
      Scene::Args args;
      args.theme = theme;
      args.showLogo = false;
      args.showReporterPhoto = false;
      args.headline = headline;
      args.ticker = QString();
      const Scene bare(args);
      args.advertisementPath = "/m/ad.png";
      args.content.set("sponsorRightPath", "/m/ad-right.png");
      const Scene advertised(args);

      const Painted p = paintScene(advertised, 0, {}, advertisements);
      const Painted without = paintScene(bare);
      const double w = p.frame.width(), h = p.frame.height();
      const Rect card = headlineRectFor(advertised, std::nullopt, p.u);
      const Rect title = advertised.layout().title;
      if (card.y >= title.y) continue;
      const QRect grown =
          QRectF(card.x * w, card.y * h, card.w * w, (title.y - card.y) * h).toAlignedRect().adjusted(1, 1, -1, -1);
      int covered = 0, under = 0;
      for (const LayoutField& field : layout.fields) {
        if (!field.key.startsWith("sponsor")) continue;
        const QRect overlap =
            QRectF(field.rect.x * w, field.rect.y * h, field.rect.w * w, field.rect.h * h).toAlignedRect() & grown;
        for (int y = overlap.top(); y <= overlap.bottom(); ++y)
          for (int x = overlap.left(); x <= overlap.right(); ++x) {
            ++under;
            if (!test::near(p.frame.pixel(x, y), without.frame.pixel(x, y), 40)) ++covered;
          }
      }
      if (under > 0) ++overlapping;
      EXPECT_EQ(covered, 0) << "of " << under << " pixels of the grown card over advertisements";
    }
  }
  EXPECT_GT(overlapping, 0) << "no theme's advertisements reach into a grown card";
}

TEST(ScenePainter, RotatingHeadlinesSwitchAtTheInterval) {
  const int theme = firstTheme([](const ThemeLayout& l) { return l.title.w > 0.3 && l.title.h > 0.08; });
  ASSERT_GE(theme, 0);
  Scene scene = plainScene(theme);
  scene.headline = "First message";
  scene.content.set("rotateHeadlines", "true");
  scene.content.set("headlineCards", R"(["Second one", "  "])");
  scene.content.set("headlineInterval", "4");
  scene.textStyle("headline").animation = "None";
  const Rect shown = headlineRectFor(scene, std::nullopt, 720 / 360.0);
  const QRect card = coveringPixels(QRectF(0, 0, 720, 720 / scene.aspect()))
                         .intersected(QRectF(shown.x * 720, shown.y * 720 / scene.aspect(), shown.w * 720,
                                             shown.h * 720 / scene.aspect())
                                          .toAlignedRect());
  const ScenePainter painter = paintScene(scene).painter;
  auto cardAt = [&](double t) {
    QImage frame;
    painter.paintFrame(frame, {}, t);
    return frame.copy(card);
  };
  EXPECT_EQ(cardAt(0), cardAt(3.9));
  EXPECT_NE(cardAt(0), cardAt(4.0));
  EXPECT_EQ(cardAt(4.0), cardAt(7.9));
  EXPECT_EQ(cardAt(0), cardAt(8.0));  // the blank card is left out: two messages repeat
}

TEST(ScenePainter, PhotosFillOrFitTheirSlotAndCropsThatMissShowOnlyTheSlot) {
  const int theme = firstTheme([](const ThemeLayout& l) { return l.media.size() == 1 && qAlpha(l.color) == 255; });
  ASSERT_GE(theme, 0);
  Scene scene = plainScene(theme);
  const Rect slot = scene.layout().media[0];
  const QImage tall = solid(QSize(100, 1000), 0xFFE01010);
  Clip clip;
  clip.path = "/photos/tall.png";
  clip.seconds = 3;
  scene.clips = {clip};
  std::vector<Rect> covers = elementRects(scene);
  covers.erase(covers.begin());
  for (const LayoutPanel& panel : scene.layout().panels)
    if (panel.foreground) covers.push_back(panel.rect);

  struct Case {
    std::optional<bool> fill;
    Rect crop;
    double x;  // fraction of the slot width to sample at mid-height
    QRgb expected;
  };
  const QRgb slotColor = scene.layout().color;
  const Case cases[] = {
      {true, {0, 0, 1, 1}, 0.05, 0xFFE01010},   // cover reaches the slot's edges
      {false, {0, 0, 1, 1}, 0.05, slotColor},   // contain leaves the sides to the slot colour
      {false, {0, 0, 1, 1}, 0.5, 0xFFE01010},
      {true, {2, 2, 1, 1}, 0.5, slotColor},     // a crop outside the picture draws nothing
  };
  for (const Case& c : cases) {
    scene.clips[0].fillFrame = c.fill;
    scene.clips[0].crop = c.crop;
    const Painted p = paintScene(scene, 0, {SlotPicture{&scene.clips[0], tall}}, {{clip.path, tall}});
    const QPointF pt(slot.x + slot.w * c.x, slot.y + slot.h * 0.5);
    bool free = true;
    for (const Rect& r : covers) free = free && !inside(pt, r);
    if (!free) continue;
    EXPECT_TRUE(test::near(p.at(pt), c.expected)) << std::hex << p.at(pt) << " vs " << c.expected;
  }
}

TEST(ScenePainter, CachedPhotoAndDirectlyDrawnPictureAgree) {
  const int theme = firstTheme([](const ThemeLayout& l) { return l.media.size() == 1; });
  Scene scene = plainScene(theme);
  QImage photo(320, 200, QImage::Format_ARGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) photo.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
  Clip clip;
  clip.path = "/photos/gradient.png";
  clip.seconds = 3;
  clip.crop = {0.1, 0.2, 0.7, 0.6};
  scene.clips = {clip};
  // The prepared picture is recognised by identity; a copy of its pixels goes the direct way.
  const Painted cached = paintScene(scene, 0, {SlotPicture{&scene.clips[0], photo}}, {{clip.path, photo}});
  const Painted direct = paintScene(scene, 0, {SlotPicture{&scene.clips[0], photo.copy()}}, {{clip.path, photo}});
  const QImage a = cached.frame, b = direct.frame;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!test::near(a.pixel(x, y), b.pixel(x, y), 2)) ++differing;
  EXPECT_LT(differing, a.width() * 2 + a.height() * 2);  // at most the slot's edge pixels
}

// A video frame is scaled into its slot once when it arrives and only blitted by each paint: the frame must
// be byte for byte the one painted from the decoded picture itself, whatever the picture's format, the fit,
// the crop and the slot's fractional edges. A frame scaled for another size is not blitted.
TEST(ScenePainter, AVideoFrameScaledOnceShowsTheBytesOfOneScaledInEachPaint) {
  const auto pattern = [](QImage::Format format, bool translucent) {
    QImage image(97, 61, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgba((x * 37 + y) % 256, (x ^ (y * 5)) % 256, (y * 11) % 256,
                                   translucent && (x + y) % 7 == 0 ? (x * 9) % 256 : 255));
    return image.convertToFormat(format);
  };
  struct Case {
    QImage::Format format;
    bool translucent;
  };
  const std::vector<Case> pictures = {
      {QImage::Format_RGBA8888, false},  // the export's decoder
      {QImage::Format_RGBA8888, true},
      {QImage::Format_RGBA8888_Premultiplied, false},
      {QImage::Format_RGBX8888, false},
      {QImage::Format_ARGB32_Premultiplied, false},  // the platform player
      {QImage::Format_RGB32, false},
      {QImage::Format_ARGB32, true},
  };
  const std::vector<Rect> crops = {{0, 0, 1, 1}, {0.1, 0.2, 0.7, 0.6}, {-0.2, 0.1, 1.1, 0.95}};
  for (const int theme : {test::landscapeTheme(1), test::themeWithSlots(2)}) {
    Scene scene = plainScene(theme);
    Clip clip;
    clip.path = "/videos/clip.mp4";
    clip.video = true;
    clip.seconds = 4;
    // The export's pictures in the encoder's byte order, the previews' in the window's.
    for (const ScenePaintOptions& options : {ScenePaintOptions::exportFrame(), ScenePaintOptions::preview()}) {
      const QSize frame(733, qRound(733 / scene.aspect()));
      const ScenePainter painter = ScenePainter::make(
          scene, frame, [](const QString&) { return solid(QSize(16, 9), kBackdrop); }, options);
      const int slot = static_cast<int>(scene.layout().media.size()) - 1;
      for (const Case& c : pictures)
        for (const bool cover : {false, true})
          for (const Rect& crop : crops) {
            clip.fillFrame = cover;
            clip.crop = crop;
            const QImage picture = pattern(c.format, c.translucent);
            SlotPictures slots(slot + 1);
            slots[slot] = SlotPicture{&clip, picture};
            QImage direct, blitted, elsewhere;
            painter.paintFrame(direct, slots, 0);
            slots[slot]->fitted = fitIntoSlot(picture, painter.fitting(slot, clip));
            painter.paintFrame(blitted, slots, 0);
            EXPECT_TRUE(blitted == direct) << theme << " " << frame.width() << " format " << c.format << " cover " << cover
                                           << " crop " << crop.x;
            SlotFitting other = painter.fitting(slot, clip);
            other.frame = frame / 2;
            other.rect = QRectF(0, 0, 8, 8);
            slots[slot]->fitted = fitIntoSlot(picture, other);
            painter.paintFrame(elsewhere, slots, 0);
            EXPECT_TRUE(elsewhere == direct) << theme << " format " << c.format;
          }
      if (theme == test::landscapeTheme(1) && options == ScenePaintOptions::exportFrame()) {
        EXPECT_EQ(ScenePainter::videoFitting(scene, frame, slot, clip), painter.fitting(slot, clip));
      }
    }
  }
}

// A part with every kind of picture: photos, logo, reporter, labels, rotating headlines, ticker, watermark.
Scene busyScene() {
  Scene s(Scene::Args{.theme = 102});
  s.clips = {test::photoClip("/p/street.png", 4), test::photoClip("/p/other.png", 3)};
  s.logoPath = "/p/logo.png";
  s.reporterPath = "/p/reporter.png";
  for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"showCity", "true"}, {"cityName", "Pune"}, {"showReporter", "true"}, {"reporterName", "A. Reporter"},
           {"newsBadge", "Breaking News"}, {"rotateHeadlines", "true"},
           {"headlineCards", "[\"Second message\",\"Third message with more words\"]"},
           {"watermarkEnabled", "true"}, {"watermarkText", "SAMPLE"}})
    s.content.set(k, v);
  s.headline = "First message";
  s.ticker = "Rain ahead • Roads closed • ";
  return s;
}

// The busy part's photos, as gradients.
QHash<QString, QImage> busyPictures() {
  const auto gradient = [](QSize size, QRgb a, QRgb b) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor::fromRgba(a));
    g.setColorAt(1, QColor::fromRgba(b));
    p.fillRect(image.rect(), g);
    return image;
  };
  return {{"/p/street.png", gradient({320, 200}, 0xFF1E5AA0, 0xFFDC963C)},
          {"/p/other.png", gradient({200, 320}, 0xFF10A050, 0xFF202020)},
          {"/p/logo.png", gradient({64, 64}, 0xFFC82828, 0xFF280A0A)},
          {"/p/reporter.png", gradient({80, 100}, 0xFF5A5A5A, 0xFFF0DCC8)}};
}

// A painter made over an earlier one keeps the pictures whose inputs did not change; every edit must still
// show exactly what a painter made afresh shows, at every time and by both sets of rules.
TEST(ScenePainter, APainterMadeOverAnEarlierOneShowsWhatAFreshOneShows) {
  const QHash<QString, QImage> pictures = busyPictures();
  const auto busy = busyScene;
  struct Case {
    const char* edit;
    std::function<void(Scene&, QHash<QString, QImage>&)> apply;
  };
  const Case cases[] = {
      {"nothing", [](Scene&, QHash<QString, QImage>&) {}},
      {"headline text", [](Scene& s, QHash<QString, QImage>&) { s.headline += "s"; }},
      {"headline style", [](Scene& s, QHash<QString, QImage>&) { s.textStyle("headline").size += 3; }},
      {"another rotating message", [](Scene& s, QHash<QString, QImage>&) {
         s.content.set("headlineCards", "[\"Second message\",\"A new third\"]");
       }},
      {"ticker moved by a fraction of a pixel", [](Scene& s, QHash<QString, QImage>&) {
         const Rect t = s.layout().ticker;
         s.content.set("layout.ticker", QString::fromStdString(rectToJson({t.x, t.y - 0.0137, t.w, t.h}).dump()));
       }},
      {"ticker text", [](Scene& s, QHash<QString, QImage>&) { s.ticker = "Sun tomorrow"; }},
      {"city label text", [](Scene& s, QHash<QString, QImage>&) { s.content.set("cityName", "Nashik"); }},
      {"badge removed", [](Scene& s, QHash<QString, QImage>&) { s.content.set("newsBadge", ""); }},
      {"logo moved", [](Scene& s, QHash<QString, QImage>&) { s.logoPlacement.x = 0.3; }},
      {"reporter photo hidden", [](Scene& s, QHash<QString, QImage>&) { s.showReporterPhoto = false; }},
      {"watermark text", [](Scene& s, QHash<QString, QImage>&) { s.content.set("watermarkText", "DRAFT COPY"); }},
      {"media slot moved", [](Scene& s, QHash<QString, QImage>&) { s.content.set("layout.media0", "[0.1,0.1,0.4,0.4]"); }},
      {"photos fill their slot", [](Scene& s, QHash<QString, QImage>&) { s.fillMedia = true; }},
      {"another backdrop", [](Scene& s, QHash<QString, QImage>&) { s.backgroundIndex += 1; }},
      // Same keys, new pictures: a decode that finished after the earlier painter was made.
      {"logo decoded anew", [](Scene&, QHash<QString, QImage>& p) { p["/p/logo.png"] = p["/p/reporter.png"].copy(); }},
      {"photo decoded anew", [](Scene&, QHash<QString, QImage>& p) { p["/p/street.png"] = p["/p/other.png"].copy(); }},
  };
  for (const ScenePaintOptions& options : {ScenePaintOptions::preview(), ScenePaintOptions::exportFrame()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.edit);
      QHash<QString, QImage> images = pictures;
      const auto lookup = [&images](const QString& key) {
        if (key.startsWith("asset:")) return solid(QSize(64, 36), 0xFF000000u | qHash(key));
        return images.value(key);
      };
      Scene scene = busy();
      const QSize size(640, 360);
      const ScenePainter earlier = ScenePainter::make(scene, size, lookup, options);
      c.apply(scene, images);
      const ScenePainter fresh = ScenePainter::make(scene, size, lookup, options);
      const ScenePainter over = ScenePainter::make(scene, size, lookup, options, &earlier);
      for (double t : {0.0, 1.4, 6.25}) {
        SlotPictures slots(scene.layout().media.size());
        if (!slots.empty()) slots[0] = SlotPicture{&scene.clips[0], images.value(scene.clips[0].path)};
        QImage a, b;
        fresh.paintFrame(a, slots, t);
        over.paintFrame(b, slots, t);
        ASSERT_TRUE(a == b) << "at " << t << " s";
      }
    }
  }
}

// The previews make their pictures in the window's byte order, which blits faster on screen: at any time
// the frame must look the same as the one made in the encoder's order, with every kind of picture and a
// scaled video.
TEST(ScenePainter, PicturesInTheWindowsByteOrderPaintTheSameFrame) {
  const QHash<QString, QImage> pictures = busyPictures();
  const SceneImages lookup = [&pictures](const QString& key) {
    if (key.startsWith("asset:")) return solid(QSize(64, 36), 0xFF000000u | qHash(key));
    return pictures.value(key);
  };
  Scene scene = busyScene();
  Clip video;
  video.path = "/videos/clip.mp4";
  video.video = true;
  video.seconds = 4;
  video.crop = {0.1, 0.2, 0.7, 0.6};
  scene.clips[0] = video;
  for (ScenePaintOptions options : {ScenePaintOptions::preview(), ScenePaintOptions::editor()}) {
    ASSERT_EQ(options.layerFormat, kScreenLayerFormat);
    const ScenePainter screen = ScenePainter::make(scene, QSize(640, 360), lookup, options);
    options.layerFormat = kLayerFormat;
    const ScenePainter encoder = ScenePainter::make(scene, QSize(640, 360), lookup, options);
    const QImage frame = pictures.value("/p/other.png").convertToFormat(QImage::Format_RGBA8888);
    for (double t : {0.0, 1.4, 6.25}) {
      SlotPictures slots(scene.layout().media.size());
      slots[0] = SlotPicture{&scene.clips[0], frame, fitIntoSlot(frame, screen.fitting(0, scene.clips[0]))};
      ASSERT_EQ(slots[0]->fitted->placed.image.format(), kScreenLayerFormat);
      QImage a, b;
      screen.paintFrame(a, slots, t);
      slots[0]->fitted = fitIntoSlot(frame, encoder.fitting(0, scene.clips[0]));
      encoder.paintFrame(b, slots, t);
      EXPECT_EQ(a.format(), kScreenLayerFormat);
      // Blending in the other order rounds a few pixels the other way.
      ASSERT_LE(test::largestDifference(a, b), 1) << "at " << t << " s, editor look " << options.editorLook;
    }
  }
}

// The editor's own picture of labels, headline card and reporter photo (the other pictures draw plain boxes).
TEST(ScenePainter, TheEditorDrawsItsBadgeNameBoxesCardAndReporterPhotoInItsOwnWay) {
  Scene scene = plainScene(102);
  scene.reporterPath = "/p/reporter.png";
  scene.showReporterPhoto = true;
  const QHash<QString, QImage> pictures{{"/p/reporter.png", solid(QSize(50, 50), 0xFF000080)}};
  const Painted bare = paintScene(scene, 0, {}, pictures, ScenePaintOptions::editor(), QSize(1440, 0));
  scene.content.set("showCity", "true");
  scene.content.set("cityName", "PUNE");
  scene.content.set("newsBadge", "Live");
  const Painted p = paintScene(scene, 0, {}, pictures, ScenePaintOptions::editor(), QSize(1440, 0));
  const double px = 1.0 / p.frame.width(), py = 1.0 / p.frame.height();
  Rect city, badge;
  for (const LabelBox& b : scene.overlays()) (b.key == "cityName" ? city : badge) = b.rect;
  ASSERT_GT(city.w, 0);
  ASSERT_GT(badge.w, 0);

  // The city's dark box sits at the rectangle's top left and is only as wide as its short text.
  const QPointF boxed(city.x + 3 * px, city.y + 3 * py), beside(city.x + city.w - 3 * px, city.y + 3 * py);
  EXPECT_TRUE(test::near(p.at(boxed), over(0xFF11233D, 0xE6 / 255.0, bare.at(boxed)), 8)) << std::hex << p.at(boxed);
  EXPECT_EQ(p.at(beside), bare.at(beside));

  // The badge leans right: its top left corner is open; red at the left end, blue at the right.
  const QPointF open(badge.x + 2 * px, badge.y + 2 * py);
  EXPECT_EQ(p.at(open), bare.at(open));
  const QRgb left = p.at(badge.x + 0.06 * badge.w, badge.y + badge.h / 2);
  const QRgb right = p.at(badge.x + 0.9 * badge.w, badge.y + badge.h / 2);
  EXPECT_GT(qRed(left), 150);
  EXPECT_LT(qBlue(left), 80);
  EXPECT_GT(qBlue(right), qRed(right));

  // The reporter photo lies on a white card with a light border and rounded corners.
  const Rect r = scene.reporterDisplayRect();
  EXPECT_TRUE(test::near(p.at(r.x + r.w / 2, r.y + r.h / 2), 0xFF000080, 4));
  const QRgb edge = p.at(r.x + 0.01 * r.w, r.y + r.h / 2);
  EXPECT_GT(qRed(edge), 180) << std::hex << edge;
  EXPECT_NE(p.at(r.x + px, r.y + py), 0xFF000080u);

  // An opaque headline card has rounded corners only here.
  const int theme = firstTheme([](const ThemeLayout& l) { return !l.transparentTitle && l.media.size() == 1; });
  const Scene titled = plainScene(theme);
  const Rect card = headlineRectFor(titled, std::nullopt, 1440 / 360.0);
  const QPointF corner(card.x + 1.0 / 1440, card.y + 1.0 / 1440 * titled.aspect());
  const Painted square = paintScene(titled, 0, {}, {}, ScenePaintOptions::preview(), QSize(1440, 0));
  const Painted rounded = paintScene(titled, 0, {}, {}, ScenePaintOptions::editor(), QSize(1440, 0));
  EXPECT_NE(square.at(corner), rounded.at(corner));
  const QPointF inside(card.x + card.w / 2, card.y + 3.0 / 1440 * titled.aspect());
  EXPECT_TRUE(test::near(square.at(inside), rounded.at(inside), 2));
}

// The editor rims both frames of a two-frame design with a 2-pixel border and shows each frame's picture
// inside it; the live preview and the export, which share its painting, draw no border.
TEST(ScenePainter, TheEditorRimsTheFramesOfATwoFrameDesignAndNoOtherPictureDoes) {
  constexpr QRgb kRim = 0xFF4876C4;
  const int theme = test::themeWithSlots(2);
  Scene scene = plainScene(theme);
  Clip left;
  left.path = "/p/left.png";
  left.fillFrame = true;
  scene.leftFrame = left;
  const QHash<QString, QImage> pictures{{left.path, solid(QSize(64, 36), 0xFFFF0000)}};
  const SlotPictures slots{SlotPicture{&*scene.leftFrame, pictures.value(left.path)}, std::nullopt};
  ScenePaintOptions unrimmed = ScenePaintOptions::editor();
  unrimmed.frameBorder = 0;
  const QSize size(1440, 0);
  const Painted rimmed = paintScene(scene, 0, slots, pictures, ScenePaintOptions::editor(), size);
  const Painted bare = paintScene(scene, 0, slots, pictures, unrimmed, size);

  // Every pixel the border changes lies on a frame's edge; on the edges nothing covers, it is the rim.
  std::vector<QRectF> frames;
  for (const Rect& r : scene.layout().media) frames.push_back(pixelsOf(r, rimmed.frame.size()));
  int rim = 0;
  for (int y = 0; y < rimmed.frame.height(); ++y)
    for (int x = 0; x < rimmed.frame.width(); ++x) {
      if (rimmed.frame.pixel(x, y) == bare.frame.pixel(x, y)) continue;
      const QPointF centre(x + 0.5, y + 0.5);
      const bool onEdge = std::any_of(frames.begin(), frames.end(), [&](const QRectF& f) {
        return f.contains(centre) && !f.adjusted(2, 2, -2, -2).contains(centre);
      });
      ASSERT_TRUE(onEdge) << x << "," << y;
      rim += rimmed.frame.pixel(x, y) == kRim;
    }
  double perimeters = 0;
  for (const QRectF& f : frames) perimeters += 2 * (f.width() + f.height());
  EXPECT_GT(rim, perimeters);  // two pixels deep, most of the way round
  // The left frame's picture stands inside the rim on every side: across the middle of each edge, the
  // pixel on the frame's edge is the rim and the first pixel past the rim's two is the picture.
  const QRectF f = frames[0];
  const int x = int(f.center().x()), y = int(f.center().y());
  const struct {
    const char* side;
    QPoint edge, inner;
  } sides[] = {
      {"left", {int(f.left() + 0.5), y}, {int(f.left() + 2.5), y}},
      {"right", {int(f.right() - 0.5), y}, {int(f.right() - 2.5), y}},
      {"top", {x, int(f.top() + 0.5)}, {x, int(f.top() + 2.5)}},
      {"bottom", {x, int(f.bottom() - 0.5)}, {x, int(f.bottom() - 2.5)}},
  };
  for (const auto& side : sides) {
    EXPECT_EQ(rimmed.frame.pixel(side.edge), kRim) << side.side << std::hex << " " << rimmed.frame.pixel(side.edge);
    EXPECT_TRUE(test::near(rimmed.frame.pixel(side.inner), 0xFFFF0000, 4)) << side.side << std::hex << " "
                                                                           << rimmed.frame.pixel(side.inner);
  }

  for (const ScenePaintOptions& options : {ScenePaintOptions::exportFrame(), ScenePaintOptions::preview()}) {
    const Painted other = paintScene(scene, 0, slots, pictures, options, size);
    int rimmedHere = 0;
    for (int y = 0; y < other.frame.height(); ++y)
      for (int x = 0; x < other.frame.width(); ++x)
        rimmedHere += rimmed.frame.pixel(x, y) == kRim && other.frame.pixel(x, y) == kRim;
    EXPECT_EQ(rimmedHere, 0) << "editor look " << options.editorLook << ", text fit " << int(options.textFit);
  }
}

// On screen the ticker line follows the reader's text size, shrunk to its band when it grows taller;
// its speed stays 35 units a second. The export's ticker keeps the frame's own scale.
TEST(ScenePainter, TheScreensTickerFollowsTheTextSizeAndTheExportsDoesNot) {
  const int theme = firstTheme([](const ThemeLayout& l) { return l.ticker.w > 0 && l.ticker.h > 0.05; });
  Scene scene = plainScene(theme);
  scene.ticker = "Markets open higher";
  const QSize size(1440, qRound(1440 / scene.aspect()));
  const SceneImages images = [](const QString&) { return QImage(); };
  const auto ticker = [&](ScenePaintOptions options, double scale) {
    options.tickerTextScale = scale;
    return ScenePainter::make(scene, size, images, options).ticker();
  };
  const double band = pixelsOf(scene.layout().ticker, size).height();
  for (ScenePaintOptions options : {ScenePaintOptions::preview(), ScenePaintOptions::editor()}) {
    SCOPED_TRACE(options.editorLook ? "editor" : "live preview");
    const TickerCrawl plain = ticker(options, 1);
    ASSERT_LT(plain.lineHeight() * 1.5, band);
    const TickerCrawl larger = ticker(options, 1.5);
    EXPECT_DOUBLE_EQ(larger.fontSize(), plain.fontSize() * 1.5);
    EXPECT_GT(larger.lineWidth(), plain.lineWidth() * 1.3);
    EXPECT_EQ(larger.cycleMillis(), tickerCycleMillis(larger.lineWidth() + 48));
    const TickerCrawl huge = ticker(options, 3 * band / plain.lineHeight());
    EXPECT_LE(huge.lineHeight(), band + 1);
  }
  EXPECT_EQ(ticker(ScenePaintOptions::exportFrame(), 1.5).fontSize(), ticker(ScenePaintOptions::exportFrame(), 1).fontSize());
}

// The exported ticker of every theme at the large export heights: its line fits the band, and none of
// its letters (capitals, accents, descenders) is cut by the band's top or bottom edge.
TEST(ScenePainter, TheExportedTickerFitsItsBandInEveryTheme) {
  const QString text = QString::fromUtf8("ÉQUIPE jpgy | Ågÿ \u0930\u093e\u091c\u094d\u092f");
  const SceneImages images = [](const QString& key) {
    return key.startsWith("asset:assets/backgrounds/") ? solid(QSize(64, 36), kBackdrop) : QImage();
  };
  const ScenePaintOptions options = ScenePaintOptions::exportFrame();
  int checked = 0;
  for (int theme = 0; theme < kThemeCount; ++theme) {
    const ThemeLayout& layout = layoutFor(theme);
    if (!(layout.ticker.w > 0 && layout.ticker.h > 0)) continue;
    for (const int height : {720, 1080}) {
      SCOPED_TRACE(testing::Message() << "theme " << theme << " at " << height << "p");
      const int wide = height * 16 / 9;
      const QSize size = layout.aspect > 1 ? QSize(wide, height) : layout.aspect < 1 ? QSize(height, wide) : QSize(height, height);
      Scene without = plainScene(theme);
      Scene with = without;
      with.ticker = text;
      const ScenePainter bare = ScenePainter::make(without, size, images, options);
      const ScenePainter crawling = ScenePainter::make(with, size, images, options, &bare);
      QImage a, b;
      bare.paintFrame(a, {}, 0);
      crawling.paintFrame(b, {}, 0);
      a = a.convertToFormat(QImage::Format_ARGB32);
      b = b.convertToFormat(QImage::Format_ARGB32);

      const QRectF band(layout.ticker.x * size.width(), layout.ticker.y * size.height(), layout.ticker.w * size.width(),
                        layout.ticker.h * size.height());
      EXPECT_LE(crawling.ticker().lineHeight(), band.height() + 1e-9);
      // The ink is where the two frames differ; the band's edge rows must have none.
      const int left = std::max(0, int(std::ceil(band.left()))), right = std::min(size.width(), int(band.right()));
      const int top = int(std::round(band.top())), bottom = int(std::round(band.bottom())) - 1;
      auto inkIn = [&](int row) {
        int ink = 0;
        for (int x = left; x < right; ++x) ink += !test::near(a.pixel(x, row), b.pixel(x, row), 24);
        return ink;
      };
      int inkInside = 0;
      for (int row = top + 1; row < bottom; ++row) inkInside += inkIn(row);
      if (inkInside == 0) continue;  // letters in the band's own colour leave nothing to see
      ++checked;
      EXPECT_EQ(inkIn(top), 0) << "ink on the band's top row";
      EXPECT_EQ(inkIn(bottom), 0) << "ink on the band's bottom row";
    }
  }
  EXPECT_GT(checked, 200);
}

// On a screen that keeps its elements' clocks, each text moves by its own clock and the ticker by the time
// since its text came: started together, they stand where the frame time alone would put them.
TEST(ScenePainter, AScreensOwnClocksMoveItsTextsAndTicker) {
  const int theme = firstTheme([](const ThemeLayout& l) { return l.ticker.w > 0 && l.ticker.h > 0 && l.title.w > 0.3; });
  Scene scene = plainScene(theme);
  scene.headline = "Flood waters recede";
  scene.ticker = "Markets open higher as the monsoon arrives";
  scene.textStyle("headline").animation = "Rise";
  const ScenePainter painter = ScenePainter::make(scene, QSize(720, qRound(720 / scene.aspect())), [](const QString& key) {
    return key.startsWith("asset:assets/backgrounds/") ? solid(QSize(64, 36), kBackdrop) : QImage();
  }, ScenePaintOptions::preview());
  const std::vector<AnimatedText> texts = painter.animatedTexts(0);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), (AnimatedText{"headline\nFlood waters recede", "Rise", 3}));

  auto frame = [&](const FrameTimes& times) {
    QImage image(painter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, {}, times);
    return image;
  };
  ElementClocks clocks;
  clocks.follow(texts, scene.ticker, 50);
  EXPECT_EQ(frame({0, 0, 50.125, &clocks}), frame({0, 0.125, 0.125}));
  EXPECT_EQ(frame({0, 0, 51.25, &clocks}), frame({0, 1.25, 1.25}));
  EXPECT_NE(frame({0, 0, 51.25, &clocks}), frame({0, 51.25, 51.25}));
}

TEST(ScenePainter, LogoDiscInItsRectangle) {
  Scene scene = plainScene(firstTheme([](const ThemeLayout& l) { return l.ticker.w > 0; }));
  scene.showLogo = true;
  const Rect r = scene.logoDisplayRect();
  const Painted p = paintScene(scene, 0, {}, {}, ScenePaintOptions::exportFrame(), QSize(1440, 0));
  const double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  const double radius = std::min(r.w * p.frame.width(), r.h * p.frame.height()) / 2;
  const double ring = 0.94 * radius / p.frame.width(), red = 0.8 * radius / p.frame.width();
  EXPECT_TRUE(test::near(p.at(cx - ring, cy), 0xFFFFFFFF, 8)) << std::hex << p.at(cx - ring, cy);
  EXPECT_TRUE(test::near(p.at(cx - red, cy), 0xFFC71930, 8)) << std::hex << p.at(cx - red, cy);
}

TEST(ScenePainter, WatermarkTextAtItsOpacityAndImageWatermarkWithoutImageShowsNothing) {
  Scene scene = plainScene(firstTheme([](const ThemeLayout& l) { return l.media.empty(); }));
  scene.content.set("watermarkEnabled", "true");
  // Below the theme's panels, where only the backdrop lies under the watermark.
  scene.content.set("layout.watermark", "[0.05, 0.865, 0.3, 0.06]");
  scene.content.set("watermarkOpacity", "0.5");
  scene.content.set("watermarkText", "IIIIIIII");
  const Painted text = paintScene(scene);
  const QImage region = text.frame.copy(QRectF(0.05 * 720, 0.865 * text.frame.height(), 0.3 * 720, 0.06 * text.frame.height()).toRect());
  int brightest = 0;
  for (int y = 0; y < region.height(); ++y)
    for (int x = 0; x < region.width(); ++x) brightest = std::max(brightest, qRed(region.pixel(x, y)));
  // White at half opacity over the backdrop, never fully white.
  EXPECT_NEAR(brightest, qRound(255 * 0.5 + qRed(kBackdrop) * 0.5), 4);

  scene.content.set("watermarkType", "image");
  const Painted image = paintScene(scene);
  const Painted none = [&] {
    Scene off = scene;
    off.content.set("watermarkEnabled", "false");
    return paintScene(off);
  }();
  EXPECT_EQ(image.frame, none.frame);
}

TEST(ScenePainter, ZeroLengthPartWithoutClipsPaintsAtAnyTime) {
  for (const int theme : {0, 37, 111, 142}) {
    Scene scene{Scene::Args{.theme = theme}};
    scene.clips.clear();
    for (const double t : {0.0, -1.0, 1e9, std::nan("")}) {
      const Painted p = paintScene(scene, t, {std::nullopt, std::nullopt});
      EXPECT_EQ(p.frame.size().width(), 720);
      EXPECT_EQ(qAlpha(p.frame.pixel(0, 0)), 255);
    }
  }
}

// A preview paints the editor's live part: painting must not store defaults in it, or every paint would
// look like an edit and start an autosave.
TEST(ScenePainter, PaintingLeavesThePartUnchanged) {
  for (int theme = 0; theme < kThemeCount; ++theme) {
    Scene scene{Scene::Args{.theme = theme}};
    scene.textSettings = {};  // every style comes from the theme's defaults
    const QByteArray before = Project(Project::Args{.scenes = {scene}}).toJsonText();
    for (const ScenePaintOptions& options : {ScenePaintOptions::exportFrame(), ScenePaintOptions::preview()})
      paintScene(scene, 1.5, {}, {}, options, QSize(180, 0));
    headlineRectFor(scene, QStringLiteral("a headline that needs more than one line to fit its card"), 180 / 360.0);
    EXPECT_EQ(Project(Project::Args{.scenes = {scene}}).toJsonText(), before) << theme;
  }
}

// The export decodes exactly the listed pictures before it paints: a picture the painter asks for that
// is not listed would be painted as missing without the export ever checking it.
TEST(ScenePainter, AsksOnlyForThePicturesItLists) {
  Clip photo;
  photo.path = "/m/photo.png";
  photo.seconds = 2;
  Clip video = photo;
  video.path = "/m/video.mp4";
  video.video = true;
  for (int theme = 0; theme < kThemeCount; ++theme) {
    Scene scene{Scene::Args{.theme = theme}};
    scene.logoPath = "/m/logo.png";
    scene.reporterPath = "/m/reporter.png";
    scene.advertisementPath = "/m/advert.png";
    scene.content.set("sponsorRightPath", "/m/sponsor.png");
    scene.content.set("watermarkEnabled", "true");
    scene.content.set("watermarkType", "image");
    scene.content.set("watermarkImage", "/m/mark.png");
    scene.clips = {photo, video};
    scene.leftFrame = photo;
    scene.rightFrame = video;
    QStringList listed;
    for (const NeededImage& needed : ScenePainter::imagesNeeded(scene)) listed << needed.key();
    EXPECT_EQ(listed.removeDuplicates(), 0) << theme;
    EXPECT_FALSE(listed.contains("/m/video.mp4")) << theme;
    QStringList asked;
    const SceneImages images = [&](const QString& key) {
      asked << key;
      return solid(QSize(8, 8), 0xFF808080);
    };
    for (const ScenePaintOptions& options : {ScenePaintOptions::exportFrame(), ScenePaintOptions::preview()})
      ScenePainter::make(scene, QSize(180, qRound(180 / scene.aspect())), images, options);
    for (const QString& key : asked) EXPECT_TRUE(listed.contains(key)) << theme << " asks for " << key.toStdString();
  }
}

}  // namespace
}  // namespace vantrel
