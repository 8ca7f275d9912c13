// Export page benchmark, in a home of its own:
//   export_page_benchmark            both parts below
//   export_page_benchmark --export [TURNS]
//                                    the export benchmark's 30 s project at 1080p, by turns through the
//                                    engine alone and through the export page (polling, ring, elapsed
//                                    time painted), three turns unless told: wall and processor times,
//                                    and the UI thread's longest stall while the page polls
//   export_page_benchmark --list     the exported videos page over 500 generated videos: time from
//                                    opening it to its first painted screen, five rounds
#include "app/core/account_identity.h"
#include "app/core/json_values.h"
#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/export/export_bridge.h"
#include "app/export/export_client.h"
#include "app/export/export_page.h"
#include "app/export/export_state.h"
#include "app/export/exports_page.h"
#include "app/export/exports_state.h"
#include "app/export/windows_export.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tools/export_benchmark/benchmark_project.h"
#include "tools/tool_help.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/json_values.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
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

// Runs the event loop until `done` holds, asleep between events. (processEvents with a time limit
// never waits for events: a loop of it spins and takes a processor from the export it watches.)
void waitUntil(const std::function<bool()>& done) {
  if (done()) return;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  loop.exec();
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

// Processor time of the whole process so far, its reaped children (the encoders) included.
double processCpuSeconds() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// Watches the UI thread while an export runs: the gaps between ticks of a 5 ms timer beyond its
// interval, the processor time the thread itself spent in such a gap (its own work, apart from
// waiting for a processor on a busy machine), and all it spent.
class StallWatch {
 public:
  StallWatch() {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(5);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      const qint64 cpu = threadCpuNanoseconds();
      if (last_) {
        longest = std::max(longest, now - last_ - 5'000'000);
        busiest = std::max(busiest, cpu - lastCpu_);
      }
      last_ = now;
      lastCpu_ = cpu;
    });
  }
  void start() {
    clock_.start();
    startCpu_ = threadCpuNanoseconds();
    ticker_.start();
  }
  void stop() {
    ticker_.stop();
    uiCpu = threadCpuNanoseconds() - startCpu_;
  }

  qint64 longest = 0, busiest = 0, uiCpu = 0;

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0, lastCpu_ = 0, startCpu_ = 0;
};

struct Run {
  double wall = 0, cpu = 0, uiCpu = 0, stall = 0, busiest = 0;
  int updates = 0;
};

// Times one export from `begin` until `finished` holds, with the UI thread under watch.
Run timed(const std::function<void()>& begin, const std::function<bool()>& finished) {
  Run run;
  StallWatch watch;
  const double cpu = processCpuSeconds();
  QElapsedTimer timer;
  timer.start();
  watch.start();
  begin();
  waitUntil(finished);
  run.wall = timer.elapsed() / 1000.0;
  run.cpu = processCpuSeconds() - cpu;
  watch.stop();
  run.stall = watch.longest / 1e6;
  run.busiest = watch.busiest / 1e6;
  run.uiCpu = watch.uiCpu / 1e6;
  return run;
}

// The engine alone: on a thread of its own, as the export service runs it, while the UI thread
// only runs its event loop under the same watch.
Run engineAlone(const Project& project) {
  WindowsExport engine;
  std::atomic<bool> done = false;
  QString path;
  std::thread worker;
  const Run run = timed(
      [&] {
        worker = std::thread([&] {
          try {
            path = engine.exportProject(project, 1080, std::nullopt);
          } catch (const std::exception& e) {
            std::printf("the engine's export failed: %s\n", e.what());
          }
          done = true;
        });
      },
      [&] { return done.load(); });
  worker.join();
  if (path.isEmpty()) std::exit(1);
  removeExport(path);
  return run;
}

