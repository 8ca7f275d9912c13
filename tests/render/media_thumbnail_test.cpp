#include "app/render/media_thumbnail.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QTest>

#include <memory>

#include "app/core/promises.h"
#include "app/model/theme_layout.h"
#include "app/render/asset_images.h"
#include "app/render/live_video.h"
#include "app/render/scene_thumbnail.h"
#include "app/ui/app_bar.h"
#include "tests/render/pixel_probe.h"
#include "tests/support/palette_pictures.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::homeDir;
using test::near;
using test::pixelAt;

// A frame maker whose answers the test gives, one call at a time.
struct FakeFrames {
  struct Call {
    QString path;
    double seconds = 0;
    std::shared_ptr<QPromise<QByteArray>> promise;
  };
  std::vector<Call> calls;

  VideoFrames source() {
    return [this](const QString& path, double seconds) {
      auto promise = promises::make<QByteArray>();
      calls.push_back({path, seconds, promise});
      return promise->future();
    };
  }
  void answer(size_t i, const QByteArray& bytes) {
    calls[i].promise->addResult(bytes);
    calls[i].promise->finish();
  }
  // The paths are checked side by side, so calls that start together come in any order.
  void answerPath(const QString& path, const QByteArray& bytes) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].path == path) return answer(i, bytes);
    ADD_FAILURE() << "never asked for " << path.toStdString();
  }
  const Call* find(const QString& path) const {
    for (const Call& c : calls)
      if (c.path == path) return &c;
    return nullptr;
  }
};

QByteArray png(QColor colour, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString file(const QString& name, const QByteArray& bytes = "x") {
  const QString path = homeDir() + "/thumbs/" + name;
  test::writeFile(path, bytes);
  return path;
}

Clip video(const QString& path, double trimStart = 0) {
  Clip c;
  c.path = path;
  c.name = QFileInfo(path).fileName();
  c.video = true;
  c.seconds = 4;
  c.trimStart = trimStart;
  return c;
}

Clip photo(const QString& path) {
  Clip c = video(path);
  c.video = false;
  return c;
}

// What the pictures give once everything asked for has arrived.
QImage settledPicture(ClipPictures& pictures, const Clip& clip) {
  QObject receiver;
  std::optional<QImage> shown;
  EXPECT_TRUE(test::waitUntil([&] { return (shown = pictures.clip(clip, &receiver, [] {})).has_value(); }));
  return shown.value_or(QImage());
}

// A clip's thumbnail painted into a box of its own.
QImage thumbnailIn(QSize size, const Clip& clip, const QImage& shown) {
  QImage box(size, QImage::Format_ARGB32_Premultiplied);
  box.fill(Qt::transparent);
  QPainter painter(&box);
  paintClipThumbnail(painter, box.rect(), clip, shown);
  return box;
}

// Lets every picture job end and its answer arrive, answers that start more jobs included.
void settle() {
  do {
    pictureWorkers()->waitForDone();
    test::deliverPosted(2);
  } while (!pictureWorkers()->waitForDone(0));
}

// Waits for the frame maker to have been asked `n` times, then for every check that could still
// lead to another call.
::testing::AssertionResult calledTimes(const FakeFrames& frames, size_t n) {
  if (!test::waitUntil([&] { return frames.calls.size() >= n; }))
    return ::testing::AssertionFailure() << frames.calls.size() << " calls, expected " << n;
  settle();
  if (frames.calls.size() == n) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << frames.calls.size() << " calls, expected " << n;
}

TEST(ClipPictures, AFrameIsMadeOncePerPathAndTrimStartByAtMostThreeProgramsLatestFirst) {
  FakeFrames frames;
  ClipPictures pictures(frames.source());
  std::vector<std::unique_ptr<QObject>> receivers;
  std::vector<Clip> clips;
  for (int i = 0; i < 8; ++i) {
    clips.push_back(video(file(QString("v%1.mp4").arg(i)), i == 0 ? 12.5 : 0));
    receivers.push_back(std::make_unique<QObject>());
    EXPECT_FALSE(pictures.clip(clips.back(), receivers.back().get(), [] {}).has_value());
  }
  ASSERT_TRUE(calledTimes(frames, 3));
  EXPECT_EQ(pictures.runningPrograms(), 3);
  ASSERT_NE(frames.find(clips[0].path), nullptr);
  EXPECT_EQ(frames.find(clips[0].path)->seconds, 12.5);

  // A finished program hands its slot to the latest request still wanted; v6 is no longer wanted.
  receivers[6].reset();
  int arrivals = 0;
  pictures.clip(clips[0], receivers[0].get(), [&] { ++arrivals; });
  frames.answerPath(clips[0].path, png(Qt::red, {320, 180}));
  ASSERT_TRUE(calledTimes(frames, 4));
  EXPECT_EQ(frames.calls[3].path, clips[7].path);
  frames.answerPath(clips[1].path, {});
  ASSERT_TRUE(calledTimes(frames, 5));
  EXPECT_EQ(frames.calls[4].path, clips[5].path);
  EXPECT_TRUE(test::waitUntil([&] { return arrivals == 1; }));
  EXPECT_LE(pictures.runningPrograms(), ClipPictures::maxPrograms);

  // Kept: a rebuilt thumbnail, or the same clip renamed, asks for nothing; a new trim start does.
  Clip renamed = clips[0];
  renamed.name = "renamed.mp4";
  const QImage frame = settledPicture(pictures, renamed);
  EXPECT_EQ(frame.size(), QSize(320, 180));
  // No bytes: no picture for the thumbnail that asked, which does not ask again.
  const std::optional<QImage> none = pictures.clip(clips[1], receivers[1].get(), [] {});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->isNull());
  EXPECT_EQ(frames.calls.size(), 5u);
  Clip later = clips[0];
  later.trimStart = 13;
  QObject receiver;
  pictures.clip(later, &receiver, [] {});
  for (size_t i = 0; i < frames.calls.size(); ++i)
    if (frames.calls[i].promise->future().isRunning()) frames.answer(i, {});
  auto latest = [&] {
    return std::find_if(frames.calls.begin(), frames.calls.end(), [](const FakeFrames::Call& c) { return c.seconds == 13; });
  };
  ASSERT_TRUE(test::waitUntil([&] { return latest() != frames.calls.end(); }));
  EXPECT_EQ(latest()->path, clips[0].path);
  for (const FakeFrames::Call& c : frames.calls) EXPECT_NE(c.path, clips[6].path);
}

