#pragma once

#include "app/model/project.h"
#include "tests/support/parts.h"

#include <QString>
#include <QStringList>

#include <QImage>

#include <chrono>
#include <map>

namespace vantrel::test {

// Small media made for export tests: generated with the encoder itself, once per folder.
struct ExportMedia {
  explicit ExportMedia(const QString& folder);
  QString folder;
  QString photo;     // 320 x 180 PNG
  QString photo2;    // 180 x 320 PNG
  QString video;     // 2 s, 160 x 90, 24 fps, with a tone
  QString voice;     // 3 s WAV
  QString silentVideo;  // 1 s, no sound
};

// While it lives, PATH holds only `folder`, with a shell stand-in for each program given (name and
// script body): the desktop's file manager tools, missing or failing as a test needs.
class DesktopPrograms {
 public:
  DesktopPrograms(const QString& folder, const std::map<QString, QString>& programs);
  ~DesktopPrograms();
  DesktopPrograms(const DesktopPrograms&) = delete;
  DesktopPrograms& operator=(const DesktopPrograms&) = delete;

 private:
  QByteArray path_;
};

// Runs ffmpeg quietly with `args`, overwriting its output; throws with its error output on failure.
void runFfmpeg(const QStringList& args, std::chrono::seconds limit = std::chrono::seconds(60),
               const QStringList& environment = {});

// Runs ffprobe on a file and returns its JSON description (empty object on failure).
vantrel::Json probeFile(const QString& path);

// A 24 fps, 64 x 36 video without sound that shows `colours` (ffmpeg colour names) one after another,
// a quarter of a second (6 frames) each.
QString colourStepsVideo(const QString& path, const QStringList& colours);

// A 1 s video stored turned, 64 x 36, and tagged with the display `rotation` (90 or 270) that puts it
// upright: players show a 36 x 64 picture whose top half is red and bottom half blue.
QString turnedVideo(const QString& path, int rotation);

// A 1 s video stored 64 x 64 with pixels 9:16 as wide as high: players show a 36 x 64 picture whose top
// half is red and bottom half blue, as turnedVideo's.
QString anamorphicVideo(const QString& path);

// A 1 s MP4 whose first video stream is a 200 x 50 green cover picture attached to the file; its second
// is the clip players show: 36 x 64, top half red and bottom half blue, as turnedVideo's.
QString coverFirstVideo(const QString& path);

// Chosen frames (0-based, increasing) of a video as players show them, RGB.
std::map<int, QImage> videoFrames(const QString& path, const QList<int>& frames);

// A landscape theme with `slots` media slots over whose middle nothing of the theme is painted when the
// logo is hidden, so a test can see there what a slot shows.
int themeWithClearSlots(int slots);

// Ids of the running ffmpeg processes that are children of this process.
QList<qint64> childEncoders();

}  // namespace vantrel::test
