/*
 * Checks crop geometry and the crop page. Pure functions are tested with tables of worked numbers:
 * the source rectangle for an aspect, zoom and offset, the output size, decode limits, the circle
 * mask and dragging. The page tests push an ImageCropPage onto a Navigator, drive it through
 * UiDriver and read the outcome from the QFuture returned by push, cropImageFile or
 * pickCroppedImage. Pictures are written as real JPEGs under test::homeDir, so decoding runs on
 * actual files.
 */
#include "app/render/image_crop.h"
#include "app/render/image_crop_page.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPushButton>

#include "app/core/failure.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

// A render that produced no PNG gives a null image here, so the size asserts that follow fail
// instead of reading pixels.
QImage pngImage(const QByteArray& png) {
  QImage image;
  image.loadFromData(png, "PNG");
  return image;
}

// EXPECT_TRUE records a failed save without stopping the test; a later decode then fails on the
// missing file.
QString writeJpeg(const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  const QString path = test::homeDir() + "/" + name;
  EXPECT_TRUE(image.save(path, "JPG"));
  return path;
}

// Offsets run 0..1 per axis, the source rectangle is in image pixels, and the output is the size
// croppedOutputSize gives for that source.
struct CropCase {
  QSizeF image;
  QPointF offset;
  double aspect, zoom;
  QRectF source;
  QSize output;
};

TEST(ImageCrop, SourceRectangleAndOutputSize) {
  // Worked rows: 2048×1536 at 16:9 keeps the full width, so height 2048/(16/9)=1152, centred at
  // (1536−1152)/2=192. Zoom 2 halves that to 1024×576, and offset (0,1) pins it left and bottom at
  // 1536−576=960. A square at zoom 5 in 300×200 is 200/5=40, at (300−40)/2=130 and (200−40)/2=80.
  // A 0.4×0.2 image gives the 0.2 square at x=0.1, and the output is still 1×1.
  const CropCase cases[] = {
      {{2048, 1536}, {0.5, 0.5}, 16.0 / 9.0, 1, {0, 192, 2048, 1152}, {1024, 576}},
      {{2048, 1536}, {0, 1}, 16.0 / 9.0, 2, {0, 960, 1024, 576}, {1024, 576}},
      {{300, 200}, {0.5, 0.5}, 1, 5, {130, 80, 40, 40}, {40, 40}},    // never enlarged
      {{300, 200}, {-3, 7}, 1, 1, {0, 0, 200, 200}, {200, 200}},     // offsets clamped
      {{0.4, 0.2}, {0.5, 0.5}, 1, 1, {0.1, 0, 0.2, 0.2}, {1, 1}},    // under a pixel still renders
  };
  for (const CropCase& c : cases) {
    const QRectF source = cropSourceRect(c.image, c.offset, c.aspect, c.zoom);
    EXPECT_NEAR(source.left(), c.source.left(), 1e-9) << c.image.width();
    EXPECT_NEAR(source.top(), c.source.top(), 1e-9) << c.image.width();
    EXPECT_NEAR(source.width(), c.source.width(), 1e-9) << c.image.width();
    EXPECT_NEAR(source.height(), c.source.height(), 1e-9) << c.image.width();
    // The table has a 2048×1152 source coming out at 1024×576 while the smaller sources keep their
    // own size.
    EXPECT_EQ(croppedOutputSize(source.size()), c.output) << c.image.width();
  }
}

TEST(ImageCrop, DecodesAtMost2048OnTheLongestSide) {
  // 4000×3000 shrinks to 2048×1536, keeping 4:3. The 1000×800 file is left as it is. Undecodable
  // bytes, a missing file and a directory each throw Failure.
  EXPECT_EQ(decodeForCrop(writeJpeg("big.jpg", {4000, 3000})).size(), QSize(2048, 1536));
  EXPECT_EQ(decodeForCrop(writeJpeg("small.jpg", {1000, 800})).size(), QSize(1000, 800));
  test::writeFile(test::homeDir() + "/broken.jpg", "not a picture");
  for (const QString& bad : QStringList{test::homeDir() + "/broken.jpg", test::homeDir() + "/missing.png", test::homeDir()}) {
    EXPECT_THROW(decodeForCrop(bad), Failure) << bad.toStdString();
  }
}

TEST(ImageCrop, CircleIsTransparentOutsideTheOval) {
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::red);
  // Corners (2,2) and (397,397) fall outside the oval inscribed in the 400×400 square, so they
  // must be fully transparent, while the centre keeps the source red.
  const QImage out = pngImage(renderCroppedPng(image, QRectF(0, 0, 400, 400), true));
  ASSERT_EQ(out.size(), QSize(400, 400));
  EXPECT_EQ(qAlpha(out.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(out.pixel(397, 397)), 0);
  EXPECT_EQ(out.pixelColor(200, 200), QColor(Qt::red));
  const QImage square = pngImage(renderCroppedPng(image, QRectF(0, 0, 400, 400), false));
  EXPECT_EQ(qAlpha(square.pixel(2, 2)), 255);
}

