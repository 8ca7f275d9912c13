// Plays the live preview of a 1920 x 1080 part with two 1280 x 720 H.264 videos (made with ffmpeg at run
// time), photos, rotating headlines, a ticker and a watermark through the platform's players, with the
// process held to one core, and times every paint of the stage for 30 s:
//
//   vantrel_live_preview_benchmark [SECONDS] [--scale-in-paint]
//
// `--scale-in-paint` leaves the scaling of video frames to each paint, for comparison.
// A frame is late when a 50 ms interval of the clock passes without a paint finishing inside it.
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/render/direct_player.h"
#include "app/render/live_project_preview_page.h"
#include "app/render/live_project_preview_state.h"
#include "app/render/preview_canvas.h"
#include "app/ui/look.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "tools/bench_scene.h"
#include "tools/bench_timing.h"

#include "tools/bench_pictures.h"
#include "tools/tool_help.h"

using namespace vantrel;

namespace {

constexpr double kVideoSeconds = 40;

double processMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QProcess* startVideo(const QString& path, const QString& source) {
  auto* ffmpeg = new QProcess;
  ffmpeg->start(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i", source + "=size=1280x720:rate=30", "-t",
                 QString::number(kVideoSeconds), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                 "-g", "60", "-an", path});
  return ffmpeg;
}

QString photo(const QString& path, QSize size, QColor a, QColor b) {
  const QImage image = bench::gradientPicture(size, a, b);
  if (!image.save(path, "JPG", 90)) throw std::runtime_error("cannot write " + path.toStdString());
  return path;
}

int twoSlotLandscapeTheme() {
  for (int id = 0; id < kThemeCount; ++id) {
    const ThemeLayout layout = layoutFor(id);
    if (layout.media.size() == 2 && layout.aspect > 1.7) return id;
  }
  throw std::runtime_error("no landscape theme with two slots");
}

Project busyProject(const QString& folder, const QString& left, const QString& right) {
  Scene scene(Scene::Args{.theme = twoSlotLandscapeTheme()});
  Clip a;
  a.path = left;
  a.name = "left.mp4";
  a.video = true;
  a.seconds = kVideoSeconds - 2;
  Clip b = a;
  b.path = right;
  b.name = "right.mp4";
  b.crop = {0.1, 0.05, 0.8, 0.9};
  b.fillFrame = true;
  scene.leftFrame = a;
  scene.rightFrame = b;
  scene.clips = {a, b};
  scene.logoPath = photo(folder + "/logo.jpg", QSize(600, 600), QColor(250, 250, 250), QColor(200, 0, 0));
  scene.reporterPath = photo(folder + "/reporter.jpg", QSize(800, 1000), QColor(90, 60, 40), QColor(230, 200, 170));
  scene.advertisementPath = photo(folder + "/advert.jpg", QSize(4000, 3000), QColor(20, 160, 40), QColor(220, 200, 40));
  bench::dressAsBusyBulletin(scene);
  return Project(Project::Args{.scenes = {scene}});
}

// The platform's player that never scales its pictures ahead, so the paint scales them as it once did:
// the comparison run of `--scale-in-paint`.
class ScaledInPaint final : public MediaPlayer {
 public:
  explicit ScaledInPaint(std::unique_ptr<MediaPlayer> inner) : inner_(std::move(inner)) {
    connect(inner_.get(), &MediaPlayer::changed, this, &MediaPlayer::changed);
    connect(inner_.get(), &MediaPlayer::pictureChanged, this, &MediaPlayer::pictureChanged);
  }
  void open(Done done) override { inner_->open(std::move(done)); }
  void setVolume(double volume) override { inner_->setVolume(volume); }
  void setLooping(bool looping) override { inner_->setLooping(looping); }
  void seek(qint64 milliseconds, Done done) override { inner_->seek(milliseconds, std::move(done)); }
  void play() override { inner_->play(); }
  void pause() override { inner_->pause(); }
  qint64 duration() const override { return inner_->duration(); }
  qint64 position() const override { return inner_->position(); }
  bool isPlaying() const override { return inner_->isPlaying(); }
  bool hasFailed() const override { return inner_->hasFailed(); }
  QImage picture() const override { return inner_->picture(); }