TEST(ClipPictures, OnlyAnAbsoluteRegularFileReachesTheFrameMakerAndBadBytesShowTheFallback) {
  FakeFrames frames;
  ClipPictures pictures(frames.source());
  QDir().mkpath(homeDir() + "/thumbs/folder.mp4");
  for (const QString& path : QStringList{QString(), QString("relative/clip.mp4"), homeDir() + "/thumbs/missing.mp4",
                              homeDir() + "/thumbs/folder.mp4"})
    EXPECT_TRUE(settledPicture(pictures, video(path)).isNull()) << path.toStdString();
  EXPECT_TRUE(frames.calls.empty());

  const Clip garbled = video(file("garbled.mp4"));
  QObject receiver;
  pictures.clip(garbled, &receiver, [] {});
  ASSERT_TRUE(calledTimes(frames, 1));
  frames.answer(0, "not a picture");
  const QImage shown = settledPicture(pictures, garbled);
  EXPECT_TRUE(shown.isNull());

  // The fallback tile: its colour, a light icon in the middle, corners rounded off.
  const QImage tile = thumbnailIn(QSize(120, 90), garbled, shown);
  EXPECT_TRUE(near(pixelAt(tile, 10, 45), kThumbnailFallback));
  EXPECT_EQ(qAlpha(pixelAt(tile, 0, 0)), 0);
  const QRect icon = test::differingBounds(tile.copy(30, 15, 60, 60), QColor::fromRgba(kThumbnailFallback), 60);
  EXPECT_FALSE(icon.isEmpty());
}

