// Opens the trim and crop page the way a user does (a generated 1280 × 720 H.264 clip imported into
// an open editor through its file dialog seam), then plays it, scrubs the trim start across it and
// drags the zoom, and times every paint of the video picture on the UI thread: median, p95 and worst,
// in processor time of the UI thread and in wall time. It also counts the video frames converted to
// pictures, and how many of those on the UI thread (must stay 0). Held to one core unless told
// otherwise, like the other benchmarks of the user interface.
//
//   vantrel_trim_benchmark [--all-cores] [--seconds N]
#include "app/media/video_edit_page.h"
#include "app/render/media_player.h"
#include "app/ui/look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/bench_editor.h"
#include "tools/bench_timing.h"
#include "tools/tool_help.h"

namespace {

using vantrel::bench::percentile;
using vantrel::bench::settle;
using vantrel::bench::threadMs;

// Lets the event loop wait for `ms` without spinning, so the UI thread's processor time is its work.
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Times each paint of the trim page's video picture.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Paint || receiver->objectName() != QLatin1String("trimVideo"))
      return QApplication::notify(receiver, event);
    const double c0 = threadMs();
    QElapsedTimer clock;
    clock.start();
    const bool handled = QApplication::notify(receiver, event);
    wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    cpu.push_back(threadMs() - c0);
    return handled;
  }
  std::vector<double> cpu, wall;
};

void print(const char* phase, TimedApplication& app, int frames, double uiMs) {
  std::printf("%-22s %4zu paints, %4d frames | paint CPU median %5.2f, p95 %5.2f, worst %5.2f ms | wall median %5.2f, "
              "p95 %5.2f, worst %5.2f ms | UI-thread CPU per frame %5.2f ms\n",
              phase, app.cpu.size(), frames, percentile(app.cpu, 0.5), percentile(app.cpu, 0.95),
              percentile(app.cpu, 1.0), percentile(app.wall, 0.5), percentile(app.wall, 0.95),
              percentile(app.wall, 1.0), frames > 0 ? uiMs / frames : 0.0);
  app.cpu.clear();
  app.wall.clear();
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_trim_benchmark [--seconds N] [--all-cores]\n  Times the trim page's video paints while playing, scrubbing and zooming (N seconds, 6 by\n  default), on one core unless --all-cores.\n")) return 0;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool allCores = false;
  int seconds = 6;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--all-cores")) allCores = true;
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::max(1, atoi(argv[++i]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());

  // The clip is made before the process holds itself to one core.
  const QString videos = home.path() + QStringLiteral("/Videos");
  QDir().mkpath(videos);
  const QString clip = videos + QStringLiteral("/street.mp4");
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-t", "12", "-pix_fmt",
                "yuv420p", "-c:v", "libx264", "-preset", "veryfast", clip});
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    return 1;
  }
  const bool pinned = !allCores && vantrel::bench::holdToOneCore();

  TimedApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::look::apply(app);

  vantrel::bench::BenchEditor bench(home.path(), [&clip] { return QStringList{clip}; });
  vantrel::Navigator* navigator = bench.navigator;
  vantrel::EditorPage* editor = bench.page;
  settle(500);

  editor->importMedia({});
  vantrel::VideoEditPage* page = nullptr;
  QElapsedTimer waiting;
  waiting.start();
  while (!(page && page->isReady())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    page = qobject_cast<vantrel::VideoEditPage*>(navigator->top());
    if (waiting.elapsed() > 60000 || (page && page->hasFailed())) {
      std::fprintf(stderr, "the trim page did not open the clip\n");
      return 1;
    }
  }
  settle(500);
  const QWidget* picture = page->findChild<QWidget*>(QStringLiteral("trimVideo"));
  QFile load(QStringLiteral("/proc/loadavg"));
  const QByteArray loadAverage = load.open(QIODevice::ReadOnly) ? load.readLine().trimmed() : QByteArray("?");
  std::printf("1280 x 720 H.264 clip of 12 s at 30 fps, window 1280 x 860, picture area %d x %d, process %s one core, "
              "load average %s\n",
              picture ? picture->width() : 0, picture ? picture->height() : 0, pinned ? "held to" : "NOT held to",
              loadAverage.constData());
  app.cpu.clear();
  app.wall.clear();

  // Playing: the trimmed stretch loops.
  int converted = vantrel::pictureCounts().converted;
  double ui = threadMs();
  page->togglePreview();
  idle(seconds * 1000);
  page->togglePreview();
  print("playing", app, vantrel::pictureCounts().converted - converted, threadMs() - ui);
  settle(300);

  // Scrubbing: the start handle dragged across the clip in steps, each released, so the page seeks.
  converted = vantrel::pictureCounts().converted;
  ui = threadMs();
  const double end = page->end();
  for (int i = 0; i < 40; ++i) {
    const double t = (end - 0.5) * i / 39.0;
    page->setRange(t, end);
    page->rangeDragFinished();
    idle(120);
  }
  print("scrubbing the start", app, vantrel::pictureCounts().converted - converted, threadMs() - ui);

  // Cropping: a reel shape, then the zoom and the position dragged, one step per 16 ms, paused; a
  // "frame" here is a step.
  page->chooseAspect(0.5625);
  idle(100);
  ui = threadMs();
  for (int i = 0; i <= 60; ++i) {
    page->setZoom(1 + 2.0 * i / 60);
    page->setOffset({double(i % 30) / 29, 0.5});
    idle(16);
  }
  print("dragging zoom, position", app, 61, threadMs() - ui);

  const vantrel::PictureCounts counts = vantrel::pictureCounts();
  std::printf("video frames converted to pictures: %d, on the UI thread: %d\n", counts.converted, counts.onUiThread);
  // "Skip" ends the import before the editor goes.
  page->skip();
  while (editor->state().busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return 0;
}
