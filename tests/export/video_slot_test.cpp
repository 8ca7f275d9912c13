#include "app/export/windows_export.h"

#include "app/core/process.h"

#include "app/model/project.h"
#include "tests/export/export_media.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRectF>

#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using json = vantrel::Json;

// The export height of these tests gives frames of this size for landscape themes.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

const QColor kRed(255, 0, 0), kLime(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kMagenta(255, 0, 255);

QRectF slotPixels(const Scene& scene, int slot) {
  const Rect r = scene.layout().media.at(slot);
  return QRectF(r.x * kWidth, r.y * kHeight, r.w * kWidth, r.h * kHeight);
}

// Whether two colours are the same within what two lossy encodings leave of one.
bool alike(const QColor& a, const QColor& b) {
  constexpr int kTolerance = 48;
  return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
         std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Whether the pixels around a point have a colour.
::testing::AssertionResult shows(const QImage& frame, QPointF at, const QColor& expected) {
  long r = 0, g = 0, b = 0, n = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor c = frame.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
      r += c.red(), g += c.green(), b += c.blue(), ++n;
    }
  const QColor seen(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
  if (alike(seen, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << at.x() << ", " << at.y() << ") saw " << seen.name().toStdString()
                                       << ", expected " << expected.name().toStdString();
}

class VideoSlotTest : public ::testing::Test {
 protected:
  VideoSlotTest() { QDir().mkpath(folder); }

  // 1.5 s: six colours a quarter second each. Clips trimmed from 0.25 s start on lime.
  QString colourSteps() const {
    return test::colourStepsVideo(folder + "/steps.mp4", {"red", "lime", "blue", "yellow", "magenta", "cyan"});
  }

  QString exportPart(const Scene& scene) {
    Project::Args args;
    args.scenes = {scene};
    return engine.exportProject(Project(args), kHeight, std::nullopt);
  }

  const QString folder = test::homeDir() + "/media";
  WindowsExport engine;
};

TEST_F(VideoSlotTest, RepeatingVideoStartsOverWhereFreezeHoldsItsLastPicture) {
  // One part per case, each 72 frames: a photo for 0.5 s, then 1 s of the clip (lime, blue, yellow, magenta)
  // under a 3 s voice. The clip plays from frame 12 of its part and its time wraps at frames 36 and 60.
  const QString steps = colourSteps();
  const test::ExportMedia media(folder);
  using Frames = std::vector<std::pair<int, QColor>>;
  const Frames held{{12, kLime}, {24, kYellow}, {35, kMagenta}, {36, kMagenta}, {42, kMagenta}, {60, kMagenta},
                    {71, kMagenta}};
  const struct {
    const char* voiceVideoEnd;  // nullptr: the key is absent
    Frames frames;
  } cases[] = {
      {"repeat",
       {{12, kLime}, {18, kBlue}, {24, kYellow}, {35, kMagenta}, {36, kLime}, {42, kBlue}, {59, kMagenta},
        {60, kLime}, {71, kBlue}}},
      {"freeze", held},
      {nullptr, held},
  };
  constexpr int kPartFrames = 72;
  Project::Args project;
  QList<int> picks;
  for (const auto& c : cases) {
    Scene::Args args;
    args.theme = test::themeWithClearSlots(1);
    args.showLogo = false;
    args.clips = {test::photoClip(media.photo, 0.5), test::videoClip(steps, 1.0, 0.25)};
    args.content.set("voicePath", media.voice);
    args.content.set("voiceSeconds", "3");
    if (c.voiceVideoEnd) args.content.set("voiceVideoEnd", c.voiceVideoEnd);
    for (const auto& [frame, colour] : c.frames) picks << static_cast<int>(project.scenes.size()) * kPartFrames + frame;
    project.scenes.emplace_back(args);
  }
  const std::map<int, QImage> frames =
      test::videoFrames(engine.exportProject(Project(project), kHeight, std::nullopt), picks);

  const QPointF centre = slotPixels(project.scenes[0], 0).center();
  for (size_t part = 0; part < std::size(cases); ++part) {
    SCOPED_TRACE(cases[part].voiceVideoEnd ? cases[part].voiceVideoEnd : "(absent)");
    for (const auto& [frame, colour] : cases[part].frames)
      EXPECT_TRUE(shows(frames.at(static_cast<int>(part) * kPartFrames + frame), centre, colour)) << "frame " << frame;
  }
}

TEST_F(VideoSlotTest, EachSplitFrameRepeatsOnItsOwnLength) {
  // Left: 1 s from 0.25 s (lime, blue, yellow, magenta); right: 0.5 s from 0.75 s (yellow, magenta).
  const QString steps = colourSteps();
  Scene::Args args;
  args.theme = test::themeWithClearSlots(2);
  args.showLogo = false;
  args.leftFrame = test::videoClip(steps, 1.0, 0.25);
  args.rightFrame = test::videoClip(steps, 0.5, 0.75);
  args.content.set("voiceSeconds", "2");
  args.content.set("voiceVideoEnd", "repeat");
  const Scene scene(args);

  const struct {
    int frame;
    QColor left, right;
  } expected[] = {
      {0, kLime, kYellow},   {11, kBlue, kMagenta}, {12, kYellow, kYellow}, {23, kMagenta, kMagenta},
      {24, kLime, kYellow},  {30, kBlue, kMagenta}, {36, kYellow, kYellow}, {47, kMagenta, kMagenta},
  };
  QList<int> picks;
  for (const auto& e : expected) picks << e.frame;
  const std::map<int, QImage> frames = test::videoFrames(exportPart(scene), picks);
  for (const auto& e : expected) {
    EXPECT_TRUE(shows(frames.at(e.frame), slotPixels(scene, 0).center(), e.left)) << "left, frame " << e.frame;
    EXPECT_TRUE(shows(frames.at(e.frame), slotPixels(scene, 1).center(), e.right)) << "right, frame " << e.frame;
  }
}

// Both clips are shown as players show them: 36 x 64, red above blue. Left: stored turned with a quarter
// turn in its display matrix; right: turned the other way, or stored 64 x 64 with narrow pixels (as
// DV and broadcast captures are), which used to be shown square, or a file whose first video stream is
// a landscape cover picture, whose size the clip used to be squashed to.
TEST_F(VideoSlotTest, VideoRecordedTurnedIsShownUprightAndPortrait) {
  // Stored 64 x 36 with a quarter turn either way in its display matrix; upright it is 36 x 64, red above blue.
  const QString turned[] = {test::turnedVideo(folder + "/turned90.mp4", 90),
                            test::turnedVideo(folder + "/turned270.mp4", 270)};
  const QString anamorphic = test::anamorphicVideo(folder + "/anamorphic.mp4");
  const QString coverFirst = test::coverFirstVideo(folder + "/cover-first.mp4");
  {
    const json streams = test::probeFile(coverFirst).value("streams", json::array());
    ASSERT_EQ(streams.size(), 2u) << streams.dump();
    EXPECT_EQ(streams[0]["disposition"]["attached_pic"], 1);
    EXPECT_EQ(streams[0]["width"], 200);
    EXPECT_EQ(streams[1]["width"], 36);
  }
  for (const QString& clip : turned) {
    const json info = test::probeFile(clip);
    ASSERT_TRUE(info.contains("streams")) << info.dump();
    const json& stream = info["streams"][0];
    EXPECT_EQ(stream["width"], 64);
    EXPECT_EQ(stream["height"], 36);
    ASSERT_TRUE(stream.contains("side_data_list")) << stream.dump();
    EXPECT_EQ(std::abs(stream["side_data_list"][0]["rotation"].get<int>()), 90);
    const QImage upright = test::videoFrames(clip, {0}).at(0);
    ASSERT_EQ(upright.size(), QSize(36, 64));
    EXPECT_TRUE(shows(upright, QPointF(18, 10), kRed));
    EXPECT_TRUE(shows(upright, QPointF(18, 54), kBlue));
  }

  for (const QString& right : {turned[1], anamorphic, coverFirst}) {
    SCOPED_TRACE(right.toStdString());
    Scene::Args args;
    args.theme = test::themeWithClearSlots(2);
    args.showLogo = false;
    args.leftFrame = test::videoClip(turned[0], 1.0);
    args.rightFrame = test::videoClip(right, 1.0);
    const Scene scene(args);
    const QColor slotColour = QColor::fromRgba(scene.layout().color);
    ASSERT_FALSE(alike(slotColour, kRed) || alike(slotColour, kBlue)) << "the slot's colour hides the picture's edges";
    const std::map<int, QImage> frames = test::videoFrames(exportPart(scene), {12});
    const QImage& frame = frames.at(12);

    for (int slot : {0, 1}) {
      SCOPED_TRACE(slot == 0 ? "left" : "right");
      const QRectF rect = slotPixels(scene, slot);
      // The upright 36 x 64 picture, fitted whole into the slot: a portrait band in its middle, the slot's
      // colour on both sides.
      const double pictureWidth = rect.height() * 36 / 64;
      ASSERT_GT(rect.width() * 0.8, pictureWidth + 16) << "the slot is too narrow to see the picture's sides";
      EXPECT_TRUE(shows(frame, {rect.center().x(), rect.top() + rect.height() * 0.25}, kRed));
      EXPECT_TRUE(shows(frame, {rect.center().x(), rect.top() + rect.height() * 0.75}, kBlue));
      for (double side : {-1.0, 1.0})
        EXPECT_TRUE(shows(frame, {rect.center().x() + side * (pictureWidth / 2 + 8), rect.center().y()}, slotColour));
    }
  }
}


// A clip whose sound starts 0.478 s after its picture, as phones and cameras record it: a white flash and a
// 1 kHz beep both at 1 s on the file's timeline. Trimmed from 0.25 s, both must come at 0.75 s into the part,
// within one frame; the sound used to be cut from its own start and came about 0.2 s early.
TEST_F(VideoSlotTest, SoundThatStartsAfterThePictureKeepsItsPlace) {
  const QString clip = folder + "/late-sound.mp4";
  test::runFfmpeg({"-f", "lavfi", "-i",
                   "color=c=black:s=64x36:r=24:d=2,drawbox=x=0:y=0:w=64:h=36:color=white:t=fill:"
                   "enable='gte(t,1)*lt(t,1.125)'",
                   "-itsoffset", "0.478", "-f", "lavfi", "-i",
                   "aevalsrc='if(between(t,0.522,0.622),0.8*sin(2*PI*1000*t),0)':s=48000:d=1.522", "-map", "0:v",
                   "-map", "1:a", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                   clip});
  const json streams = test::probeFile(clip).value("streams", json::array());
  ASSERT_EQ(streams.size(), 2u);
  ASSERT_GT(std::stod(streams[1]["start_time"].get<std::string>()), 0.4) << "the sound starts with the picture";

  Scene::Args args;
  args.theme = test::themeWithClearSlots(1);
  args.showLogo = false;
  args.clips = {test::videoClip(clip, 1.75, 0.25)};
  const Scene scene(args);
  const QString exported = exportPart(scene);

  QList<int> picks;
  for (int f = 12; f < 24; ++f) picks << f;
  const std::map<int, QImage> frames = test::videoFrames(exported, picks);
  int flash = -1;
  for (const auto& [f, frame] : frames)
    if (shows(frame, slotPixels(scene, 0).center(), Qt::white)) {
      flash = f;
      break;
    }
  ASSERT_EQ(flash, 18) << "the flash is not where the picture puts it";

  ProcessCommand decode;
  decode.program = "ffmpeg";
  decode.arguments = {"-v", "error", "-i", exported, "-map", "0:a", "-f", "s16le", "-ac", "1", "-ar", "48000", "-"};
  decode.timeLimit = std::chrono::seconds(60);
  decode.output = ProcessCommand::Output::Capture;
  const ProcessResult sound = runProcess(decode);
  ASSERT_TRUE(sound.succeeded());
  const auto* samples = reinterpret_cast<const qint16*>(sound.output.constData());
  const qsizetype count = sound.output.size() / 2;
  qsizetype beep = 0;
  while (beep < count && std::abs(samples[beep]) < 8000) ++beep;
  ASSERT_LT(beep, count) << "no beep in the export's sound";
  EXPECT_NEAR(double(beep) / 48000, flash / 24.0, 1 / 24.0);
}

}  // namespace
}  // namespace vantrel
