#include "app/render/animated_theme_preview.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QThreadPool>
#include <QMutex>
#include <QPainter>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

#include "app/model/backgrounds.h"
#include "app/model/project.h"
#include "app/model/theme_catalogue.h"
#include "app/model/theme_layout.h"
#include "app/render/asset_images.h"
#include "app/render/headline_layout.h"
#include "app/render/scene_painter.h"
#include "app/render/theme_artwork.h"
#include "app/ui/ui_settings.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;
using namespace std::chrono_literals;

const QString sheet = QStringLiteral("assets/previews/news-scenes.webp");

GalleryTheme themeOf(int id, const char* category = "News", uint32_t color = 0xFF202020) {
  return {id, QStringLiteral("Theme %1").arg(id), QString::fromLatin1(category), QStringLiteral("HEADLINE"), color};
}

// A photo sheet of four flat cells: 0 red, 1 green, 2 blue, 3 yellow.
QImage quadrants() {
  QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.fillRect(0, 0, 200, 200, Qt::red);
  p.fillRect(200, 0, 200, 200, Qt::green);
  p.fillRect(0, 200, 200, 200, Qt::blue);
  p.fillRect(200, 200, 200, 200, Qt::yellow);
  return image;
}

// Counts decodes per asset; an asset listed in failOnce fails its first decode, one listed in held
// is decoded once release() was called.
struct CountingDecoder {
  QMutex mutex;
  QHash<QString, int> calls;
  QSet<QString> failOnce;
  QSet<QString> failAlways;
  QSet<QString> held;
  bool released = false;
  QWaitCondition releasing;
  int workers = pictureWorkers()->maxThreadCount();

  CountingDecoder() {
    // A held decode takes a worker: the others need one of their own.
    pictureWorkers()->setMaxThreadCount(std::max(workers, 2));
    forgetDecodedAssets();
    setAssetDecoder([this](const QString& asset, int) {
      int call;
      {
        QMutexLocker lock(&mutex);
        call = ++calls[asset];
        while (held.contains(asset) && !released) releasing.wait(&mutex);
      }
      if ((failOnce.contains(asset) && call == 1) || failAlways.contains(asset)) return QImage();
      QImage image = quadrants();
      // Each asset its own size, so the test sees whose picture arrived.
      return image.scaled(400 + int(qHash(asset) % 50), 400);
    });
  }
  ~CountingDecoder() {
    // Decodes still queued or running call this decoder: they end before it goes.
    release();
    pictureWorkers()->waitForDone();
    setAssetDecoder({});
    forgetDecodedAssets();
    pictureWorkers()->setMaxThreadCount(workers);
  }
  void release() {
    QMutexLocker lock(&mutex);
    released = true;
    releasing.wakeAll();
  }
  int count(const QString& asset) {
    QMutexLocker lock(&mutex);
    return calls.value(asset);
  }
  QHash<QString, int> allCalls() {
    QMutexLocker lock(&mutex);
    return calls;
  }
};

