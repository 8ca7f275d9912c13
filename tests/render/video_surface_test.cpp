/*
 * Tests VideoSurface's static layout helpers and one real paint. aspectRatio and usableCrop fall
 * back to a square and to the whole picture when their input is unusable. geometry turns an aspect
 * ratio, a normalised crop, a fit and a box into two rectangles: where the whole picture goes and
 * which part of the box it shows. paint is then checked to draw only the cropped part inside the
 * box.
 */
#include "app/render/video_surface.h"
#include "tests/render/pixel_probe.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>

using namespace vantrel;
using vantrel::test::pixelAt;

namespace {

// Compares each edge and size with 1e-6 of slack, and names the failing case by `what`.
void expectRect(const QRectF& actual, const QRectF& expected, const char* what) {
  EXPECT_NEAR(actual.left(), expected.left(), 1e-6) << what;
  EXPECT_NEAR(actual.top(), expected.top(), 1e-6) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

TEST(VideoSurfaceTest, AspectIsOneUntilThePictureHasASize) {
  EXPECT_DOUBLE_EQ(VideoSurface::aspectRatio(QSize(1280, 720)), 1280.0 / 720.0);
  // Any missing, zero or negative side gives 1, so a picture with no size yet is laid out as a
  // square.
  for (QSize unknown : {QSize(), QSize(0, 720), QSize(1280, 0), QSize(-4, 3)})
    EXPECT_DOUBLE_EQ(VideoSurface::aspectRatio(unknown), 1) << unknown.width() << "x" << unknown.height();
}

TEST(VideoSurfaceTest, CropsThatGiveNoAreaShowTheWholePicture) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A crop with zero, negative, NaN or infinite extent falls back to the whole picture, 0, 0, 1,
  // 1.
  for (Rect bad : {Rect{0, 0, 0, 1}, Rect{0, 0, 1, -0.5}, Rect{nan, 0, 1, 1}, Rect{0, 0, inf, 1}, Rect{0, 0, 1, nan}})
    EXPECT_EQ(VideoSurface::usableCrop(bad), (Rect{0, 0, 1, 1}));
  EXPECT_EQ(VideoSurface::usableCrop(Rect{0.25, 0.1, 0.5, 0.8}), (Rect{0.25, 0.1, 0.5, 0.8}));
}

TEST(VideoSurfaceTest, GeometryPlacesTheCropByTheFit) {
  const double wide = 16.0 / 9.0;
  struct Case {
    const char* name;
    double aspect;
    Rect crop;
    ImageFit fit;
    QRectF box;
    QRectF picture;
    QRectF visible;
  };
  // For the letterbox case, the picture is 900 / (16/9) = 506.25 high and centred at (900 -
  // 506.25) / 2 = 196.875. For the cover case, 900 high makes it 1600 wide, centred at (900 -
  // 1600) / 2 = -350. For the quarter crop, 0.5 of the picture filling 100 px makes it 200 px and
  // pulls it back 100 from (10, 20).
  const Case cases[] = {
      {"whole picture in its own shape", wide, {0, 0, 1, 1}, ImageFit::Contain, {0, 0, 1600, 900},
       {0, 0, 1600, 900}, {0, 0, 1600, 900}},
      {"whole picture letterboxed in a square", wide, {0, 0, 1, 1}, ImageFit::Contain, {0, 0, 900, 900},
       {0, 196.875, 900, 506.25}, {0, 196.875, 900, 506.25}},
      {"middle half of 16:9 is 8:9, full height with bars", wide, {0.25, 0, 0.5, 1}, ImageFit::Contain,
       {0, 0, 1600, 900}, {0, 0, 1600, 900}, {400, 0, 800, 900}},
      {"cover cuts the sides of a square box", wide, {0, 0, 1, 1}, ImageFit::Cover, {0, 0, 900, 900},
       {-350, 0, 1600, 900}, {0, 0, 900, 900}},
      {"lower right quarter covering a box at an offset", 1, {0.5, 0.5, 0.5, 0.5}, ImageFit::Cover, {10, 20, 100, 100},
       {-90, -80, 200, 200}, {10, 20, 100, 100}},
      {"unknown size lays out a square picture", 1, {0, 0, 1, 1}, ImageFit::Contain, {0, 0, 200, 100},
       {50, 0, 100, 100}, {50, 0, 100, 100}},
      {"fill stretches the crop", wide, {0, 0, 0.5, 1}, ImageFit::Fill, {0, 0, 100, 100},
       {0, 0, 200, 100}, {0, 0, 100, 100}},
      {"a crop with no area is the whole picture", wide, {0, 0, 0, 0}, ImageFit::Contain, {0, 0, 1600, 900},
       {0, 0, 1600, 900}, {0, 0, 1600, 900}},
  };
  for (const Case& c : cases) {
    const VideoSurface::Geometry g = VideoSurface::geometry(c.aspect, c.crop, c.fit, c.box);
    expectRect(g.picture, c.picture, c.name);
    expectRect(g.visible, c.visible, c.name);
  }
}

TEST(VideoSurfaceTest, PaintsOnlyTheCropInsideTheBox) {
  // A 16:9 picture: red left quarter, green middle half, blue right quarter.
  QImage picture(160, 90, QImage::Format_RGB32);
  QPainter p(&picture);
  p.fillRect(0, 0, 40, 90, Qt::red);
  p.fillRect(40, 0, 80, 90, Qt::green);
  p.fillRect(120, 0, 40, 90, Qt::blue);
  p.end();
  QImage target(320, 180, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  QPainter painter(&target);
  // The middle half of a 16:9 picture is 8:9, so in a 320 x 180 box it is 160 wide, from x 80 to
  // 240. The probes at 82 and 237 fall just inside it, and those at 70 and 250 fall in the bars.
  VideoSurface::paint(painter, picture, Rect{0.25, 0, 0.5, 1}, ImageFit::Contain, QRectF(0, 0, 320, 180));
  painter.end();
  // The middle half fills the full height of an 8:9 box in the middle; bars on both sides stay empty.
  EXPECT_EQ(pixelAt(target, 160, 90), qRgb(0, 255, 0));
  EXPECT_EQ(pixelAt(target, 82, 5), qRgb(0, 255, 0));
  EXPECT_EQ(pixelAt(target, 237, 174), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(pixelAt(target, 70, 90)), 0);
  EXPECT_EQ(qAlpha(pixelAt(target, 250, 90)), 0);
}

}  // namespace