TEST(ClipPictures, AVideoFrameIsNeverEnlargedAndAPhotoCoversItsBox) {
  FakeFrames frames;
  ClipPictures pictures(frames.source());
  const Clip clip = video(file("small.mp4"));
  QObject receiver;
  pictures.clip(clip, &receiver, [] {});
  ASSERT_TRUE(calledTimes(frames, 1));
  frames.answer(0, png(Qt::red, {160, 90}));
  const QImage frame = settledPicture(pictures, clip);

  const QImage box = thumbnailIn(QSize(400, 400), clip, frame);
  EXPECT_EQ(test::inkBounds(box), QRect(120, 155, 160, 90));
  EXPECT_TRUE(near(pixelAt(box, 200, 200), 0xFFFF0000));

  // A portrait photo in a landscape box: its middle band fills the box, top and bottom cut.
  QImage portrait(300, 900, QImage::Format_RGB32);
  QPainter bands(&portrait);
  bands.fillRect(0, 0, 300, 300, Qt::red);
  bands.fillRect(0, 300, 300, 300, Qt::blue);
  bands.fillRect(0, 600, 300, 300, Qt::green);
  bands.end();
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  portrait.save(&buffer, "PNG");
  const Clip still = photo(file("portrait.png", encoded));
  const QImage decoded = settledPicture(pictures, still);
  EXPECT_EQ(decoded.width(), 256);
  const QImage wide = thumbnailIn(QSize(300, 100), still, decoded);
  for (const QPoint at : {QPoint(150, 4), QPoint(150, 50), QPoint(150, 96), QPoint(20, 50), QPoint(280, 50)})
    EXPECT_TRUE(near(pixelAt(wide, at.x(), at.y()), 0xFF0000FF, 12)) << at.x() << "," << at.y();
  EXPECT_TRUE(frames.calls.size() == 1u);  // photos never ask the frame maker
}

// Photos are read 256 wide; one taller than four times that is made smaller as a whole, keeping its shape.
TEST(ClipPictures, APhotoKeepsItsShape) {
  ClipPictures pictures({});
  const struct {
    QSize file;
    QSize decoded;
  } cases[] = {
      {{300, 900}, {256, 768}}, {{2000, 500}, {256, 64}},    {{64, 64}, {256, 256}},
      {{256, 1024}, {256, 1024}}, {{100, 1000}, {102, 1024}}, {{500, 4000}, {128, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file.width() << " x " << c.file.height());
    const Clip still = photo(file(QString("shape-%1x%2.png").arg(c.file.width()).arg(c.file.height()), png(Qt::red, c.file)));
    EXPECT_EQ(settledPicture(pictures, still).size(), c.decoded);
  }
}

// Palette pictures larger than a thumbnail keep their colours in the clip list, the part pictures and
// the "Continue editing" card, which all show what ClipPictures decodes.
TEST(ClipPictures, PalettePicturesKeepTheirColours) {
  ClipPictures pictures({});
  for (const test::PalettePicture& picture : test::writePalettePictures(homeDir() + "/thumbs")) {
    SCOPED_TRACE(picture.what);
    const Clip still = photo(picture.path);
    const QImage decoded = settledPicture(pictures, still);
    EXPECT_EQ(decoded.width(), 256);
    EXPECT_TRUE(test::keptColours(picture, thumbnailIn(QSize(256, 144), still, decoded), QRect(8, 72, 240, 1)));
  }
}

// A photo that could not be read is not remembered for good: a thumbnail made after it came back shows
// it, while one that was told it failed keeps its fallback tile and does not read it again and again.
TEST(ClipPictures, APhotoThatComesBackShowsInTheNextThumbnail) {
  ClipPictures pictures({});
  const QString path = homeDir() + "/thumbs/restored.png";
  const Clip still = photo(path);
  QObject earlier;
  int arrivals = 0;
  std::optional<QImage> shown;
  ASSERT_TRUE(test::waitUntil([&] { return (shown = pictures.clip(still, &earlier, [&] { ++arrivals; })).has_value(); }));
  EXPECT_TRUE(shown->isNull());
  EXPECT_EQ(arrivals, 1);

  test::writeFile(path, png(Qt::green, {512, 256}));
  shown = pictures.clip(still, &earlier, [&] { ++arrivals; });
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->isNull());
  EXPECT_EQ(pictures.waiting(), 0);

  const QImage later = settledPicture(pictures, still);
  EXPECT_EQ(later.size(), QSize(256, 128));
  EXPECT_TRUE(near(later.pixel(10, 10), 0xFF00FF00));
}