TEST(AnimatedThemePreview, ThirtyPreviewsShareOneDecodeOfThePhotoSheet) {
  CountingDecoder decoder;
  QWidget window;
  QList<AnimatedThemePreview*> previews;
  for (int i = 0; i < 30; ++i) {
    auto* p = new AnimatedThemePreview(themeOf(100 + (i % 8)), false, &window);
    p->setGeometry(0, 0, 160, 90);
    previews.push_back(p);
  }
  UiDriver ui(&window, {400, 300});
  ASSERT_TRUE(ui.waitFor([&] { return std::all_of(previews.begin(), previews.end(), [](auto* p) { return p->hasPhoto(); }); }));
  EXPECT_EQ(decoder.count(sheet), 1);
  // Backdrops too are decoded once per asset, counted once every decode asked for has ended.
  pictureWorkers()->waitForDone();
  const QHash<QString, int> calls = decoder.allCalls();
  for (auto it = calls.begin(); it != calls.end(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST(AnimatedThemePreview, AFailedDecodeIsRetriedByTheNextPreview) {
  CountingDecoder decoder;
  decoder.failOnce.insert(sheet);
  QWidget window;
  auto* first = new AnimatedThemePreview(themeOf(0), false, &window);
  UiDriver ui(&window, {400, 300});
  ASSERT_TRUE(ui.waitFor([&] { return decoder.count(sheet) == 1; }));
  // The failure has come back.
  pictureWorkers()->waitForDone();
  test::deliverPosted(3);
  EXPECT_FALSE(first->hasPhoto());
  auto* second = new AnimatedThemePreview(themeOf(1), false, &window);
  ASSERT_TRUE(ui.waitFor([&] { return second->hasPhoto(); }));
  EXPECT_EQ(decoder.count(sheet), 2);
}

TEST(AnimatedThemePreview, AThemeChangedBeforeItsPhotoArrivedShowsTheNewThemesPhoto) {
  CountingDecoder decoder;
  decoder.held.insert(sheet);
  QWidget window;
  auto* preview = new AnimatedThemePreview(themeOf(0), false, &window);
  preview->setTheme(themeOf(11, "Festivals"));  // a Diwali theme: its festival picture
  const QString festival = AnimatedThemePreview::photoAsset(11);
  ASSERT_NE(festival, sheet);
  UiDriver ui(&window, {400, 300});
  ASSERT_TRUE(ui.waitFor([&] { return decoder.count(sheet) == 1 && preview->hasPhoto(); }));
  // The sheet arrives too, later, and is dropped.
  decoder.release();
  pictureWorkers()->waitForDone();
  test::deliverPosted(3);
  EXPECT_EQ(preview->photo().width(), 400 + int(qHash(festival) % 50));
}

// A backdrop that cannot be decoded leaves its layer empty: what lies under the preview shows where the
// backdrop would have, still or moving.
TEST(AnimatedThemePreview, ABackdropThatFailsLeavesItsLayerEmpty) {
  const GalleryTheme theme = themeOf(0);
  const QSize size(320, 180);
  QImage green(64, 36, QImage::Format_ARGB32);
  green.fill(Qt::green);
  QImage reference(size, QImage::Format_ARGB32_Premultiplied);
  reference.fill(Qt::transparent);
  {
    QPainter painter(&reference);
    AnimatedThemePreview::paintPicture(painter, QSizeF(size), theme, QImage(), green, QImage(), 0);
  }
  std::vector<QPoint> backdrop;
  for (int y = 0; y < size.height(); y += 3)
    for (int x = 0; x < size.width(); x += 3)
      if (reference.pixel(x, y) == qRgb(0, 255, 0)) backdrop.emplace_back(x, y);
  ASSERT_GT(backdrop.size(), 100u);

  const QRgb under = qRgb(255, 0, 255);
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving" : "still");
    CountingDecoder decoder;
    const QString asset = studioBackgrounds().value(defaultThemeBackground(theme.id)).asset();
    decoder.failAlways.insert(asset);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(under));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* preview = new AnimatedThemePreview(theme, moving, &window);
    preview->setGeometry(QRect(QPoint(), size));
    UiDriver ui(&window, size);
    ASSERT_TRUE(ui.waitFor([&] { return decoder.count(asset) > 0 && preview->prepared(); }));
    const QImage shown = window.grab(QRect(QPoint(), size)).toImage().convertToFormat(QImage::Format_RGB32);
    int covered = 0;
    for (const QPoint& p : backdrop) covered += shown.pixel(p) != under;
    EXPECT_EQ(covered, 0) << "of " << backdrop.size() << " points where the backdrop would show";
  }
}

// Held picture work waits for its release, or its time when nobody releases it (a window that
// never paints); releasing twice counts once.
TEST(PictureWork, HeldJobsStartWhenReleasedOrWhenTheirTimeIsUp) {
  std::atomic_int ran = 0;
  const auto job = [&ran] { ++ran; };
  {
    SCOPED_TRACE("released");
    const std::function<void()> release = holdPictureWork(test::kHangLimit);
    const QFuture<void> held = runPictureJob(job);
    ASSERT_TRUE(test::waitUntil([] { return heldPictureJobs() == 1; }));
    EXPECT_EQ(ran.load(), 0);
    release();
    release();
    ASSERT_TRUE(test::waitUntil([&] { return held.isFinished(); }));
    EXPECT_EQ(ran.load(), 1);
    // The second release left a new hold whole.
    const std::function<void()> again = holdPictureWork(test::kHangLimit);
    const QFuture<void> next = runPictureJob(job);
    ASSERT_TRUE(test::waitUntil([] { return heldPictureJobs() == 1; }));
    EXPECT_EQ(ran.load(), 1);
    again();
    ASSERT_TRUE(test::waitUntil([&] { return next.isFinished(); }));
    release();
  }
  {
    SCOPED_TRACE("never released");
    const std::function<void()> release = holdPictureWork(20ms);
    const QFuture<void> late = runPictureJob(job);
    ASSERT_TRUE(test::waitUntil([&] { return late.isFinished(); }));
    EXPECT_EQ(ran.load(), 3);
    release();
  }
}

TEST(AnimatedThemePreview, OnlyMovingPreviewsRunTheSharedClock) {
  CountingDecoder decoder;
  QWidget window;
  auto* still = new AnimatedThemePreview(themeOf(3), false, &window);
  UiDriver ui(&window, {400, 300});
  EXPECT_FALSE(AnimatedThemePreview::clockRunning());
  ui.settle();
  EXPECT_EQ(still->loopValue(), 0);

  auto* moving = new AnimatedThemePreview(themeOf(4), true, &window);
  moving->show();
  EXPECT_TRUE(AnimatedThemePreview::clockRunning());
  ASSERT_TRUE(ui.waitFor([&] { return moving->loopValue() > 0; }));
  // Reduce motion holds it where it is.
  UiSettings::setReduceMotion(true);
  EXPECT_FALSE(AnimatedThemePreview::clockRunning());
  const double held = moving->loopValue();
  ui.settle();
  EXPECT_EQ(moving->loopValue(), held);
  UiSettings::setReduceMotion(false);
  // Back to still: the frame at value 0.
  moving->setAnimate(false);
  EXPECT_EQ(moving->loopValue(), 0);
  EXPECT_FALSE(AnimatedThemePreview::clockRunning());
}

QImage paintArtwork(const GalleryTheme& theme, const QImage& photo, double t, QSize size = {720, 405}) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  ThemeArtwork(theme, photo).paint(painter, QSizeF(size), t);
  return image;
}