 private:
  std::unique_ptr<MediaPlayer> inner_;
};

// Times the canvas's own paint events from inside the event delivery.
class PaintClock : public QObject {
 public:
  struct Paint {
    double start = 0;  // ms of the run's clock
    double wall = 0;   // ms
    double cpu = 0;    // ms of the UI thread
    bool fittedVideos = false;
  };

  PaintClock(QElapsedTimer& clock, LiveProjectPreviewState& state) : clock_(clock), state_(state) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || inside_) return false;
    inside_ = true;
    const double start = double(clock_.nsecsElapsed()) / 1e6;
    const double cpu = bench::threadMs();
    watched->event(event);  // QObject::event is public; the widget's own runs
    Paint p{start, double(clock_.nsecsElapsed()) / 1e6 - start, bench::threadMs() - cpu, true};
    for (const PreviewSlot& slot : state_.slots()) {
      if (!slot.player) continue;
      const std::optional<FittedPicture> fitted = slot.player->fittedPicture();
      p.fittedVideos = p.fittedVideos && fitted && !fitted->placed.isNull();
      if (fitted) shownPictures_.insert(fitted->placed.image.cacheKey());
    }
    if (recording) paints.push_back(p);
    inside_ = false;
    return true;
  }

  bool recording = false;
  std::vector<Paint> paints;
  int picturesShown() const { return int(shownPictures_.size()); }

 private:
  QElapsedTimer& clock_;
  LiveProjectPreviewState& state_;
  bool inside_ = false;
  QSet<qint64> shownPictures_;
};

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_live_preview_benchmark [SECONDS] [--scale-in-paint]\n  Plays two 1080p video slots in the live preview for SECONDS (30 by default) and reports late frames.\n")) return 0;
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const bool scaleInPaint = args.removeAll(QStringLiteral("--scale-in-paint")) > 0;
  const double seconds = args.isEmpty() ? 30.0 : std::clamp(args[0].toDouble(), 1.0, kVideoSeconds - 6);
  QTemporaryDir folder;
  const QString left = folder.path() + "/left.mp4";
  const QString right = folder.path() + "/right.mp4";
  // Made before the process holds itself to one core, side by side.
  QProcess* makers[] = {startVideo(left, "testsrc2"), startVideo(right, "testsrc")};
  for (QProcess* maker : makers) {
    if (!maker->waitForFinished(300000) || maker->exitCode() != 0) {
      std::fprintf(stderr, "ffmpeg failed: %s\n", maker->readAllStandardError().constData());
      return 1;
    }
    delete maker;
  }

  const bool pinned = bench::holdToOneCore();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the tests and the page tour: the GStreamer backend of this Qt crashes offscreen without a sound device.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QApplication app(argc, argv);
  look::apply(app);

  MediaPlayerFactory players = platformMediaPlayers();
  if (scaleInPaint)
    players = [platform = players](const QString& path) -> std::unique_ptr<MediaPlayer> {
      return std::make_unique<ScaledInPaint>(platform(path));
    };
  LiveProjectPreview page(busyProject(folder.path(), left, right), nullptr, nullptr, players);
  page.resize(1920, 1400);
  page.show();
  bench::settle(200);
  PreviewCanvas* canvas = page.canvas();
  page.resize(page.size() - (canvas->size() - QSize(1920, 1080)));
  bench::settle(200);

  LiveProjectPreviewState& state = page.state();
  QElapsedTimer clock;
  clock.start();
  // Ready: the part prepared for the stage, both players showing pictures and the clock running.
  const auto ready = [&] {
    if (!canvas->isPrepared(0) || !state.clockActive()) return false;
    for (const PreviewSlot& slot : state.slots())
      if (slot.player && (!slot.player->isReady() || slot.player->picture().isNull())) return false;
    return true;
  };
  while (!ready() && clock.elapsed() < 60000) bench::settle(5);
  if (!ready()) {
    std::fprintf(stderr, "the preview did not get ready\n");
    return 1;
  }
  bench::settle(1000);

  PaintClock paints(clock, state);
  canvas->installEventFilter(&paints);
  const double startMs = double(clock.nsecsElapsed()) / 1e6;
  const double startPosition = state.position();
  const double uiBefore = bench::threadMs();
  const double processBefore = processMs();
  const PictureCounts picturesBefore = pictureCounts();
  paints.recording = true;
  // The program's own kind of loop, which sleeps between events: a processEvents() loop would spin and,
  // on one processor, take the time of the decoding threads.
  QEventLoop run;
  QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &run, &QEventLoop::quit);
  run.exec();
  paints.recording = false;
  const PictureCounts picturesAfter = pictureCounts();
  const double runMs = double(clock.nsecsElapsed()) / 1e6 - startMs;
  const double uiMs = bench::threadMs() - uiBefore;
  const double processCpuMs = processMs() - processBefore;
  const double advanced = state.position() - startPosition;

  // Every 50 ms interval of the run needs a paint that ends inside it.
  const int intervals = int(runMs / LiveProjectPreviewState::kTickMillis);
  std::vector<bool> shown(intervals, false);
  std::vector<double> wall, cpu;
  int fitted = 0;
  for (const PaintClock::Paint& p : paints.paints) {
    const int k = int((p.start + p.wall - startMs) / LiveProjectPreviewState::kTickMillis);
    if (k >= 0 && k < intervals) shown[k] = true;
    wall.push_back(p.wall);
    cpu.push_back(p.cpu);
    fitted += p.fittedVideos ? 1 : 0;
  }
  const int late = int(std::count(shown.begin(), shown.end(), false));

  std::printf("live preview, %s, 1920 x 1080 stage, two 1280 x 720 H.264 videos, %.1f s, video frames scaled %s\n",
              pinned ? "one core" : "NOT held to one core", runMs / 1000,
              scaleInPaint ? "in each paint" : "once on arrival");
  std::printf("clock: advanced %.2f s in %.2f s\n", advanced, runMs / 1000);
  std::printf("paints: %zu (%d with both videos scaled on arrival), video pictures shown: %d\n", paints.paints.size(),
              fitted, paints.picturesShown());
  std::printf("late frames: %d of %d intervals of %d ms\n", late, intervals, LiveProjectPreviewState::kTickMillis);
  std::printf("paint wall ms: median %.2f  p95 %.2f  worst %.2f\n", bench::percentile(wall, 0.5),
              bench::percentile(wall, 0.95), wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end()));
  std::vector<const PaintClock::Paint*> over;  // paints over the 8 ms target
  for (const PaintClock::Paint& p : paints.paints)
    if (p.wall > 8) over.push_back(&p);
  std::printf("paints over 8 ms: %zu", over.size());
  for (const PaintClock::Paint* p : over)
    std::printf("  %.1f ms (CPU %.1f) at %.2f s", p->wall, p->cpu, (p->start - startMs) / 1000);
  std::printf("\n");
  std::printf("paint UI-thread CPU ms: median %.2f  worst %.2f\n", bench::percentile(cpu, 0.5),
              cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()));
  std::printf("UI thread CPU: %.0f%% of the run; whole process (decoding included): %.0f%%\n", 100 * uiMs / runMs,
              100 * processCpuMs / runMs);
  std::printf("video frames converted: %d, of them on the UI thread: %d\n",
              picturesAfter.converted - picturesBefore.converted, picturesAfter.onUiThread - picturesBefore.onUiThread);
  return 0;
}
