// Start-up to the first painted home screen, beside a bare Qt window program started the same
// way: each run is a fresh process that prints "painted" at its first paint and exits.
//
//   vantrel_startup_benchmark [RUNS]     compares the two, alternating, and prints medians; fails
//                                        when the median ratio is above its guard of 1.65
//   vantrel_startup_benchmark --bare     one bare run (a plain window)
//   vantrel_startup_benchmark --home     one run of the home screen through the real root
//
// With VANTREL_STARTUP_PHASES set, a run tells where its time goes (see phase()); with
// VANTREL_STARTUP_EVENTS set, it tells the UI thread's own time until the paint by receiver class
// and event type and the window's widgets by class, then ends at once, so that a profiler run
// beside it records the start-up alone.
#include "app/main.h"
#include "app/render/animated_theme_preview.h"
#include "app/render/asset_images.h"
#include "app/shell/theme_card.h"
#include "app/ui/look.h"
#include "host/process_tuning.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "tools/bench_timing.h"
#include "tools/tool_help.h"

namespace {

QElapsedTimer phases;
double phasesCpu = 0;
// With VANTREL_STARTUP_PHASES set, where the time of one run goes (wall time since the start,
// the UI thread's own processor time, and its page faults since the process began: on this kind
// of virtual machine each costs about 10 microseconds).
void phase(const char* name) {
  if (qEnvironmentVariableIsSet("VANTREL_STARTUP_PHASES")) {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    std::fprintf(stderr, "%8.1f ms  (UI thread %6.1f ms, %5ld page faults)  %s\n", phases.nsecsElapsed() / 1e6,
                 vantrel::bench::threadMs() - phasesCpu, usage.ru_minflt, name);
  }
}

// Counts the UI thread's time per kind of event: each event's own time, without the events sent
// while it was handled.
class CountingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    // Other threads' events (the network thread has an event loop) go uncounted: the tallies are
    // the UI thread's alone.
    if (!counting_ || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    // Read before the event is handled: a deferred delete ends the receiver.
    const std::pair<const char*, int> key{receiver->metaObject()->className(), event->type()};
    QElapsedTimer clock;
    clock.start();
    nested_.push_back(0);
    const bool handled = QApplication::notify(receiver, event);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    Tally& tally = tallies_[key];
    tally.ms += ms - nested_.back();
    ++tally.count;
    nested_.pop_back();
    if (!nested_.empty()) nested_.back() += ms;
    return handled;
  }

  bool counting() const { return counting_; }

  void report(const QWidget* window) const {
    std::vector<std::pair<double, std::string>> lines;
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    for (const auto& [key, tally] : tallies_) {
      const char* type = types.valueToKey(key.second);
      lines.emplace_back(tally.ms, std::string(key.first) + " / " + (type ? type : std::to_string(key.second)) + " x" +
                                       std::to_string(tally.count));
    }
    std::sort(lines.rbegin(), lines.rend());
    std::fprintf(stderr, "the UI thread's own time in events until the paint, by receiver and event:\n");
    for (size_t i = 0; i < std::min<size_t>(25, lines.size()); ++i) std::fprintf(stderr, "%8.2f ms  %s\n", lines[i].first, lines[i].second.c_str());
    std::map<std::string, int> widgets;
    for (const QWidget* w : window->findChildren<QWidget*>()) ++widgets[std::string(w->metaObject()->className()) + (w->isVisible() ? "" : " (hidden)")];
    std::fprintf(stderr, "the window's widgets:\n");
    for (const auto& [name, count] : widgets) std::fprintf(stderr, "%5d  %s\n", count, name.c_str());
  }

 private:
  struct Tally {
    double ms = 0;
    int count = 0;
  };
  const bool counting_ = qEnvironmentVariableIsSet("VANTREL_STARTUP_EVENTS");
  std::vector<double> nested_;  // time of the events sent inside each event being handled
  std::map<std::pair<const char*, int>, Tally> tallies_;
};

// With the phases shown, the run goes on until the theme cards in view show their finished
// pictures (decoded and composed on the workers).
void waitForPictures(QWidget* window) {
  auto* poll = new QTimer(window);
  poll->setInterval(2);
  QObject::connect(poll, &QTimer::timeout, window, [window] {
    for (auto* preview : window->findChildren<vantrel::AnimatedThemePreview*>()) {
      if (preview->isVisible() && !preview->visibleRegion().isEmpty() && !preview->prepared()) return;
    }
    phase("pictures of the cards in view ready");
    QCoreApplication::exit(0);
  });
  poll->start();
}