QPoint slotCentre(int theme, size_t slot, QSize size) {
  const Rect r = layoutFor(theme).media.at(slot);
  return QPoint(int((r.x + r.w / 2) * size.width()), int((r.y + r.h / 2) * size.height()));
}

TEST(ThemeArtwork, SlotsCutTheirCellsFromThePhoto) {
  const struct {
    int theme;
    const char* category;
    std::vector<QColor> slots;  // the photo cell seen at each slot's centre
  } cases[] = {
      {1, "Double Videos", {Qt::green, Qt::red}},  // left (1 + 0) % 2, right (1 + 1) % 2
      {13, "Election", {Qt::yellow}},
      {131, "News", {Qt::red}},
      {142, "News", {}},  // no media slot
  };
  const QSize size(720, 405);
  for (const auto& c : cases) {
    const GalleryTheme theme = themeOf(c.theme, c.category);
    ASSERT_EQ(layoutFor(c.theme).media.size(), c.slots.size()) << c.theme;
    const QImage image = paintArtwork(theme, quadrants(), 0, size);
    for (size_t i = 0; i < c.slots.size(); ++i) {
      EXPECT_EQ(image.pixelColor(slotCentre(c.theme, i, size)), c.slots[i]) << c.theme << " slot " << i;
    }
  }
  // Market and weather themes draw their own pictures, never the photo.
  for (int theme : {104, 101}) {
    const QImage image = paintArtwork(themeOf(theme), quadrants(), 0, size);
    const QColor seen = image.pixelColor(slotCentre(theme, 0, size));
    for (QColor cell : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)}) EXPECT_NE(seen, cell) << theme;
  }
  EXPECT_EQ(ThemeArtwork::photoCell(themeOf(11, "Festivals"), 0.9, true), 0);
}

