// Paints export frames of busy generated parts on one core, after each part's first frame.
#include "app/export/windows_frame_renderer.h"
#include "app/model/project.h"
#include "app/render/live_project_preview.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

using namespace vantrel;

namespace {

QTemporaryDir* scratch = nullptr;

QString picture(const QString& name, QSize size, QColor a, QColor b) {
  const QString path = scratch->path() + "/" + name;
  if (QFile::exists(path)) return path;
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, a);
  gradient.setColorAt(1, b);
  painter.fillRect(image.rect(), gradient);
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
  scene.headline = QString::fromUtf8("राजधानी से आज की बड़ी खबर: बाजार, मौसम और खेल");
  scene.content.set("rotateHeadlines", "true");
  scene.content.set("headlineCards", R"(["Second headline of the bulletin", "Third message"])");
  scene.ticker = QString::fromUtf8("सेंसेक्स 400 अंक चढ़ा • Monsoon reaches the coast • ") .repeated(6);
  scene.content.set("showCity", "true");
  scene.content.set("cityName", "New Delhi");
  scene.content.set("showReporter", "true");
  scene.content.set("reporterName", "A. Reporter");
  scene.content.set("newsBadge", "BREAKING");
  scene.content.set("watermarkEnabled", "true");
  scene.content.set("watermarkText", "Vantrel News");
  scene.editTextStyle("headline").animation = "Rise";
  return scene;
}

QSize exportSize(const Scene& scene) {
  const double aspect = scene.aspect();
  if (aspect > 1) return {1920, 1080};
  if (aspect < 1) return {1080, 1920};
  return {1080, 1080};
}

SlotPictures slotsAt(WindowsFrameRenderer& renderer, const Scene& scene, double t, const QImage& video) {
  SlotPictures slots;
  for (size_t k = 0; k < scene.layout().media.size(); ++k) {
    const PreviewClip shown = previewClipAt(scene, static_cast<int>(k), t);
    if (!shown.clip) {
      slots.emplace_back();
    } else {
      slots.push_back(SlotPicture{shown.clip, video.isNull() ? renderer.image(shown.clip->path) : video});
    }
  }
  return slots;
}

void frames(benchmark::State& state, bool withVideo) {
  const Scene scene = busyScene(static_cast<int>(state.range(0)));
  WindowsFrameRenderer renderer;
  renderer.prepare(scene, exportSize(scene));
  // A decoded video frame is a new picture every frame: drawn scaled, never from the cache.
  QImage video;
  if (withVideo) {
    video = QImage(1280, 720, QImage::Format_RGBA8888_Premultiplied);
    video.fill(QColor(30, 90, 150));
  }
  QImage target;
  renderer.paint(target, slotsAt(renderer, scene, 0, video), 0);
  int frame = 1;
  for (auto _ : state) {
    const double t = std::fmod(frame++ / 24.0, 8.0);
    renderer.paint(target, slotsAt(renderer, scene, t, video), t);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PhotoFrame(benchmark::State& state) { frames(state, false); }
void BM_VideoFrame(benchmark::State& state) { frames(state, true); }

void BM_PreparePart(benchmark::State& state) {
  const Scene scene = busyScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    WindowsFrameRenderer renderer;
    renderer.prepare(scene, exportSize(scene));
  }
}

BENCHMARK(BM_PhotoFrame)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoFrame)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparePart)->Arg(37)->Arg(102)->Arg(111)->Arg(142)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  scratch = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
