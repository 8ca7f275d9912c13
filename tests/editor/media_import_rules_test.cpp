/*
 * Tests the media import rules: how a file's extension is read, which extensions each import route
 * accepts, which dropped paths become file items, how clips are placed into a part, how photo
 * durations are parsed and how long a real video file is. The video tests use ffmpeg to build
 * their inputs, including audio files whose cover picture is stored as a video stream.
 */
#include "app/editor/media_import_rules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "app/core/failure.h"
#include "app/core/process.h"
#include "tests/export/export_media.h"
#include "tests/support/test_support.h"

namespace vantrel {
namespace {

using namespace media_import;

TEST(MediaImportRules, ExtensionsAndWhoAcceptsThem) {
  // The extension is the text after the last dot, in lower case; a name with no dot gives back the
  // whole name in lower case ("README" becomes "readme").
  EXPECT_EQ(extensionOf("Holiday.MOV"), "mov");
  EXPECT_TRUE(isVideoExtension(extensionOf("Holiday.MOV")));
  EXPECT_EQ(extensionOf("archive.tar.JPG"), "jpg");
  EXPECT_EQ(extensionOf("README"), "readme");
  // With the same flag, theme 85 gets only photo extensions and theme 1 gets only video ones.
  EXPECT_EQ(dialogExtensions(85, true), (QStringList{"jpg", "jpeg", "png", "webp"}));  // photo stories: photos only
  EXPECT_EQ(dialogExtensions(1, true), (QStringList{"mp4", "mov", "webm"}));
  EXPECT_EQ(dropExtensions(DropTarget::Logo, 1), (QStringList{"jpg", "jpeg", "png", "webp"}));
  // On theme 1 a media drop accepts seven extensions; the test checks only the count.
  EXPECT_EQ(dropExtensions(DropTarget::Media, 1).size(), 7);

  const QString dir = test::homeDir() + "/drops";
  // A directory named like a picture, so the extension alone must not be enough for fileItem to
  // take it.
  QDir().mkpath(dir + "/folder.png");
  test::writeFile(dir + "/clip.MOV", "v");
  test::writeFile(dir + "/noextension", "x");
  // A symbolic link to the clip, which the cases expect to be taken like the file itself.
  QFile::link(dir + "/clip.MOV", dir + "/link.mov");
  const QStringList all = dropExtensions(DropTarget::Media, 1);
  // The real file and the link are taken; a directory, a file with no extension, a relative path
  // and a missing file are refused.
  struct Case {
    QString path;
    bool taken;
  } cases[] = {{dir + "/clip.MOV", true},   {dir + "/link.mov", true},      {dir + "/folder.png", false},
               {dir + "/noextension", false}, {"drops/clip.MOV", false}, {dir + "/missing.png", false}};
  for (const Case& c : cases) EXPECT_EQ(fileItem(c.path, all).has_value(), c.taken) << c.path.toStdString();
  const auto item = fileItem(dir + "/clip.MOV", all);
  // The name keeps its original case, and the size is the byte count of the one-character content.
  EXPECT_EQ(item->name, "clip.MOV");
  EXPECT_EQ(item->size, 1);
}

TEST(MediaImportRules, PlacingClipsAndDurations) {
  Scene part;
  // A photo clip made with false and zero seconds gets a default length of 4 seconds.
  part.clips = {newClip("/m/a.jpg", "a.jpg", false, 0), newClip("/m/b.jpg", "b.jpg", false, 0)};
  EXPECT_EQ(part.clips[0].seconds, 4);
  const Clip video = newClip("/m/c.mp4", "c.mp4", true, 7.5);
  // Given a pointer to one of the part's own clips, placeClip replaces that clip and makes the new
  // clip's path the preview path.
  EXPECT_TRUE(placeClip(part, video, std::nullopt, &part.clips[1]));
  EXPECT_EQ(part.clips[1], video);
  EXPECT_EQ(part.previewPath, std::optional<QString>("/m/c.mp4"));
  const Clip stranger = video;  // equal in value, but not the part's own clip
  // The target is matched by address, not by value, so an equal copy is refused and the part keeps
  // its two clips.
  EXPECT_FALSE(placeClip(part, newClip("/m/d.jpg", "d.jpg", false, 0), std::nullopt, &stranger));
  EXPECT_EQ(part.clips.size(), 2u);
  // Slot 1 with no target clip puts the clip into the right frame.
  EXPECT_TRUE(placeClip(part, video, 1, nullptr));
  EXPECT_EQ(part.rightFrame, std::optional<Clip>(video));

  // Only values from 1 to 600 inclusive are accepted; 0.5, 601, "nan" and empty text give no
  // duration.
  for (auto [text, value] : {std::pair<const char*, std::optional<double>>{"4", 4.0}, {"600", 600.0}, {"1", 1.0},
                             {"0.5", std::nullopt}, {"601", std::nullopt}, {"nan", std::nullopt}, {"", std::nullopt}})
    EXPECT_EQ(photoDuration(text), value) << text;
  // Each call gives a new path, and every path starts with the source path followed by "_crop-".
  EXPECT_NE(cropPath("/m/a.jpg"), cropPath("/m/a.jpg"));
  EXPECT_TRUE(cropPath("/m/a.jpg").startsWith("/m/a.jpg_crop-"));
}

TEST(MediaImportRules, VideoLengthThroughTheProbe) {
  const QString video = test::homeDir() + "/two-seconds.mp4";
  ProcessCommand make;
  make.program = "ffmpeg";
  // A 2-second, 24 fps test pattern encoded with libx264, allowed up to 60 seconds to build.
  make.arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-t", "2",
                    "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", video};
  make.timeLimit = std::chrono::seconds(60);
  ASSERT_TRUE(runProcess(make).succeeded());
  EXPECT_NEAR(videoSeconds(video), 2.0, 0.05);
  test::writeFile(test::homeDir() + "/fake.mp4", "not a video");
  // Both a file that is not a video and a relative path must throw a Failure with the unreadable
  // reason; ADD_FAILURE fires when no exception is thrown.
  for (const QString& bad : {QString(test::homeDir() + "/fake.mp4"), QString("relative.mp4")}) {
    try {
      videoSeconds(bad);
      ADD_FAILURE() << bad.toStdString();
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.sentence(), unreadableReason);
    }
  }
}