// The rows from the first to the last that hold a pixel of `colour` inside `area`; 0 when none do.
int inkRows(const QImage& image, const QRect& area, QColor colour) {
  int top = -1, bottom = -1;
  const QRect inside = area & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - colour.red()) <= 40 && std::abs(qGreen(p) - colour.green()) <= 40 &&
          std::abs(qBlue(p) - colour.blue()) <= 40) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
  return top < 0 ? 0 : bottom - top + 1;
}

// The sample's texts stand as high in its frame as the video's, on a device of any dpi: their sizes
// are frame units, not points of the device painted on. Theme 36's headline is one line in both.
TEST(ThemeArtwork, TextsAreAsHighAsInTheVideoOnEveryDevice) {
  const int dotsPerMetre[] = {3780, 2835};  // 96 and 72 dpi
  for (const int id : {0, 12, 36, 60, 87, 120, 140}) {
    const GalleryTheme* theme = galleryTheme(id);
    ASSERT_TRUE(theme) << id;
    const ThemeLayout& layout = layoutFor(id);
    const QSize size(1280, qRound(1280 / layout.aspect));
    const double unit = size.width() / 360.0;
    Scene scene(Scene::Args{.theme = id, .backgroundIndex = defaultThemeBackground(id)});
    struct Text {
      QString key;
      Rect rect;
      QColor colour;
    };
    const auto colourOf = [&](const QString& key, uint32_t given) {
      return studioTextStyle(scene.textStyleOrDefault(key), QColor::fromRgba(given)).color;
    };
    std::vector<Text> texts = {
        {"headline", headlineRectFor(scene, std::nullopt, unit), colourOf("headline", layout.titleTextColor)},
        {"ticker", layout.ticker, colourOf("ticker", layout.tickerTextColor)},
    };
    for (const LayoutField& field : layout.fields) {
      if (field.key.startsWith("sponsor") || field.defaultText.isEmpty()) continue;
      scene.content.remove(field.key);  // the video shows the sample text too
      texts.push_back({field.key, field.rect, colourOf(field.key, field.color)});
      break;
    }
    for (const QString& key : {"headline", "ticker"}) scene.textStyle(key).animation = "None";  // all shown at 0
    const SceneImages images = [](const QString&) { return QImage(); };
    QImage video;
    ScenePainter::make(scene, size, images, ScenePaintOptions::exportFrame()).paintFrame(video, {}, 0);
    video = video.convertToFormat(QImage::Format_ARGB32);
    for (const int dpm : dotsPerMetre) {
      QImage sample(size, QImage::Format_ARGB32_Premultiplied);
      sample.setDotsPerMeterX(dpm);
      sample.setDotsPerMeterY(dpm);
      sample.fill(Qt::black);
      {
        QPainter painter(&sample);
        ThemeArtwork(*theme).paint(painter, QSizeF(size), 0);
      }
      for (const Text& text : texts) {
        const QRect area = QRectF(text.rect.x * size.width(), text.rect.y * size.height(), text.rect.w * size.width(),
                                  text.rect.h * size.height()).toAlignedRect().adjusted(2, 2, -2, -2);
        const int inVideo = inkRows(video, area, text.colour);
        const int inSample = inkRows(sample, area, text.colour);
        ASSERT_GT(inVideo, 0) << id << " " << text.key.toStdString();
        EXPECT_NEAR(inSample, inVideo, 0.04 * inVideo + 1)
            << "theme " << id << ", " << text.key.toStdString() << ", " << qRound(dpm * 0.0254) << " dpi";
      }
    }
  }
}

TEST(ThemeArtwork, TheTickerCrawlsOneRepeatPerLoop) {
  const GalleryTheme theme = themeOf(0, "Advertisement");
  const QImage start = paintArtwork(theme, {}, 0);
  EXPECT_EQ(paintArtwork(theme, {}, 1), start);
  EXPECT_NE(paintArtwork(theme, {}, 0.5), start);
  // Only the ticker band moves.
  const Rect band = layoutFor(0).ticker;
  const QImage half = paintArtwork(theme, {}, 0.5);
  const int above = int(band.y * start.height()) - 2;
  for (int x = 0; x < start.width(); x += 7) EXPECT_EQ(half.pixel(x, above / 2), start.pixel(x, above / 2));
}

}  // namespace
}  // namespace vantrel
