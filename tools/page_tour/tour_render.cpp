// The live preview: at its start, mid-way through a part with a playing video, at its end, and empty.
#include "tour.h"

#include "app/render/live_project_preview_page.h"
#include "app/render/live_project_preview_state.h"
#include "app/render/preview_canvas.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

namespace vantrel::tour {
namespace {

// Returns a path in a tour-media folder under the home directory, creating the folder first.
QString media(const QString& name) {
  const QString folder = QDir::homePath() + QStringLiteral("/tour-media");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + name;
}

// Draws a sky gradient with nine dark blocks and saves it as a JPEG at quality 90. i % 4 cycles 0
// to 3, so block tops are at 380, 320, 260 and 200 while heights grow by 60. Every block's bottom
// therefore lands at 900.
QString photo() {
  const QString path = media(QStringLiteral("street.jpg"));
  QImage image(1600, 900, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 900);
  sky.setColorAt(0, QColor(0x4A, 0x7F, 0xC1));
  sky.setColorAt(1, QColor(0xE8, 0xC3, 0x8F));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 9; ++i) {
    painter.setBrush(QColor(40 + i * 12, 45 + i * 8, 60 + i * 5));
    painter.drawRect(i * 180, 380 - (i % 4) * 60, 150, 520 + (i % 4) * 60);
  }
  painter.end();
  image.save(path, "JPG", 90);
  return path;
}

// Runs ffmpeg to make a 6-second 1280x720 test clip with a 440 Hz tone, waiting up to 60 seconds.
// The path is returned whether or not ffmpeg succeeded.
QString video() {
  const QString path = media(QStringLiteral("clip.mp4"));
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f", "lavfi", "-i",
                "sine=frequency=440", "-t", "6", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                "-c:a", "aac", "-shortest", path});
  ffmpeg.waitForFinished(60000);
  return path;
}

// Builds a two-part project. The first part is a 4-second still with a watermark on theme 102. The
// second is a 5-second video starting 0.5 seconds in, on theme 111.
Project tourProject() {
  Clip still;
  still.path = photo();
  still.name = QStringLiteral("street.jpg");
  still.seconds = 4;
  still.fillFrame = true;
  Scene first(Scene::Args{.theme = 102, .clips = {still}});
  first.headline = QStringLiteral("City council approves the new metro line");
  first.ticker = QStringLiteral("Markets open higher • Rain expected in the evening • Schools reopen on Monday");
  first.content.set(QStringLiteral("watermarkEnabled"), QStringLiteral("true"));
  first.content.set(QStringLiteral("watermarkText"), QStringLiteral("Vantrel News"));
  Clip moving;
  moving.path = video();
  moving.name = QStringLiteral("clip.mp4");
  moving.video = true;
  moving.seconds = 5;
  moving.trimStart = 0.5;
  moving.fillFrame = true;
  Scene second(Scene::Args{.theme = 111, .clips = {moving}});
  second.headline = QStringLiteral("Ground report from the flooded district");
  return Project(Project::Args{.scenes = {first, second}});
}

// Polls done every 20 ms until it is true or limitMs has passed.
void waitUntil(Tour& t, const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) t.wait(20);
}

const Entry livePreview("live_preview", [](Tour& t) {
  Navigator& navigator = t.navigator({1280, 800});
  const Project project = tourProject();
  LiveProjectPreview::open(navigator, &t.messages(), project);
  auto* page = qobject_cast<LiveProjectPreview*>(navigator.top());
  if (!page) return;
  LiveProjectPreviewState& state = page->state();
  state.toggle();  // paused at the start, so the picture holds still
  // The start shot waits for both parts' canvases to be prepared, for up to 10 seconds.
  waitUntil(t, [&] { return page->canvas()->isPrepared(0) && page->canvas()->isPrepared(1); }, 10000);
  t.shoot(QStringLiteral("start"), nullptr, 300);

  // Mid-way through the second part, its video playing.
  state.seek(6.5);
  state.toggle();
  waitUntil(t, [&] {
    const auto& slots = state.slots();
    return !slots.empty() && slots[0].player && slots[0].player->isReady() && !slots[0].player->picture().isNull();
  }, 15000);
  // Once the first video picture exists, 700 ms of playback lets the video move before it is
  // paused for the shot.
  t.wait(700);
  state.toggle();
  t.shoot(QStringLiteral("mid-video"), nullptr, 300);

  // Seeking 0.1 seconds before the total and playing lets the preview stop by itself at the end.
  state.seek(state.total() - 0.1);
  state.toggle();
  waitUntil(t, [&] { return !state.playing(); }, 5000);
  t.shoot(QStringLiteral("end"), nullptr, 300);
  navigator.back();
  t.wait(100);

  // A copy with no scenes shows the empty state, pushed directly rather than through open.
  Project empty = project;
  empty.scenes.clear();
  navigator.push(new LiveProjectPreview(empty, &t.messages()));
  t.shoot(QStringLiteral("empty"));
  navigator.back();
  t.wait(100);
});

}  // namespace
}  // namespace vantrel::tour
