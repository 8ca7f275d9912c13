/*
 * Checks bundled pictures against the code that names them. namedAssets() asks the background,
 * advertisement and preview functions for every path they return and pairs each with its expected
 * size. The first test then decodes each built copy and checks its size and content. The other
 * tests sample fixed pixels of the square logo and rerun the asset generator to compare its output
 * byte for byte with the built file.
 */
#include "app/model/backgrounds.h"
#include "app/model/demo_advertisement.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace vantrel {
namespace {

// Every bundled picture the code names, with the size it must have.
std::map<QString, QSize> namedAssets() {
  std::map<QString, QSize> assets;
  const QSize landscape(1920, 1080), portrait(1080, 1920), thumbnail(1280, 720);
  for (int i = 0; i < kBackgroundCount; ++i) {
    // Studio backgrounds before kFirstFestivalBackground are expected at landscape size, later
    // ones at thumbnail size.
    assets[studioBackgrounds()[i].asset()] = i < kFirstFestivalBackground ? landscape : thumbnail;
    // Both orientations are asked for; a path returned more than once is the same map key, so it
    // is checked once, with the last size written.
    const EffectiveBackground wide = effectiveBackground(0, i, 16.0 / 9.0);
    const EffectiveBackground tall = effectiveBackground(0, i, 9.0 / 16.0);
    assets[wide.asset] = landscape;
    assets[tall.asset] = i < kFirstFestivalBackground ? landscape : portrait;
  }
  const std::map<QString, QSize> adSizes = {{"assets/advertisements/vantrel-portrait.png", QSize(720, 1200)},
                                            {"assets/advertisements/vantrel-square.png", QSize(1000, 1000)},
                                            {"assets/advertisements/vantrel-ribbon.png", QSize(1600, 320)}};
  // Theme indexes 0 to 143 are probed. Themes without an advertisement or preview add nothing, and
  // an advertisement path missing from adSizes makes at() throw.
  for (int theme = 0; theme < 144; ++theme) {
    if (const auto ad = demoAdvertisement(theme)) assets[*ad] = adSizes.at(*ad);
    if (const auto preview = festivalPreviewAsset(theme)) assets[*preview] = thumbnail;
  }
  assets["assets/branding/vantrel-square.png"] = QSize(168, 168);
  assets["assets/previews/news-scenes.webp"] = landscape;
  return assets;
}

// Swaps the leading "assets" for the built asset folder: "assets/x.png" becomes assetDir() +
// "/x.png".
QString built(const QString& asset) { return test::assetDir() + asset.mid(QStringLiteral("assets").size()); }

TEST(AssetFiles, EveryNamedPictureExistsDecodesAndHasItsSize) {
  const auto assets = namedAssets();
  // std::map merges repeated paths, so this count fails if names start to coincide or new ones
  // appear.
  EXPECT_EQ(assets.size(), 10u + 6u * 3u + 3u + 6u + 2u);
  for (const auto& [path, size] : assets) {
    QImageReader reader(built(path));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << qPrintable(path) << ": " << qPrintable(reader.errorString());
    EXPECT_EQ(image.size(), size) << qPrintable(path);
    // A picture, not a flat fill: opposite corners and the centre differ.
    const QRgb centre = image.pixel(size.width() / 2, size.height() / 2);
    // Fails only when the centre matches both corner pixels.
    EXPECT_TRUE(centre != image.pixel(2, 2) || centre != image.pixel(size.width() - 3, size.height() - 3))
        << qPrintable(path);
  }
}

TEST(AssetFiles, BrandLogoMatchesTheBuiltInRoundMark) {
  // Converted to ARGB32 so pixel() can be compared with qRgb values, which carry full alpha.
  const QImage logo = QImage(built("assets/branding/vantrel-square.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(logo.isNull());
  const int side = logo.width();
  EXPECT_EQ(qAlpha(logo.pixel(2, 2)), 0);                             // outside the disc: transparent
  EXPECT_EQ(logo.pixel(side / 2, side / 64), qRgb(255, 255, 255));    // white ring
  EXPECT_EQ(logo.pixel(side / 2, side / 8), qRgb(0xC7, 0x19, 0x30));  // red inner disc above the letters
}

TEST(AssetFiles, GeneratorWritesTheSameBytesEveryRun) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess generator;
  // The generator gets an output folder and one asset name, and must finish within two minutes.
  generator.start(VANTREL_ASSET_GENERATOR, {dir.path(), "news-red"});
  ASSERT_TRUE(generator.waitForFinished(120000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().constData();
  EXPECT_EQ(test::readFile(dir.path() + "/backgrounds/news-red.webp"),
            test::readFile(built("assets/backgrounds/news-red.webp")));
}

}  // namespace
}  // namespace vantrel
