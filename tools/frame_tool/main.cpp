// vantrel_frame_tool PROJECT.json OUT.png [--part N] [--time SECONDS] [--height PIXELS] [--preview]
//
// Paints part N (from 0) of a project file at a time in seconds from the part's start, as the export
// paints it (or, with --preview, by the previews' rules) at a frame height of PIXELS, and writes a PNG. A video
// clip's picture is taken with ffmpeg at the clip time, as the export's decoder would show it.
#include "app/export/windows_frame_renderer.h"
#include "app/model/project.h"
#include "app/render/live_project_preview_page.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <stdexcept>

using namespace vantrel;

namespace {

QImage videoFrame(const Clip& clip, double time, const QString& folder) {
  // Only an absolute path of a regular file reaches ffmpeg; anything else shows an empty slot.
  const QFileInfo source(clip.path);
  if (!source.isAbsolute() || !source.isFile()) return {};
  const QString out = folder + "/frame.png";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss",
                          QString::number(clip.trimStart + std::clamp(time, 0.0, std::max(clip.seconds - 0.04, 0.0)), 'f', 3),
                          "-i", clip.path, "-frames:v", "1", out});
  if (!ffmpeg.waitForFinished(30000)) {
    ffmpeg.kill();
    ffmpeg.waitForFinished(3000);
    return {};
  }
  QImage image(out);
  return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

int run(const QStringList& args) {
  QCommandLineParser parser;
  parser.addPositionalArgument("project", "project.json to read");
  parser.addPositionalArgument("png", "PNG file to write");
  parser.addOption({"part", "part index from 0", "N", "0"});
  parser.addOption({"time", "seconds from the part's start", "SECONDS", "0"});
  parser.addOption({"height", "frame height in pixels", "PIXELS", "720"});
  parser.addOption({"preview", "paint by the previews' rules instead of the export's"});
  parser.addHelpOption();
  parser.process(args);
  if (parser.positionalArguments().size() != 2) parser.showHelp(2);

  QFile file(parser.positionalArguments()[0]);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.fileName().toStdString());
  const Project project = Project::fromJsonText(file.readAll());
  const int part = parser.value("part").toInt();
  if (part < 0 || part >= static_cast<int>(project.scenes.size())) throw std::runtime_error("no such part");
  const Scene& scene = project.scenes[part];
  const double t = parser.value("time").toDouble();
  const int height = std::max(2, parser.value("height").toInt());
  const int width = std::max(2, static_cast<int>(std::lround(height * scene.aspect())) / 2 * 2);

  WindowsFrameRenderer renderer;
  renderer.prepare(scene, QSize(width, height));
  QTemporaryDir scratch;
  SlotPictures slots;
  for (size_t k = 0; k < scene.layout().media.size(); ++k) {
    const PreviewClip shown = previewClipAt(scene, static_cast<int>(k), t);
    if (!shown.clip) {
      slots.emplace_back();
      continue;
    }
    const QImage picture = shown.clip->video ? videoFrame(*shown.clip, shown.time, scratch.path()) : renderer.image(shown.clip->path);
    slots.push_back(SlotPicture{shown.clip, picture});
  }

  QImage frame;
  if (parser.isSet("preview")) {
    const SceneImages images = [&](const QString& key) {
      try {
        return key.startsWith("asset:") ? renderer.image(key.mid(6), true) : renderer.image(key);
      } catch (const std::exception&) {
        return QImage();
      }
    };
    ScenePainter::make(scene, QSize(width, height), images, ScenePaintOptions::preview()).paintFrame(frame, slots, t);
  } else {
    frame = renderer.frame(slots, t);
  }
  if (!frame.save(parser.positionalArguments()[1], "PNG")) throw std::runtime_error("cannot write the PNG");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return run(app.arguments());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
