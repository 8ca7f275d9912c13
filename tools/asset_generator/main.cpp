// Draws every bundled picture into the assets folder given on the command line. Deterministic: each
// picture comes from a fixed seed, so every run writes the same bytes.
#include "tools/asset_generator/pictures.h"
#include "tools/tool_help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace vantrel::art;

namespace {

struct Job {
  QString path;  // relative to the assets folder
  std::function<QImage()> draw;
};

std::vector<Job> jobs() {
  std::vector<Job> list;
  // The slowest picture first, so it does not finish last on its own.
  list.push_back({"previews/news-scenes.webp", [] { return newsScenes(QSize(1920, 1080), 7); }});
  const QSize landscape(1920, 1080), portrait(1080, 1920), thumbnail(1280, 720);
  std::uint64_t seed = 1;
  for (const char* colour : {"red", "black", "orange", "maroon", "blue", "teal", "purple", "green", "gold", "silver"}) {
    const QString name = QString::fromLatin1(colour);
    list.push_back({"backgrounds/news-" + name + ".webp", [=] { return studio(name, landscape, seed); }});
    ++seed;
  }
  for (const char* festivalName : {"navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai"}) {
    const QString name = QString::fromLatin1(festivalName);
    const std::uint64_t s = 100 + seed++;
    const auto framing = FestivalFraming::Backdrop;
    list.push_back({"backgrounds/festival-" + name + ".webp", [=] { return festival(name, thumbnail, framing, s); }});
    list.push_back(
        {"backgrounds/festival-" + name + "-youtube.webp", [=] { return festival(name, landscape, framing, s); }});
    list.push_back({"backgrounds/festival-" + name + "-reel.webp", [=] { return festival(name, portrait, framing, s); }});
    list.push_back({"previews/festival-" + name + ".webp",
                    [=] { return festival(name, thumbnail, FestivalFraming::Preview, s + 50); }});
  }
  // As large as the logo is ever shown (56 units at three device pixels to the unit), no larger: the
  // home screen's first frame waits on its decoding.
  list.push_back({"branding/vantrel-square.png", [] { return brandLogo(168); }});
  list.push_back({"advertisements/vantrel-portrait.png",
                  [] { return sampleAdvertisement(AdShape::Portrait, QSize(720, 1200)); }});
  list.push_back(
      {"advertisements/vantrel-square.png", [] { return sampleAdvertisement(AdShape::Square, QSize(1000, 1000)); }});
  list.push_back(
      {"advertisements/vantrel-ribbon.png", [] { return sampleAdvertisement(AdShape::Ribbon, QSize(1600, 320)); }});
  return list;
}

QString write(const QString& root, const Job& job) {
  const QString path = root + '/' + job.path;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return "cannot create the folder of " + path;
  const bool webp = path.endsWith(".webp");
  QImage image;
  try {
    image = job.draw();
  } catch (const std::exception& e) {
    return "cannot draw " + path + ": " + e.what();
  }
  // Backdrops and photos are opaque; the logo and advertisements keep their transparency.
  image = image.convertToFormat(webp ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return "cannot open " + path;
  QImageWriter writer(&file, webp ? "webp" : "png");
  if (webp) writer.setQuality(85);
  if (!writer.write(image)) return "cannot encode " + path + ": " + writer.errorString();
  if (!file.commit()) return "cannot write " + path;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_asset_generator ASSET_FOLDER [PATH_FILTER]\n  Draws the program's pictures into ASSET_FOLDER; PATH_FILTER keeps only paths containing it.\n")) return 0;
  // Drawing needs fonts but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder; naming our own keeps its warning out of the build log.
    const QString runtime = QDir::tempPath() + "/vantrel-asset-generator-" + QString::number(getuid());
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ASSET_FOLDER [PATH_FILTER]\n", argv[0]);
    return 2;
  }
  if (!QImageWriter::supportedImageFormats().contains("webp")) {
    std::fprintf(stderr,
                 "asset generator: Qt has no WebP writer; install the Qt 6 image format plug-ins "
                 "(scripts/setup installs qt6-image-formats-plugins)\n");
    return 1;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  // An optional filter redraws only the matching pictures while one is being worked on.
  std::vector<Job> all = jobs();
  if (argc > 2)
    std::erase_if(all, [filter = QString::fromLocal8Bit(argv[2])](const Job& j) { return !j.path.contains(filter); });
  std::atomic<size_t> nextJob{0};
  std::mutex errorsLock;
  QStringList errors;
  const unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(all.size())));
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w)
    threads.emplace_back([&] {
      for (size_t i = nextJob++; i < all.size(); i = nextJob++) {
        const QString error = write(root, all[i]);
        if (error.isEmpty()) continue;
        std::lock_guard lock(errorsLock);
        errors << error;
      }
    });
  for (auto& t : threads) t.join();
  for (const QString& e : errors) std::fprintf(stderr, "asset generator: %s\n", qPrintable(e));
  return errors.isEmpty() ? 0 : 1;
}
