// Paints export frames of busy generated parts on one core, after each part's first frame: wall time per
// frame, and the process's CPU time (Qt's pool threads included) as the counter "cpu_ms".
#include "app/export/windows_frame_renderer.h"
#include "app/model/project.h"
#include "app/render/live_project_preview_page.h"
#include "tools/bench_scene.h"
#include "tools/bench_timing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/bench_pictures.h"
#include "tools/tool_help.h"

using namespace vantrel;

namespace {

QTemporaryDir* scratch = nullptr;

QString picture(const QString& name, QSize size, QColor a, QColor b) {
  const QString path = scratch->path() + "/" + name;
  if (QFile::exists(path)) return path;
  QImage image = bench::gradientPicture(size, a, b);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::white, 8));
  for (int x = 0; x < size.width(); x += 97) painter.drawLine(x, 0, size.width() - x, size.height());
  painter.end();
  image.save(path, "JPG", 90);
  return path;
}

// A part with everything on: two photos, logo, reporter photo and label, city, news badge, rotating
// headlines, a long ticker and a text watermark.
Scene busyScene(int theme) {
  Scene scene(Scene::Args{.theme = theme});
  Clip first, second;
  first.path = picture("photo1.jpg", QSize(4000, 3000), QColor(200, 40, 40), QColor(20, 40, 160));
  first.name = "photo1.jpg";
  first.seconds = 4;
  second = first;
  second.path = picture("photo2.jpg", QSize(3000, 4000), QColor(20, 160, 40), QColor(220, 200, 40));
  second.fillFrame = true;
  second.crop = {0.1, 0.1, 0.8, 0.7};
  scene.clips = {first, second};
  if (scene.hasTwoFrames()) {
    scene.leftFrame = first;
    scene.rightFrame = second;
  }
  scene.logoPath = picture("logo.png", QSize(600, 600), QColor(250, 250, 250), QColor(200, 0, 0));
  scene.reporterPath = picture("reporter.jpg", QSize(800, 1000), QColor(90, 60, 40), QColor(230, 200, 170));
  bench::dressAsBusyBulletin(scene);
  scene.content.set("showCity", "true");
  scene.content.set("cityName", "New Delhi");
  scene.content.set("newsBadge", "BREAKING");
  return scene;
}

QSize exportSize(const Scene& scene) {
  const double aspect = scene.aspect();
  if (aspect > 1) return {1920, 1080};
  if (aspect < 1) return {1080, 1920};
  return {1080, 1080};
}

double processMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A decoded 1280 x 720 video frame as the export's decoder hands it over: straight RGBA, opaque.
QImage decodedVideoFrame() {
  return bench::gradientPicture(QSize(1280, 720), QColor(30, 90, 150), QColor(200, 120, 40), QImage::Format_RGBA8888);
}

enum class Video { None, ScaledOnArrival, ScaledInPaint };

// What each slot shows at `t`. A video slot gets a new decoded frame every frame; on arrival it is scaled
// into its slot once (as the export's decoders do), or left to the paint to scale.
SlotPictures slotsAt(WindowsFrameRenderer& renderer, const Scene& scene, double t, const QImage& video, Video mode,
                     std::vector<QImage>& reuse) {
  SlotPictures slots;
  const int count = static_cast<int>(scene.layout().media.size());
  reuse.resize(count);
  for (int k = 0; k < count; ++k) {
    const PreviewClip shown = previewClipAt(scene, k, t);
    if (!shown.clip) {
      slots.emplace_back();
    } else if (mode == Video::None) {
      slots.push_back(SlotPicture{shown.clip, renderer.image(shown.clip->path)});
    } else if (mode == Video::ScaledInPaint) {
      slots.push_back(SlotPicture{shown.clip, video});
    } else {
      FittedPicture fitted =
          fitIntoSlot(video, ScenePainter::videoFitting(scene, renderer.size(), k, *shown.clip), std::move(reuse[k]));
      reuse[k] = fitted.placed.image;
      slots.push_back(SlotPicture{shown.clip, QImage(), std::move(fitted)});
    }
  }
  return slots;
}

void frames(benchmark::State& state, Video mode) {
  const Scene scene = busyScene(static_cast<int>(state.range(0)));
  WindowsFrameRenderer renderer;
  renderer.prepare(scene, exportSize(scene));
  const QImage video = mode == Video::None ? QImage() : decodedVideoFrame();
  std::vector<QImage> reuse;
  QImage target;
  renderer.paint(target, slotsAt(renderer, scene, 0, video, mode, reuse), 0);
  int frame = 1;
  const double cpuBefore = processMs();
  for (auto _ : state) {
    const double t = std::fmod(frame++ / 24.0, 8.0);
    renderer.paint(target, slotsAt(renderer, scene, t, video, mode, reuse), t);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["cpu_ms"] = (processMs() - cpuBefore) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PhotoFrame(benchmark::State& state) { frames(state, Video::None); }
void BM_VideoFrame(benchmark::State& state) { frames(state, Video::ScaledOnArrival); }
void BM_VideoFrameScaledInPaint(benchmark::State& state) { frames(state, Video::ScaledInPaint); }

void BM_PreparePart(benchmark::State& state) {
  const Scene scene = busyScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    WindowsFrameRenderer renderer;
    renderer.prepare(scene, exportSize(scene));
  }
}

BENCHMARK(BM_PhotoFrame)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VideoFrame)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VideoFrameScaledInPaint)->Arg(102)->Arg(111)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreparePart)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_render_benchmark [--benchmark_filter=REGEX] [other Google Benchmark flags]\n  Times scene painting on one core.\n")) return 0;
  // Before Qt starts its pool threads, so they share the one core too.
  vantrel::bench::holdToOneCore();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  scratch = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