// Ends the process at the window's first paint.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      phase("first paint");
      if (qEnvironmentVariableIsSet("VANTREL_STARTUP_PHASES")) {
        std::fprintf(stderr, "          %d theme cards built\n", int(watched->findChildren<vantrel::ThemeCard*>().size()));
      }
      // After this paint has finished.
      QTimer::singleShot(0, [window = static_cast<QWidget*>(watched)] {
        phase("painted");
        std::printf("painted\n");
        std::fflush(stdout);
        if (auto* app = static_cast<CountingApplication*>(QCoreApplication::instance()); app->counting()) {
          app->report(window);
          std::fflush(stderr);
          std::_Exit(0);
        }
        if (qEnvironmentVariableIsSet("VANTREL_STARTUP_PHASES")) return waitForPictures(window);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

int runOnce(int argc, char** argv, bool home) {
  phases.start();
  phasesCpu = vantrel::bench::threadMs();
  // As the program starts, only without the host's other parts.
  std::future<void> fonts = home ? vantrel::host::tuneProcess() : std::future<void>();
  CountingApplication app(argc, argv);
  phase("application");
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  QWidget window;
  window.setWindowTitle(QStringLiteral("Vantrel"));
  window.resize(1280, 800);
  if (home) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize size = screen->availableSize() * screen->devicePixelRatio();
      vantrel::host::warmHeap(vantrel::host::firstScreenHeapBytes(double(size.width()) * size.height()));
    }
    fonts.wait();
    vantrel::look::apply(app);
    if (qEnvironmentVariableIsSet("VANTREL_STARTUP_NO_PICTURES")) vantrel::setAssetDecoder([](const QString&, int) { return QImage(); });
    phase("look");
    new vantrel::Root(&window, {});
    phase("root");
  }
  FirstPaint watcher;
  window.installEventFilter(&watcher);
  window.show();
  return app.exec();
}

double runChild(const QString& self, const QString& mode) {
  QProcess child;
  QElapsedTimer clock;
  clock.start();
  child.start(self, {mode});
  if (!child.waitForStarted(10000)) return -1;
  QByteArray out;
  while (!out.contains("painted")) {
    if (!child.waitForReadyRead(30000)) return -1;
    out += child.readAllStandardOutput();
  }
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  child.waitForFinished(30000);
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Where the median of all such pairs lies, with 95 % confidence, from the ranks around this run's
// median (no assumption about the pairs' spread): single pairs vary far more than the medians.
std::pair<double, double> medianInterval(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const double n = double(v.size()), reach = 0.98 * std::sqrt(n);
  const auto rank = [&](double r) { return v[std::size_t(std::clamp(r, 0.0, n - 1))]; };
  return {rank(std::floor(n / 2 - reach)), rank(std::ceil(n / 2 + reach))};
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_startup_benchmark [RUNS]\n  Compares start-up to the first painted home with a bare Qt window, over RUNS runs (11 by default).\n")) return 0;
  const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (mode == "--bare") return runOnce(argc, argv, false);
  if (mode == "--home") return runOnce(argc, argv, true);

  const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 11;
  // Both kinds run in one fresh HOME, so neither reads the user's settings.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  runChild(self, QStringLiteral("--bare"));  // warm the caches once for each
  runChild(self, QStringLiteral("--home"));
  std::vector<double> bare, homeScreen, ratios;
  for (int i = 0; i < runs; ++i) {
    const double b = runChild(self, QStringLiteral("--bare"));
    const double h = runChild(self, QStringLiteral("--home"));
    if (b <= 0 || h <= 0) {
      std::fprintf(stderr, "a run did not paint\n");
      return 1;
    }
    bare.push_back(b);
    homeScreen.push_back(h);
    ratios.push_back(h / b);
  }
  std::printf("runs: %d (alternating, after one warm-up each)\n", runs);
  std::printf("bare window, start to first paint: median %.1f ms\n", median(bare));
  std::printf("home screen, start to first paint: median %.1f ms\n", median(homeScreen));
  const auto [low, high] = medianInterval(ratios);
  std::printf("ratio home / bare, pair by pair: median %.2f (95 %% interval %.2f to %.2f; min %.2f, max %.2f)\n",
              median(ratios), low, high, *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  // A guard, not a figure to chase. The target is 1.5 times a bare window; on a quiet machine the
  // home reads 1.58 (1.52 to 1.65) without the platform tricks that once held it below, so the
  // guard stands at the top of that interval and catches a start-up that grows.
  if (median(ratios) > 1.65) {
    std::printf("above the start-up guard of 1.65 (the target is 1.5)\n");
    return 1;
  }
  return 0;
}
