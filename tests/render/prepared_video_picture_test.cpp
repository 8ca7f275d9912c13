/*
 * Tests PreparedVideoPicture against VideoSurface::paint. The prepared picture paints from a
 * scaled copy and emits ready once that copy exists. paintPrepared drives the two passes each test
 * needs: the first paint starts the copy, the test waits for ready, and the second paint shows the
 * copy. The tests expect scaled() to count one copy per new picture or box. Until a new copy is
 * ready, the last one keeps showing. Destroying the object while a copy is pending must still
 * return.
 */
#include "app/render/prepared_video_picture.h"
#include "app/render/video_surface.h"
#include "tests/render/pixel_probe.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

using namespace vantrel;
using vantrel::test::largestDifference;

namespace {

// QSignalSpy::wait takes an int of milliseconds, so the shared hang limit is converted once here.
constexpr int hangLimitMs = int(vantrel::test::kHangLimit.count());

// A picture whose every region differs: a colour wheel across, brightness down.
QImage videoPicture(int w = 320, int h = 180) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, QColor::fromHsv(x * 359 / w, 220, 60 + y * 195 / h).rgb());
  return image;
}

QImage canvas(QSize size, qreal ratio) {
  // The backing store is in device pixels while painting stays in logical ones: 200 x 200 at ratio
  // 2 allocates 400 x 400.
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  return image;
}

// Paints and, when a copy is being made, waits for it and paints again.
QImage paintPrepared(PreparedVideoPicture& prepared, const QImage& picture, const Rect& crop, ImageFit fit,
                     const QRectF& box, QSize size, qreal ratio) {
  QSignalSpy ready(&prepared, &PreparedVideoPicture::ready);
  QImage out = canvas(size, ratio);
  {
    QPainter painter(&out);
    prepared.paint(painter, picture, crop, fit, box);
  }
  // If ready already fired during the first paint, the spy is not empty and no wait is needed. A
  // timeout returns a null image, which callers assert against.
  if (ready.isEmpty() && !ready.wait(hangLimitMs)) return {};
  // A fresh black canvas keeps the first pass's pixels out of the result.
  out = canvas(size, ratio);
  QPainter painter(&out);
  prepared.paint(painter, picture, crop, fit, box);
  return out;
}

TEST(PreparedVideoPictureTest, ShowsWhatTheSurfacePaints) {
  struct Case {
    const char* name;
    Rect crop;
    ImageFit fit;
    QRectF box;
    qreal ratio;
  } const cases[] = {
      {"whole picture letterboxed", {0, 0, 1, 1}, ImageFit::Contain, {0, 0, 200, 200}, 1},
      {"a reel crop zoomed in, at an offset", {0.6, 0.1, 0.14, 0.5}, ImageFit::Contain, {10, 4, 180, 150}, 1},
      {"cover on a high-density screen", {0, 0, 1, 1}, ImageFit::Cover, {0, 0, 150, 120}, 2},
  };
  const QImage picture = videoPicture();
  for (const Case& c : cases) {
    PreparedVideoPicture prepared;
    const QSize size(200, 200);
    const QImage shown = paintPrepared(prepared, picture, c.crop, c.fit, c.box, size, c.ratio);
    ASSERT_FALSE(shown.isNull()) << c.name;
    QImage direct = canvas(size, c.ratio);
    {
      QPainter painter(&direct);
      VideoSurface::paint(painter, picture, c.crop, c.fit, c.box);
    }
    // The copy lands on whole device pixels; the direct paint may blend its edges.
    const QRect inner = QRect(QPoint(0, 0), shown.size()).adjusted(2, 2, -2, -2);
    // Only the inner region is compared, with a largestDifference of at most 24.
    EXPECT_LE(largestDifference(shown.copy(inner), direct.copy(inner)), 24) << c.name;
    // Each case uses a new object, and the second paint reuses the copy the first one started.
    EXPECT_EQ(prepared.scaled(), 1) << c.name;
  }
}

TEST(PreparedVideoPictureTest, ScalesEachPictureOnceAndShowsTheLastCopyMeanwhile) {
  PreparedVideoPicture prepared;
  const QImage first = videoPicture();
  const QRectF box(0, 0, 160, 90);
  ASSERT_FALSE(paintPrepared(prepared, first, {0, 0, 1, 1}, ImageFit::Contain, box, {160, 90}, 1).isNull());
  // Repainting with the same picture, crop, fit and box must reuse the existing copy.
  for (int i = 0; i < 5; ++i) {
    QImage again = canvas({160, 90}, 1);
    QPainter painter(&again);
    prepared.paint(painter, first, {0, 0, 1, 1}, ImageFit::Contain, box);
  }
  EXPECT_EQ(prepared.scaled(), 1);

  // A new picture, then a larger box: until each copy is ready the last one stands where it belongs.
  QImage second = videoPicture();
  // Same size as the first picture but all white, so a single pixel tells which copy is on show.
  second.fill(Qt::white);
  QSignalSpy ready(&prepared, &PreparedVideoPicture::ready);
  QImage meanwhile = canvas({320, 180}, 1);
  {
    QPainter painter(&meanwhile);
    prepared.paint(painter, second, {0, 0, 1, 1}, ImageFit::Contain, box);
  }
  // A 160 x 90 box holds the 320 x 180 picture at half scale, so canvas pixel (150, 80) shows
  // picture pixel (300, 160) of the first copy.
  EXPECT_LE(largestDifference(meanwhile.copy(150, 80, 1, 1), first.copy(300, 160, 1, 1)), 24);  // the first, still
  ASSERT_TRUE(ready.wait(hangLimitMs));
  const QRectF larger(0, 0, 320, 180);
  {
    QPainter painter(&meanwhile);
    prepared.paint(painter, second, {0, 0, 1, 1}, ImageFit::Contain, larger);
  }
  // Pixel (300, 170) lies outside the old 160 x 90 box, so it is white only if the old white copy
  // is stretched over the larger box.
  EXPECT_EQ(meanwhile.pixelColor(300, 170), QColor(Qt::white));  // the white copy, stretched
  ASSERT_TRUE(ready.wait(hangLimitMs));
  // Three copies: the first picture, the white one at 160 x 90, and the white one at 320 x 180.
  EXPECT_EQ(prepared.scaled(), 3);

  // Going while a copy is being made waits for it.
  auto gone = std::make_unique<PreparedVideoPicture>();
  QImage out = canvas({160, 90}, 1);
  QPainter painter(&out);
  gone->paint(painter, first, {0, 0, 1, 1}, ImageFit::Contain, box);
  // reset follows the paint with no wait for ready, so the destructor runs while that copy may
  // still be in progress.
  gone.reset();
}

}  // namespace
