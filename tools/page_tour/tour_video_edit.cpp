// The trim and crop page over a generated video: opened plainly and for a reel slot.
#include "tour.h"

#include <QDir>

#include "app/core/process.h"
#include "app/media/video_edit_page.h"
#include "app/ui/navigator.h"

namespace vantrel::tour {
namespace {

// The video is kept in the temp folder and reused if it is already there; otherwise ffmpeg makes a
// 12-second test-pattern clip at 1280 × 720 and 24 frames a second, with 60 seconds allowed. The
// result of runProcess is not checked, so the path is returned either way.
QString generatedVideo() {
  const QString path = QDir::temp().filePath(QStringLiteral("vantrel-tour-trim.mp4"));
  if (QFileInfo::exists(path)) return path;
  ProcessCommand command;
  command.program = QStringLiteral("ffmpeg");
  command.arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=24", "-t", "12",
                    "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", path};
  command.timeLimit = std::chrono::seconds(60);
  runProcess(command);
  return path;
}

// Each page gets a 5-second clip that starts 2 seconds into the video.
Clip clipOf(const QString& path) {
  Clip clip;
  clip.path = path;
  clip.name = QStringLiteral("street.mp4");
  clip.video = true;
  clip.seconds = 5;
  clip.trimStart = 2;
  return clip;
}

const Entry videoEdit("video-edit", [](Tour& tour) {
  const QString video = generatedVideo();
  Navigator& navigator = tour.navigator({1000, 760});
  navigator.setHome(new QWidget);
  auto* plain = new VideoEditPage(clipOf(video), std::nullopt);
  navigator.push(plain);
  tour.wait(3000);
  tour.shoot(QStringLiteral("wide"));
  // In a small window, with the keyboard on the end of the trim.
  tour.navigator({800, 600});
  // The window is activated so that setFocus reaches the handle; every widget named "Trim end"
  // gets focus in turn, so the last one found keeps it.
  tour.window().activateWindow();
  for (QWidget* handle : plain->findChildren<QWidget*>())
    if (handle->accessibleName() == QLatin1String("Trim end")) handle->setFocus(Qt::TabFocusReason);
  tour.shoot(QStringLiteral("trim-end-by-keyboard-800x600"));
  navigator.back();
  auto* reel = new VideoEditPage(clipOf(video), 0.5625);
  navigator.push(reel);
  tour.wait(3000);
  // The zoom and offset are set after the three-second wait, once the page has been open for that
  // long.
  reel->setZoom(1.6);
  reel->setOffset({0.8, 0.3});
  tour.shoot(QStringLiteral("reel-slot"));
  navigator.back();
  // A path that does not exist, so the last shot shows the page after it fails to open the clip.
  Clip missing = clipOf(QStringLiteral("/nowhere/gone.mp4"));
  navigator.push(new VideoEditPage(missing, std::nullopt));
  tour.wait(500);
  tour.shoot(QStringLiteral("failed"));
});

}  // namespace
}  // namespace vantrel::tour
