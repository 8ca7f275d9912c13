// Opens the saved-projects page on a workspace of generated drafts (each with photos and one
// video of its own), times its first painted screen, then scrolls it from top to end as a wheel
// would and times every frame on the UI thread while the thumbnails come in from the export
// service's frame maker. The drafts are made once into a folder kept between runs.
//
//   vantrel_drafts_benchmark [DRAFTS] [--all-cores] [--no-rest]
//
// By default the process is held to one core, as the page must paint in time on one. --no-rest
// skips waiting for the thumbnails scrolled past; VANTREL_BENCHMARK_FRAMES=1 prints every frame.
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/model/account_workspace.h"
#include "app/render/asset_images.h"
#include "app/render/media_thumbnail.h"
#include "app/render/scene_thumbnail.h"
#include "app/shell/saved_projects_page.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "engine/messenger.h"
#include "tools/drafts_benchmark/generated_drafts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "tools/bench_timing.h"
#include "tools/tool_help.h"

namespace {

using vantrel::bench::percentile;
using vantrel::bench::settle;
using vantrel::bench::threadMs;

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_drafts_benchmark [DRAFTS] [--all-cores] [--no-rest]\n  Times the saved-projects page's first screen and scrolling over DRAFTS generated drafts (200 by\n  default), on one core unless --all-cores.\n")) return 0;
  using namespace vantrel;
  int count = 200;
  bool allCores = false;
  bool rest = true;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--all-cores") allCores = true;
    else if (QByteArray(argv[i]) == "--no-rest") rest = false;
    else count = std::max(1, atoi(argv[i]));
  }
  bool pinned = false;
  if (!allCores) {
    pinned = vantrel::bench::holdToOneCore();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The drafts stay between runs; the page reads them like any other Documents folder.
  const QString home = QDir::tempPath() + QStringLiteral("/vantrel-drafts-benchmark-%1").arg(count);
  QDir().mkpath(home + "/Documents");
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toUtf8());
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  look::apply(app);

  const QString documents = home + "/Documents";
  const QString workspace = accountWorkspace(documents, QStringLiteral("guest"));
  if (!QFile::exists(workspace + "/saved_projects/" + QString::number(1765000000000000LL + count - 1) + "/project.json")) {
    std::printf("making %d drafts in %s ...\n", count, qPrintable(home));
    std::fflush(stdout);
    drafts::write(workspace, home + "/media", count, QDateTime::currentDateTime(), 11);
  }

  std::atomic<int> decodedOnUi{0};
  QThread* ui = QThread::currentThread();
  setAssetDecoder([&decodedOnUi, ui](const QString& asset, int width) {
    if (QThread::currentThread() == ui) ++decodedOnUi;
    QImageReader reader(QCoreApplication::applicationDirPath() + QLatin1Char('/') + asset);
    const QSize full = reader.size();
    if (full.isValid()) reader.setScaledSize(QSize(width, std::max(1, full.height() * width / std::max(1, full.width()))));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  });

  engine::MessageLink link;
  ExportBridge bridge(&link.module());
  ExportClient client(bridge);
  int mostAtOnce = 0;
  ClipPictures* picturesPtr = nullptr;
  ClipPictures pictures([&](const QString& path, double seconds) {
    mostAtOnce = std::max(mostAtOnce, picturesPtr->runningPrograms());
    return client.thumbnail(path, seconds);
  });
  picturesPtr = &pictures;

  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  auto* navigator = new Navigator(&window);
  column->addWidget(navigator);
  auto* messages = new MessageBar(&window);
  navigator->setHome(new QWidget);
  window.resize(1280, 860);
  window.show();
  settle(200);

  // Open: from the push to the first painted screen of cards. The listing is read off the UI
  // thread; the UI thread's own work is timed apart from its waiting.
  QElapsedTimer opening;
  opening.start();
  double openCpu = 0;
  double c0 = threadMs();
  auto* page = new SavedProjectsPage({documents, QStringLiteral("guest"), messages, &pictures, {}});
  navigator->push(page);
  window.repaint();
  openCpu += threadMs() - c0;
  const double shellMs = double(opening.nsecsElapsed()) / 1e6;
  while (page->state().listing() == SavedProjectsState::Listing::Loading && opening.elapsed() < 60000) {
    c0 = threadMs();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    openCpu += threadMs() - c0;
  }
  c0 = threadMs();
  window.repaint();
  openCpu += threadMs() - c0;
  const double firstScreenMs = double(opening.nsecsElapsed()) / 1e6;
  const int programsAtFirstScreen = pictures.startedPrograms();

  // The first screen's thumbnails fill in.
  QElapsedTimer filling;
  filling.start();
  while ((pictures.startedPrograms() == 0 || pictures.waiting() > 0) && filling.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double filledMs = double(filling.elapsed());
  const int firstScreenPrograms = pictures.startedPrograms();

  // The whole window repainted without a scroll, for comparison.
  std::vector<double> still;
  for (int i = 0; i < 30; ++i) {
    QCoreApplication::processEvents();
    const double s0 = threadMs();
    window.repaint();
    still.push_back(threadMs() - s0);
    settle(16);
  }

  // Scroll top to end, 120 px a frame, one frame every 16 ms.
  QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("drafts"))->verticalScrollBar();
  std::vector<double> cpu, wall;
  const int step = 120;
  for (int y = 0; y <= bar->maximum() + step; y += step) {
    QCoreApplication::processEvents();  // pictures that arrived meanwhile are not the frame's
    const double c0 = threadMs();
    QElapsedTimer clock;
    clock.start();
    bar->setValue(std::min(y, bar->maximum()));
    window.repaint();
    wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    cpu.push_back(threadMs() - c0);
    settle(16);
  }
  QElapsedTimer after;
  after.start();
  while (rest && pictures.waiting() > 0 && after.elapsed() < 300000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const double restMs = double(after.elapsed());

  // One part picture composed from pictures already there, as a card does when it first shows.
  double composeMs = 0;
  {
    const Scene& scene = page->state().entries().front().project.scenes.front();
    QPixmap target(160, 90);
    QObject receiver;
    const int rounds = 50;
    const double t0 = threadMs();
    for (int i = 0; i < rounds; ++i) {
      target.fill(Qt::transparent);
      QPainter p(&target);
      paintSceneThumbnail(p, QRectF(0, 0, 160, 90), scene, pictures, &receiver, [] {});
    }
    composeMs = (threadMs() - t0) / rounds;
  }

  std::printf("%d drafts, window 1280x860, process %s one core\n", count, pinned ? "held to" : "NOT held to");
  std::printf("one part picture composed in %.2f ms\n", composeMs);
  std::printf("open: page with its progress shown %.1f ms and the first screen of cards painted %.1f ms after the "
              "push (UI-thread CPU %.1f ms); frame programs started by then: %d\n",
              shellMs, firstScreenMs, openCpu, programsAtFirstScreen);
  std::printf("first screen's thumbnails filled in %.0f ms later by %d frame programs\n", filledMs, firstScreenPrograms);
  std::printf("the window repainted without scrolling: median %.2f ms UI-thread CPU\n", percentile(still, 0.5));
  std::printf("scroll: %zu frames of %d px\n", cpu.size(), step);
  if (qEnvironmentVariableIsSet("VANTREL_BENCHMARK_FRAMES"))
    for (size_t i = 0; i < cpu.size(); ++i) std::printf("  frame %zu: %.2f ms CPU, %.2f ms wall\n", i, cpu[i], wall[i]);
  std::printf("  UI-thread CPU per frame: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.95), percentile(cpu, 1.0));
  std::printf("  wall per frame:          median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(wall, 0.5),
              percentile(wall, 0.95), percentile(wall, 1.0));
  if (rest) std::printf("every thumbnail scrolled past filled in %.1f s after the end of the scroll\n", restMs / 1000);
  std::printf("frame programs: %d started in all, at most %d at once (limit %d)\n", pictures.startedPrograms(),
              mostAtOnce, ClipPictures::maxPrograms);
  std::printf("pictures decoded on the UI thread: %d\n", decodedOnUi.load());
  return 0;
}