// The same export from the export page's "Export video": the page prepares, sends it to the
// export service and polls its progress every 500 ms, painting the ring and the elapsed time.
Run throughThePage(const Project& project, ExportPageServices services, Window& window) {
  auto* page = new ExportPage(project, services);
  page->state().setServices({{}, [] { return QtFuture::makeReadyFuture(std::optional<bool>(true)); }});
  page->state().setExportHeight(1080);
  window.navigator->push(page);
  QCoreApplication::processEvents();
  int updates = 0;
  const QMetaObject::Connection counting =
      QObject::connect(&page->state(), &ExportPageState::changed, [&] { ++updates; });
  Run run = timed([&] { page->state().start(); },
                  [&] { return page->state().resultPath() || page->state().message(); });
  QObject::disconnect(counting);
  run.updates = updates;
  if (!page->state().resultPath()) {
    std::printf("the export failed: %s\n", qPrintable(*page->state().message()));
    std::exit(1);
  }
  removeExport(*page->state().resultPath());
  window.navigator->close(page);
  QCoreApplication::processEvents();
  return run;
}

QString loadAverage() {
  QFile file("/proc/loadavg");
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : QString("?");
}

int exportRounds(int turns) {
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

  // The first export of a process sets up fonts and caches the later ones find ready: it is not timed.
  std::printf("Warming up...\n");
  engineAlone(project);

  // By turns, each turn in the other order, so a machine that grows busier or quieter weighs on
  // both alike.
  std::vector<double> engineTimes, pageTimes, ratios, engineCpu, pageCpu, stalls, work, baseStalls;
  for (int turn = 0; turn < turns; ++turn) {
    Run engine, page;
    if (turn % 2 == 0) {
      engine = engineAlone(project);
      page = throughThePage(project, services, window);
    } else {
      page = throughThePage(project, services, window);
      engine = engineAlone(project);
    }
    engineTimes.push_back(engine.wall);
    pageTimes.push_back(page.wall);
    ratios.push_back(page.wall / engine.wall);
    engineCpu.push_back(engine.cpu);
    pageCpu.push_back(page.cpu);
    stalls.push_back(page.stall);
    work.push_back(page.busiest);
    baseStalls.push_back(engine.stall);
    std::printf("turn %d (%s first, load %s): engine alone %.2f s (processor %.1f s), through the page %.2f s "
                "(processor %.1f s) %+.1f %%; the page's UI thread: %.0f ms of processor time over %d updates, "
                "longest stall %.1f ms (%.1f ms with the engine alone), its own work in one gap at most %.1f ms; the UI "
                "thread's processor time with the engine alone %.0f ms\n",
                turn + 1, turn % 2 == 0 ? "engine" : "page", qPrintable(loadAverage()), engine.wall, engine.cpu,
                page.wall, page.cpu, (page.wall / engine.wall - 1) * 100, page.uiCpu, page.updates, page.stall,
                engine.stall, page.busiest, engine.uiCpu);
  }
  const double engine = median(engineTimes), page = median(pageTimes);
  std::printf("medians of %d turns: engine alone %.2f s, through the page %.2f s (%+.1f %%; median of the turns' "
              "ratios %+.1f %%; target within 3 %%); processor time %.1f s against %.1f s (%+.1f %%); longest UI "
              "stall %.1f ms (%.1f ms with the engine alone), the UI thread's own work in one stall at most %.1f ms "
              "(target at most 50 ms)\n",
              turns, engine, page, (page / engine - 1) * 100, (median(ratios) - 1) * 100, median(engineCpu),
              median(pageCpu), (median(pageCpu) / median(engineCpu) - 1) * 100,
              *std::max_element(stalls.begin(), stalls.end()),
              *std::max_element(baseStalls.begin(), baseStalls.end()), *std::max_element(work.begin(), work.end()));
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
        Json{{"name", QString("Bulletin number %1 of the evening").arg(i + 1).toStdString()},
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
    waitUntil([&] { return !page->state().loading(); });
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
  if (vantrel::tools::askedForHelp(argc, argv, "usage: export_page_benchmark [--list | --export] [TURNS]\n  Times the exported videos page's listing and the export page's rounds (3 turns by default).\n")) return 0;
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
  const int turns = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
  int failed = 0;
  if (mode.isEmpty() || mode == "--list") failed |= listRounds();
  if (mode.isEmpty() || mode == "--export") failed |= exportRounds(turns);
  return failed;
}