// A frame that could not be made (the program timed out while an export loaded the machine) is not
// remembered for good: the thumbnail that was told keeps its fallback tile without asking again and
// again, and a thumbnail made later asks anew and shows the frame.
TEST(ClipPictures, AFrameThatFailedIsAskedForAgainByTheNextThumbnail) {
  FakeFrames frames;
  ClipPictures pictures(frames.source());
  const Clip clip = video(file("busy.mp4"));
  QObject earlier;
  int arrivals = 0;
  EXPECT_FALSE(pictures.clip(clip, &earlier, [&] { ++arrivals; }).has_value());
  ASSERT_TRUE(calledTimes(frames, 1));
  frames.answer(0, {});
  ASSERT_TRUE(test::waitUntil([&] { return arrivals == 1; }));
  const std::optional<QImage> told = pictures.clip(clip, &earlier, [&] { ++arrivals; });
  ASSERT_TRUE(told.has_value());
  EXPECT_TRUE(told->isNull());
  ASSERT_TRUE(calledTimes(frames, 1));

  QObject later;
  EXPECT_FALSE(pictures.clip(clip, &later, [] {}).has_value());
  ASSERT_TRUE(calledTimes(frames, 2));
  EXPECT_EQ(frames.calls[1].seconds, clip.trimStart);
  frames.answer(1, png(Qt::green, {320, 180}));
  EXPECT_EQ(settledPicture(pictures, clip).size(), QSize(320, 180));
  EXPECT_EQ(frames.calls.size(), 2u);  // made now: kept for every thumbnail
}

// A part's picture with a backdrop of one known colour.
class SceneThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setAssetDecoder([](const QString&, int width) {
      QImage backdrop(width, width * 9 / 16, QImage::Format_ARGB32_Premultiplied);
      backdrop.fill(QColor(0x40, 0xA0, 0x60));
      return backdrop;
    });
    forgetDecodedAssets();
  }
  void TearDown() override {
    setAssetDecoder({});
    forgetDecodedAssets();
  }

  QImage paint(const Scene& scene, ClipPictures& pictures, QSize size = {320, 180}) {
    QObject receiver;
    // Ask for every picture first and let them arrive.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      paintSceneThumbnail(p, image.rect(), scene, pictures, &receiver, [] {});
    }
    // Decoding runs on workers, slower on a busy machine.
    EXPECT_TRUE(test::waitUntil([&] { return pictures.waiting() == 0; }));
    settle();
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintSceneThumbnail(p, image.rect(), scene, pictures, &receiver, [] {});
    return image;
  }

  static int themeWithFrames(size_t frames) {
    for (int t = 0; t < 144; ++t)
      if (layoutFor(t).media.size() == frames) return t;
    return -1;
  }

  const QRgb backdrop = 0xFF40A060;
};