TEST(ImageCrop, DragFollowsThePointerAndCentresAFullAxis) {
  const QSizeF image(2048, 1536);
  // A 16:9 crop of a 4:3 image uses the full width and leaves no horizontal slack. The x offset
  // therefore snaps to 0.5 even when it starts at 0.3.
  const QRectF source = cropSourceRect(image, {0.5, 0.5}, 16.0 / 9.0, 1);  // spans the whole width
  const QPointF moved = dragCropOffset({0.3, 0.5}, {40, 20}, source, image, {640, 360});
  EXPECT_DOUBLE_EQ(moved.x(), 0.5);
  EXPECT_LT(moved.y(), 0.5);  // dragging down shows more of the top
  EXPECT_GE(moved.y(), 0.0);
  EXPECT_EQ(cropViewSize({20, 10}, 1.5), QSizeF(0, 0));  // a tiny room never gives a negative view
}

class CropPageTest : public ::testing::Test {
 protected:
  QWidget window;
  Navigator* navigator = new Navigator(&window);
  MessageBar* messages = new MessageBar(&window);
  test::UiDriver ui{&window};

  // The home page makes a pushed page sit at depth 2, so back returns to depth 1. The fixed size
  // gives the page room to lay out its view.
  void SetUp() override { navigator->setHome(new QWidget); navigator->resize(1280, 800); }
};

TEST_F(CropPageTest, ChipsResetTheCropAndUseImageReturnsThePng) {
  QImage wide(1600, 900, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  auto* page = new ImageCropPage(wide, "logo", CropShape::rectangle, std::nullopt, true, messages);
  QFuture<QVariant> done = navigator->push(page);
  ui.settle();
  EXPECT_TRUE(ui.find<QPushButton>("Wide")->isChecked());
  EXPECT_TRUE(ui.find<QPushButton>("Original")->isChecked());
  EXPECT_TRUE(ui.visibleText().contains("Crop logo"));

  page->setZoom(3);
  page->dragBy({100, 0}, {640, 360});
  // Zoom 3 and a drag are undone by clicking the chip that is already checked: zoom returns to 1
  // and the offset to the centre.
  ui.click("Wide");  // the chip already selected still resets
  EXPECT_EQ(page->zoom(), 1);
  EXPECT_EQ(page->offset(), QPointF(0.5, 0.5));
  ui.click("Circle");
  EXPECT_EQ(page->aspect(), 1);
  EXPECT_FALSE(ui.find<QPushButton>("Wide"));  // aspect chips only for rectangles

  // While saving() is true the navigator refuses back. The 900×900 result is the full-height
  // square of the 1600×900 image at zoom 1, and its corner is transparent because the shape is now
  // a circle.
  ui.click("Use image");
  EXPECT_TRUE(page->saving());
  EXPECT_FALSE(navigator->back());  // refused while rendering
  ASSERT_TRUE(ui.waitFor([&] { return done.isFinished(); }));
  const QImage out = pngImage(done.result().toByteArray());
  EXPECT_EQ(out.size(), QSize(900, 900));
  EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0);
}

TEST_F(CropPageTest, CropImageFileGivesNothingWhenLeftAndFailsOnABadFile) {
  const QString path = writeJpeg("story.jpg", {4000, 3000});
  // The 4000×3000 file reaches the page already decoded to 2048×1536. Leaving with back resolves
  // the future with empty bytes, not an error.
  QFuture<QByteArray> left = cropImageFile(navigator->home(), messages, path, "photo");
  ASSERT_TRUE(ui.waitFor([&] { return navigator->depth() == 2; }));
  auto* page = qobject_cast<ImageCropPage*>(navigator->top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->image().size(), QSize(2048, 1536));
  EXPECT_FALSE(ui.find<QPushButton>("Circle"));  // no shape chips unless allowed
  navigator->back();
  ASSERT_TRUE(ui.waitFor([&] { return left.isFinished(); }));
  EXPECT_TRUE(left.result().isEmpty());

  QFuture<QByteArray> bad = cropImageFile(navigator->home(), messages, test::homeDir() + "/none.jpg", "photo");
  ASSERT_TRUE(ui.waitFor([&] { return bad.isFinished(); }));
  // The failure is stored in the future and rethrown by waitForFinished.
  EXPECT_THROW(bad.waitForFinished(), Failure);

  // A typed name of another kind gets past the dialog's filter; it is refused, not decoded.
  test::writeFile(test::homeDir() + "/notes.txt", "text");
  // The dialog function returns an already finished future holding a .txt path. Depth staying 1
  // shows that no crop page was pushed.
  OpenImageDialog typed = [](QWidget*) { return QtFuture::makeReadyFuture(QString(test::homeDir() + "/notes.txt")); };
  QFuture<QByteArray> refused = pickCroppedImage(navigator->home(), messages, typed, false, "photo");
  ASSERT_TRUE(ui.waitFor([&] { return refused.isFinished(); }));
  EXPECT_THROW(refused.waitForFinished(), Failure);
  EXPECT_EQ(navigator->depth(), 1);
}

}  // namespace
}  // namespace vantrel
