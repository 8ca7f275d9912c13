// Export page benchmark, in a home of its own:
//   export_page_benchmark            both parts below
//   export_page_benchmark --export   the export benchmark's 30 s project at 1080p, by turns through the
//                                    engine alone and through the export page (polling, ring, elapsed
//                                    time painted), three rounds: wall times and the UI thread's
//                                    longest stall while the page polls
//   export_page_benchmark --list     the exported videos page over 500 generated videos: time from
//                                    opening it to its first painted screen, five rounds
#include "app/core/account_identity.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/export_page.h"
#include "app/export/export_page_state.h"
#include "app/export/exports_page.h"
#include "app/export/exports_page_state.h"
#include "app/export/windows_export.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tools/export_benchmark/benchmark_project.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantrel;

namespace {

class SignedIn : public AccountIdentity {
 public:
  std::optional<AccountUser> user() const override { return AccountUser{{"id", "bench"}}; }
};

qint64 threadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void removeExport(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + ".json");
}

// A window like the program's: navigator and message bar.
struct Window {
  Window() {
    auto* column = new QVBoxLayout(&widget);
    column->setContentsMargins(0, 0, 0, 0);
    navigator = new Navigator(&widget);
    column->addWidget(navigator);
    messages = new MessageBar(&widget);
    navigator->setHome(new QWidget);
    widget.resize(1280, 800);
    widget.show();
  }
  QWidget widget;
  Navigator* navigator;
  MessageBar* messages;
};

int exportRounds() {
  QTemporaryDir dir;
  std::printf("Generating media...\n");
  const benchmark::Media media = benchmark::makeMedia(dir.path());
  const Project project = benchmark::makeProject(media, 30);
  ExportBridge bridge;
  ExportClient client(bridge);
  SignedIn identity;
  Window window;
  ExportPageServices services;
  services.client = &client;
  services.account = &identity;
  services.messages = window.messages;

  std::vector<double> engineTimes, pageTimes, stalls, work;
  for (int round = 0; round < 3; ++round) {
    {
      WindowsExport engine;
      QElapsedTimer timer;
      timer.start();
      removeExport(engine.exportProject(project, 1080, std::nullopt));
      engineTimes.push_back(timer.elapsed() / 1000.0);
    }

    auto* page = new ExportPage(project, services);
    page->state().setStartSteps({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
    page->state().setExportHeight(1080);
    window.navigator->push(page);
    QCoreApplication::processEvents();

    // The UI thread's stalls: the gaps between ticks of a 5 ms timer, beyond its interval, and
    // the processor time the thread itself spent in such a gap (its own work, apart from waiting
    // for a processor on a busy machine).
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, lastCpu = 0, longest = 0, busiest = 0;
    int polls = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      const qint64 cpu = threadCpuNanoseconds();
      if (last) {
        longest = std::max(longest, now - last - 5'000'000);
        busiest = std::max(busiest, cpu - lastCpu);
      }
      last = now;
      lastCpu = cpu;
    });
    QObject::connect(&page->state(), &ExportPageState::changed, [&] { ++polls; });
    ticker.start();
    QElapsedTimer timer;
    timer.start();
    page->state().start();
    while (!page->state().resultPath() && !page->state().message())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    pageTimes.push_back(timer.elapsed() / 1000.0);
    ticker.stop();
    stalls.push_back(longest / 1e6);
    work.push_back(busiest / 1e6);
    if (!page->state().resultPath()) {
      std::printf("the export failed: %s\n", qPrintable(*page->state().message()));
      return 1;
    }
    removeExport(*page->state().resultPath());
    window.navigator->close(page);
    QCoreApplication::processEvents();
    std::printf("round %d: engine alone %.2f s, through the page %.2f s (%+.1f %%); longest UI stall %.1f ms, of it the "
                "UI thread's own work at most %.1f ms, over %d page updates\n",
                round + 1, engineTimes.back(), pageTimes.back(), (pageTimes.back() / engineTimes.back() - 1) * 100,
                stalls.back(), work.back(), polls);
  }
  const double engine = median(engineTimes), page = median(pageTimes);
  std::printf("medians of 3: engine alone %.2f s, through the page %.2f s (%+.1f %%, target within 3 %%); longest UI "
              "stall %.1f ms, the UI thread's own work in one stall at most %.1f ms (target at most 50 ms)\n",
              engine, page, (page / engine - 1) * 100, *std::max_element(stalls.begin(), stalls.end()),
              *std::max_element(work.begin(), work.end()));
  return 0;
}

int listRounds() {
  const QString exports = WindowsExport::directory();
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 0; i < 500; ++i) {
    const QString path = QString("%1/Vantrel-%2.mp4").arg(exports).arg(1765000000000 + i);
    QFile video(path);
    video.open(QIODevice::WriteOnly);
    video.write(QByteArray(16 * 1024 + i, 'v'));
    video.setFileTime(now.addSecs(-600 * i), QFileDevice::FileModificationTime);
    video.close();
    QFile side(path + ".json");
    side.open(QIODevice::WriteOnly);
    side.write(QByteArray::fromStdString(
        nlohmann::ordered_json{{"name", QString("Bulletin number %1 of the evening").arg(i + 1).toStdString()},
                               {"durationMs", 30000 + 137 * i}}
            .dump()));
  }
  ExportBridge bridge;
  ExportClient client(bridge);
  Window window;
  ExportPageServices services;
  services.client = &client;
  services.messages = window.messages;
  // In the program the home screen has been painted before this page opens: fonts, the icon font
  // and the look are set up by then. The cold figure is printed apart.
  std::vector<double> times;
  for (int round = 0; round < 6; ++round) {
    QElapsedTimer timer;
    timer.start();
    auto* page = new ExportsPage(services);
    window.navigator->push(page);
    const double opened = timer.nsecsElapsed() / 1e6;
    while (page->state().loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double listed = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();  // layouts
    window.widget.grab();                // the first screen painted
    times.push_back(timer.nsecsElapsed() / 1e6);
    std::printf("%s: %zu videos, first screen painted after %.0f ms (page made %.0f ms, listed %.0f ms)\n",
                round == 0 ? "first open in a fresh process" : qPrintable(QString("round %1").arg(round)),
                page->state().entries().size(), times.back(), opened, listed);
    window.navigator->close(page);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  times.erase(times.begin());
  std::printf("median of 5 after the first: %.0f ms, slowest %.0f ms (target within 300 ms)\n", median(times),
              *std::max_element(times.begin(), times.end()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A home of its own: the benchmark fills an exports folder.
  QTemporaryDir home(QDir::tempPath() + "/vantrel-bench-XXXXXX");
  const QString h = home.path();
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents"}) QDir().mkpath(h + sub);
  qputenv("HOME", h.toUtf8());
  qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ignoreBrokenPipeSignal();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("Vantrel");
  look::apply(app);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  int failed = 0;
  if (mode.isEmpty() || mode == "--list") failed |= listRounds();
  if (mode.isEmpty() || mode == "--export") failed |= exportRounds();
  return failed;
}
