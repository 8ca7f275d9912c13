#include "app/export/windows_export.h"
#include "app/export/windows_frame_renderer.h"

#include "app/model/project.h"
#include "app/render/media_player.h"
#include "tests/export/export_media.h"
#include "tests/export/page_fixture.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <vector>

namespace vantrel {
namespace {

using json = vantrel::Json;

// The brand red, a blue, a yellow and a dark grey: hues far apart, so a wrong matrix moves each its own way.
const QColor kColours[] = {QColor(221, 39, 48), QColor(30, 90, 200), QColor(240, 200, 40), QColor(40, 40, 40)};

// A photo in four flat quarters, one colour each.
QString quarters(const QString& path) {
  QImage image(640, 360, QImage::Format_RGB32);
  QPainter p(&image);
  for (int i = 0; i < 4; ++i) p.fillRect(i % 2 * 320, i / 2 * 180, 320, 180, kColours[i]);
  p.end();
  image.save(path, "PNG");
  return path;
}

// The middles of the four quarters of the part's media slot, in frame pixels.
std::vector<QPoint> quarterMiddles(const Scene& scene, QSize frame) {
  const Rect slot = scene.layout().media.at(0);
  std::vector<QPoint> out;
  for (const double y : {0.25, 0.75})
    for (const double x : {0.25, 0.75})
      out.emplace_back(static_cast<int>((slot.x + slot.w * x) * frame.width()),
                       static_cast<int>((slot.y + slot.h * y) * frame.height()));
  return out;
}

// The mean colour of the 5 x 5 pixels around `at`.
QColor around(const QImage& image, QPoint at) {
  int r = 0, g = 0, b = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor c = image.pixelColor(at.x() + dx, at.y() + dy);
      r += c.red(), g += c.green(), b += c.blue();
    }
  return QColor(r / 25, g / 25, b / 25);
}

::testing::AssertionResult within(const QColor& seen, const QColor& painted, int tolerance) {
  if (std::abs(seen.red() - painted.red()) <= tolerance && std::abs(seen.green() - painted.green()) <= tolerance &&
      std::abs(seen.blue() - painted.blue()) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "saw " << seen.name().toStdString() << " where "
                                       << painted.name().toStdString() << " was painted";
}

class ExportColours : public ::testing::Test {
 protected:
  ExportColours() {
    Scene::Args args;
    args.theme = test::themeWithClearSlots(1);
    args.showLogo = false;
    args.clips = {test::photoClip(photo, 0.5)};
    Project::Args p;
    // Two parts, so the colours and their tags also pass through the join.
    p.scenes = {Scene(args), Scene(args)};
    project = Project(p);
  }

  // The frame as painted for the encoder at `size`.
  QImage painted(QSize size) const {
    WindowsFrameRenderer renderer;
    const Scene& scene = project.scenes.front();
    renderer.prepare(scene, size);
    return renderer.frame({SlotPicture{&scene.clips.front(), renderer.image(photo)}}, 0)
        .convertToFormat(QImage::Format_RGB888);
  }

  const QString photo = quarters(test::homeDir() + "/quarters.png");
  Project project;
  WindowsExport engine;
};

TEST_F(ExportColours, TheVideoIsTaggedAndDecodesToThePaintedColours) {
  const struct {
    int height;
    QSize size;
  } qualities[] = {{360, {640, 360}}, {720, {1280, 720}}};
  for (const auto& q : qualities) {
    SCOPED_TRACE(q.height);
    const QString video = engine.exportProject(project, q.height, std::nullopt);

    const json info = test::probeFile(video);
    int videos = 0;
    for (const json& s : info.value("streams", json::array())) {
      if (s.value("codec_type", "") != "video") continue;
      ++videos;
      EXPECT_EQ(s.value("color_primaries", ""), "bt709");
      EXPECT_EQ(s.value("color_transfer", ""), "bt709");
      EXPECT_EQ(s.value("color_space", ""), "bt709");
      EXPECT_EQ(s.value("color_range", ""), "tv");
    }
    EXPECT_EQ(videos, 1);

    const QImage sent = painted(q.size);
    // The first frame of each part: the second has come through the join.
    const std::map<int, QImage> frames = test::videoFrames(video, {0, 12});
    const std::vector<QPoint> middles = quarterMiddles(project.scenes.front(), q.size);
    for (size_t i = 0; i < middles.size(); ++i) {
      EXPECT_EQ(around(sent, middles[i]), kColours[i]) << "the slot shows the photo's quarters";
      for (const auto& [index, frame] : frames)
        EXPECT_TRUE(within(around(frame, middles[i]), kColours[i], 3)) << "frame " << index << ", quarter " << i;
    }
  }
}

// The program's own player (Qt Multimedia over ffmpeg) reads the tags as ffmpeg does.
TEST_F(ExportColours, TheProgramsPlayerShowsThePaintedColours) {
  const QString video = engine.exportProject(project, 360, std::nullopt);
  std::unique_ptr<MediaPlayer> player = platformMediaPlayers()(video);
  bool opened = false, ok = false;
  player->open([&](bool result) { opened = true, ok = result; });
  ASSERT_TRUE(test::waitUntil([&] { return opened; }));
  ASSERT_TRUE(ok);
  player->play();
  ASSERT_TRUE(test::waitUntil([&] { return !player->picture().isNull() || player->hasFailed(); }));
  const QImage shown = player->picture().convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(shown.size(), QSize(640, 360));
  const std::vector<QPoint> middles = quarterMiddles(project.scenes.front(), shown.size());
  for (size_t i = 0; i < middles.size(); ++i)
    EXPECT_TRUE(within(around(shown, middles[i]), kColours[i], 6)) << "quarter " << i;
}

}  // namespace
}  // namespace vantrel
