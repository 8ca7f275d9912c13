#include "app/core/failure.h"
#include "app/export/windows_frame_renderer.h"
#include "app/model/demo_advertisement.h"
#include "app/model/project.h"
#include "tests/support/palette_pictures.h"
#include "tests/support/parts.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace vantrel {
namespace {

QByteArray png(QSize size, QRgb color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(color));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

constexpr QRgb kBackdrop = 0xFF3060A0;

// Bundled pictures and media files of the test's own, in a temporary install folder.
class FrameRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("VANTREL_INSTALL_DIR", dir.path().toUtf8());
  }
  void TearDown() override { qunsetenv("VANTREL_INSTALL_DIR"); }

  Scene scene(int theme) {
    Scene s(Scene::Args{.theme = theme});
    test::writeFile(dir.path() + "/" + s.backgroundAsset(), png(QSize(64, 36), kBackdrop));
    if (const std::optional<QString> sample = demoAdvertisement(theme))
      test::writeFile(dir.path() + "/" + *sample, png(QSize(20, 40), 0xFF00FF00));
    return s;
  }
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + "/media/" + name;
    test::writeFile(path, bytes);
    return path;
  }

  QTemporaryDir dir;
};

TEST_F(FrameRendererTest, PrepareFailsWithTheSentenceOfTheFirstBadPicture) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    std::string sentence;
  };
  const Case cases[] = {
      {"missing logo", [&](Scene& s) { s.logoPath = dir.path() + "/media/logo.png"; }, "Media is missing: logo.png"},
      {"folder as reporter photo", [&](Scene& s) { s.reporterPath = dir.path(); },
       "Media is missing: " + QFileInfo(dir.path()).fileName().toStdString()},
      {"undecodable photo",
       [&](Scene& s) {
         Clip c;
         c.path = file("bad.jpg", "not a picture");
         c.seconds = 2;
         s.clips = {c};
       },
       "Could not read bad.jpg."},
      {"missing watermark image",
       [&](Scene& s) {
         s.content.set("watermarkEnabled", "true");
         s.content.set("watermarkType", "image");
         s.content.set("watermarkImage", dir.path() + "/media/mark.png");
       },
       "Media is missing: mark.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s = scene(0);
    c.change(s);
    WindowsFrameRenderer renderer;
    try {
      renderer.prepare(s, QSize(320, 180));
      ADD_FAILURE() << "prepare succeeded";
    } catch (const Failure& e) {
      EXPECT_EQ(std::string(e.what()), c.sentence);
    }
    // Nothing is painted for a part that was not prepared, and nothing crashes.
    EXPECT_TRUE(renderer.frame({}, 0).isNull());
  }
  // A watermark switched off, or of type text, never asks for its image; an empty path is skipped.
  Scene s = scene(0);
  s.content.set("watermarkImage", dir.path() + "/media/mark.png");
  s.content.set("watermarkType", "image");
  s.logoPath = QString();
  WindowsFrameRenderer renderer;
  EXPECT_NO_THROW(renderer.prepare(s, QSize(320, 180)));
}

// Phone photos of 48 megapixels and more are above the reader's allocation limit when decoded whole;
// they are decoded at the working width, turned as their camera tag says.
TEST_F(FrameRendererTest, HugePhotosAreDecodedAtTheWorkingSizeAndTurned) {
  const struct {
    QSize size;
    QImageIOHandler::Transformation turn;
    QSize decoded;
  } cases[] = {
      {{8000, 6000}, QImageIOHandler::TransformationNone, {1920, 1440}},
      {{7000, 4800}, QImageIOHandler::TransformationRotate90, {1920, 2800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    QImage big(c.size, QImage::Format_RGB32);
    big.fill(QColor(20, 160, 60));
    QByteArray bytes;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "jpeg");
      writer.setTransformation(c.turn);
      ASSERT_TRUE(writer.write(big));
    }
    big = QImage();
    const QString path = file("big.jpg", bytes);
    WindowsFrameRenderer renderer;
    const QImage decoded = renderer.image(path);
    EXPECT_EQ(decoded.size(), c.decoded);
    const QColor centre = decoded.pixelColor(decoded.width() / 2, decoded.height() / 2);
    EXPECT_NEAR(centre.green(), 160, 6);
  }
  // What really is no picture keeps its sentence.
  WindowsFrameRenderer renderer;
  EXPECT_THROW(renderer.image(file("truncated.jpg", QByteArray("\xff\xd8\xff", 3))), Failure);
}