// Music with album art carries its cover as a video stream; only a moving picture makes a video.
TEST(MediaImportRules, ACoverPictureIsNotAVideo) {
  const QString dir = test::homeDir() + "/covers";
  QDir().mkpath(dir);
  QImage art(300, 300, QImage::Format_RGB32);
  art.fill(Qt::darkCyan);
  ASSERT_TRUE(art.save(dir + "/art.png"));
  // A 2-second sine tone plus the PNG mapped in as a video stream marked as an attached picture.
  const QStringList tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-i", dir + "/art.png",
                            "-map", "0:a", "-map", "1:v", "-disposition:v:0", "attached_pic"};
  test::runFfmpeg(tone + QStringList{"-c:a", "libmp3lame", "-c:v", "png", dir + "/song.mp3"});
  test::runFfmpeg(tone + QStringList{"-c:a", "aac", "-c:v", "png", dir + "/song.mp4"});
  // The MP3 under an .mp4 name, so the file name cannot decide the outcome.
  QFile::copy(dir + "/song.mp3", dir + "/renamed-song.mp4");
  const QString coverFirst = test::coverFirstVideo(dir + "/cover-first.mp4");
  // The cover stream comes first in this file, yet the cases expect it to be read as a 1-second
  // video.
  ASSERT_EQ(test::probeFile(coverFirst)["streams"][0]["disposition"]["attached_pic"], 1);
  ASSERT_EQ(test::probeFile(dir + "/song.mp3")["streams"][1]["codec_type"], "video");

  struct Case {
    QString file;
    std::optional<double> seconds;  // none: refused as unreadable
  } cases[] = {{dir + "/song.mp3", std::nullopt}, {dir + "/song.mp4", std::nullopt},
               {dir + "/renamed-song.mp4", std::nullopt}, {coverFirst, 1.0}};
  for (const Case& c : cases) {
    try {
      const double seconds = videoSeconds(c.file);
      ASSERT_TRUE(c.seconds) << c.file.toStdString() << " taken as a video of " << seconds << " s";
      EXPECT_NEAR(seconds, *c.seconds, 0.1) << c.file.toStdString();
    } catch (const Failure& failure) {
      EXPECT_FALSE(c.seconds) << c.file.toStdString() << ": " << failure.sentence().toStdString();
      EXPECT_EQ(failure.sentence(), unreadableReason);
    }
  }
}

}  // namespace
}  // namespace vantrel