TEST_F(SceneThumbnailTest, BackdropTilesAndTheHeadlineStripInTheirPlaces) {
  ClipPictures pictures({});
  QImage orange(64, 64, QImage::Format_RGB32);
  orange.fill(QColor(0xFF, 0x80, 0x00));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  orange.save(&buffer, "PNG");
  const Clip right = photo(file("right.png", bytes));

  const int theme = themeWithFrames(2);
  const int single = themeWithFrames(1);
  ASSERT_GE(theme, 0);
  ASSERT_GE(single, 0);
  const struct {
    const char* name;
    Scene scene;
    QRgb left;   // middle of the left half
    QRgb right;  // middle of the right half
  } cases[] = {
      {"no clips", Scene(Scene::Args{.theme = single, .headline = QString()}), backdrop, backdrop},
      {"right frame only", Scene(Scene::Args{.theme = theme, .rightFrame = right, .headline = QString("Flood")}),
       backdrop, 0xFFFF8000},
      {"first clip", Scene(Scene::Args{.theme = single, .headline = QString("Flood"), .clips = {right}}), 0xFFFF8000,
       0xFFFF8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = paint(c.scene, pictures);
    EXPECT_TRUE(near(pixelAt(image, 80, 70), c.left, 6));
    EXPECT_TRUE(near(pixelAt(image, 240, 70), c.right, 6));
    EXPECT_EQ(qAlpha(pixelAt(image, 0, 0)), 0);
    // The strip: black at 54 % over whatever lies below, across the full width, even without text.
    const QRgb under = c.left;
    const QRgb expected = qRgba(qRed(under) * 46 / 100, qGreen(under) * 46 / 100, qBlue(under) * 46 / 100, 255);
    EXPECT_TRUE(near(pixelAt(image, 150, 178), expected, 6));
    EXPECT_TRUE(near(pixelAt(image, 300, 176), qRgba(qRed(c.right) * 46 / 100, qGreen(c.right) * 46 / 100,
                                                     qBlue(c.right) * 46 / 100, 255), 6));
    const QRect text = test::differingBounds(image.copy(8, 166, 140, 14), QColor::fromRgba(expected), 80);
    EXPECT_EQ(text.isEmpty(), c.scene.headline.isEmpty());
  }
}

// A backdrop another list already decoded can be answered while a thumbnail paints itself; the
// thumbnail hears of it only afterwards, so its picture is never dropped while it is drawn.
TEST_F(SceneThumbnailTest, APictureKnownAlreadyArrivesWithoutDisturbingThePaint) {
  const Scene scene(Scene::Args{.theme = themeWithFrames(1), .headline = QString()});
  ClipPictures first({});
  paint(scene, first);
  ClipPictures second({});
  SceneThumbnail thumbnail(scene, second);
  thumbnail.resize(320, 180);
  (void)thumbnail.grab();
  settle();
  EXPECT_TRUE(near(thumbnail.grab().toImage().pixel(160, 60), backdrop, 6));
}

TEST(MediaThumbnail, ALateFrameForAnEarlierClipIsNotShown) {
  FakeFrames frames;
  ClipPictures pictures(frames.source());
  const Clip first = video(file("first.mp4"));
  // Goes before the cache it paints from.
  const auto owned = std::make_unique<MediaThumbnail>(first, pictures);
  MediaThumbnail* thumbnail = owned.get();
  test::UiDriver ui(thumbnail, {160, 90});
  ASSERT_TRUE(calledTimes(frames, 1));
  thumbnail->setClip(video(file("second.mp4")));
  ui.settle();
  frames.answer(0, png(Qt::red, {160, 90}));
  settle();
  ui.settle();
  EXPECT_TRUE(near(ui.pixel(thumbnail, {10, 45}).rgba(), kThumbnailFallback));
  ASSERT_TRUE(calledTimes(frames, 2));
  frames.answer(1, png(Qt::blue, {160, 90}));
  ASSERT_TRUE(test::UiDriver::waitFor([&] { return near(ui.pixel(thumbnail, {80, 45}).rgba(), 0xFF0000FF); }));
}

TEST(ClipPreview, APhotoThatIsGoneSaysSoUnderTheClipName) {
  const Clip gone = photo(homeDir() + "/thumbs/deleted.jpg");
  const auto owned = std::make_unique<ClipPreview>(gone);
  ClipPreview* page = owned.get();
  test::UiDriver ui(page);
  ASSERT_TRUE(ui.waitFor([&] { return ui.visibleText().contains("Image unavailable"); }));
  EXPECT_EQ(page->findChild<AppBar*>()->title(), "deleted.jpg");

  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QDir().mkpath(homeDir() + "/thumbs");
  const QString path = homeDir() + "/thumbs/shown.png";
  ASSERT_TRUE(picture.save(path));
  const auto ownedShown = std::make_unique<ClipPreview>(photo(path));
  ClipPreview* shown = ownedShown.get();
  test::UiDriver view(shown);
  ASSERT_TRUE(view.waitFor([&] { return near(view.pixel(shown, {640, 430}).rgba(), 0xFF0000FF); }));
  EXPECT_FALSE(view.visibleText().contains("Image unavailable"));
  EXPECT_EQ(shown->findChild<LiveVideo*>(), nullptr);
  EXPECT_NE(ClipPreview(video(file("v.mp4"))).findChild<LiveVideo*>(), nullptr);
}

}  // namespace
}  // namespace vantrel