TEST_F(FrameRendererTest, FrameIsOpaqueRgbaOfTheExportSizeWithCachedPhotos) {
  // A one-slot theme whose ticker band lies in the frame.
  Scene s = scene(test::themeWithSlots(1));
  Clip photo;
  photo.path = file("photo.png", png(QSize(400, 300), 0xFFE02020));
  photo.seconds = 3;
  photo.fillFrame = true;
  s.clips = {photo};
  WindowsFrameRenderer renderer;
  renderer.prepare(s, QSize(640, 360));
  const QImage cached = renderer.image(photo.path);
  EXPECT_EQ(cached.width(), 1920);  // decoded at the export's working width
  EXPECT_EQ(cached.height(), 1440);
  EXPECT_EQ(cached.cacheKey(), renderer.image(photo.path).cacheKey());

  QImage frame = renderer.frame({SlotPicture{&s.clips[0], cached}}, 1.0);
  ASSERT_EQ(frame.size(), QSize(640, 360));
  ASSERT_EQ(frame.format(), QImage::Format_RGBA8888);
  ASSERT_EQ(frame.bytesPerLine(), 640 * 4);
  // Straight RGBA bytes: the photo's red fills the slot's centre.
  const Rect slot = s.layout().media[0];
  const uchar* p = frame.constScanLine(static_cast<int>((slot.y + slot.h / 2) * 360)) +
                   4 * static_cast<int>((slot.x + slot.w / 2) * 640);
  EXPECT_NEAR(p[0], 0xE0, 2);
  EXPECT_NEAR(p[1], 0x20, 2);
  EXPECT_NEAR(p[2], 0x20, 2);
  EXPECT_EQ(p[3], 255);
  for (int y = 0; y < frame.height(); y += 7)
    for (int x = 0; x < frame.width(); x += 7) ASSERT_EQ(frame.constScanLine(y)[4 * x + 3], 255);

  // The same target is reused from frame to frame.
  const uchar* before = frame.constBits();
  renderer.paint(frame, {SlotPicture{&s.clips[0], cached}}, 1.5);
  EXPECT_EQ(frame.constBits(), before);
  EXPECT_EQ(frame.format(), QImage::Format_RGBA8888);
  renderer.dispose();
  EXPECT_TRUE(renderer.frame({}, 0).isNull());
}

// A palette picture larger than the frame is shrunk in full colour: a 1-bit one is no black-and-white
// noise, a 256-colour one keeps its shades.
TEST_F(FrameRendererTest, PalettePicturesKeepTheirColoursInTheFrame) {
  for (const test::PalettePicture& picture : test::writePalettePictures(dir.path() + "/media")) {
    SCOPED_TRACE(picture.what);
    Scene s = scene(test::themeWithSlots(1));
    s.showLogo = false;
    s.clips = {test::palettePhoto(picture)};
    WindowsFrameRenderer renderer;
    renderer.prepare(s, QSize(1280, 720));
    const QImage frame = renderer.frame({SlotPicture{&s.clips[0], renderer.image(picture.path)}}, 1.0);
    ASSERT_FALSE(frame.isNull());
    const QRect row = test::middleRow(s.layout().media[0], QRectF(0, 0, 1280, 720));
    EXPECT_TRUE(test::keptColours(picture, frame, row));
  }
}

TEST_F(FrameRendererTest, FramesPaintedOnSeveralThreadsMatchFramesPaintedInTurn) {
  Scene s = scene(37);
  s.ticker = "Results are coming in from every district";
  s.content.set("watermarkEnabled", "true");
  s.content.set("watermarkText", "Vantrel");
  s.textStyle("headline").animation = "Pulse";
  WindowsFrameRenderer renderer;
  renderer.prepare(s, QSize(480, 270));
  std::vector<QImage> expected;
  for (int f = 0; f < 16; ++f) expected.push_back(renderer.frame({}, f / 24.0));
  std::vector<std::future<bool>> workers;
  for (int w = 0; w < 4; ++w)
    workers.push_back(std::async(std::launch::async, [&, w] {
      QImage target;
      bool same = true;
      for (int round = 0; round < 3; ++round)
        for (int f = w; f < 16; f += 2) {
          renderer.paint(target, {}, f / 24.0);
          same = same && target == expected[f];
        }
      return same;
    }));
  for (auto& w : workers) EXPECT_TRUE(w.get());
  EXPECT_NE(expected[0], expected[8]);  // the frames do move
}

}  // namespace
}  // namespace vantrel
