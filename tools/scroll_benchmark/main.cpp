// Scrolls a gallery page from top to end as a wheel would and times every frame on the UI thread
// (the scroll step, the rows it builds and the whole window's paint), with the process held to
// one core. Between frames the event loop runs as it would in the program (sleeping when idle),
// and each piece of work it does then is timed too: cards made and prepared ahead of the view
// must not make a single turn long. It also counts pictures decoded on the UI thread, which must
// stay 0.
//
//   vantrel_scroll_benchmark [WIDTHxHEIGHT] [STEP_PX] [home|themes|CATEGORY]
//
// A frame paints what the scroll made dirty, as the program does; VANTREL_SCROLL_WHOLE=1 paints
// the whole window every frame instead. VANTREL_SCROLL_DETAIL=1 lists the slowest frames and idle
// turns with what they did; VANTREL_SCROLL_IDLE_MS sets the time between frames (16 ms).
#include "app/main.h"
#include "app/render/asset_images.h"
#include "app/shell/category_themes_page.h"
#include "app/shell/theme_card.h"
#include "app/ui/lazy_area.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/bench_timing.h"
#include "tools/tool_help.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

using vantrel::bench::percentile;
using vantrel::bench::threadMs;

struct Turn {
  double ms = 0;
  std::string what;
};

// Times each outermost event the UI thread handles while `timing` is set: one piece of idle work.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool timing = false;
  std::vector<Turn> turns;
  // During a frame: the UI thread's time in each class's paints (a widget's paint does not
  // include its children's).
  bool framing = false;
  std::map<std::string, double> paints;

  bool notify(QObject* receiver, QEvent* event) override {
    if (framing && event->type() == QEvent::Paint) {
      const double c0 = threadMs();
      const bool done = QApplication::notify(receiver, event);
      paints[receiver->metaObject()->className()] += threadMs() - c0;
      return done;
    }
    if (!timing || depth_ > 0) {
      ++depth_;
      const bool done = QApplication::notify(receiver, event);
      --depth_;
      return done;
    }
    const int type = event->type();
    const std::string who = receiver->metaObject()->className();
    ++depth_;
    const double c0 = threadMs();
    const bool done = QApplication::notify(receiver, event);
    const double spent = threadMs() - c0;
    --depth_;
    if (spent > 0.05) turns.push_back({spent, who + " event " + std::to_string(type)});
    return done;
  }

 private:
  int depth_ = 0;
};

// Runs the event loop for ms milliseconds, timing what it does.
void idle(TimedApplication& app, int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  app.timing = true;
  loop.exec();
  app.timing = false;
}

// One frame: the scroll step, then what it made dirty is painted (Qt moves the pixels still in
// view and repaints the rest), or the whole window, a stricter bound. Returns the thread's time
// after the step. Under valgrind --tool=callgrind --collect-atstart=no each frame is counted
// alone, in a profile of its own named after its scroll position.
double scrollFrame(QScrollBar* bar, int y, QWidget* whole) {
#ifdef CALLGRIND_TOGGLE_COLLECT
  CALLGRIND_TOGGLE_COLLECT;
#endif
  bar->setValue(y);
  const double stepped = threadMs();
  if (whole) whole->repaint();
  else QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
#ifdef CALLGRIND_TOGGLE_COLLECT
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("frame at %1 px").arg(y)));
#endif
  return stepped;
}

int cardsIn(QWidget* page) { return int(page->findChildren<vantrel::ThemeCard*>().size()); }

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_scroll_benchmark [WIDTHxHEIGHT] [STEP] [PAGE]\n  Times paints while scrolling PAGE (home by default) by STEP pixels (120) at the given size, on one core.\n")) return 0;
  const bool pinned = vantrel::bench::holdToOneCore();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  TimedApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::look::apply(app);
  const bool detail = !qEnvironmentVariableIsEmpty("VANTREL_SCROLL_DETAIL");
  const bool whole = !qEnvironmentVariableIsEmpty("VANTREL_SCROLL_WHOLE");
  // Under a profiler the idle time between frames is given longer, so it does as much as it would.
  const int idleMs = qEnvironmentVariableIsSet("VANTREL_SCROLL_IDLE_MS") ? qEnvironmentVariableIntValue("VANTREL_SCROLL_IDLE_MS") : 16;

  QSize size(1280, 860);
  if (argc > 1) {
    const QList<QByteArray> parts = QByteArray(argv[1]).split('x');
    if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
  }
  const int step = argc > 2 ? std::max(1, atoi(argv[2])) : 120;
  const QString pageName = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("home");

  std::atomic<int> decodedOnUi{0};
  QThread* ui = QThread::currentThread();
  vantrel::setAssetDecoder([&decodedOnUi, ui](const QString& asset, int width) {
    if (QThread::currentThread() == ui) ++decodedOnUi;
    QImageReader reader(QCoreApplication::applicationDirPath() + QLatin1Char('/') + asset);
    const QSize full = reader.size();
    if (full.isValid()) reader.setScaledSize(QSize(width, std::max(1, full.height() * width / std::max(1, full.width()))));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  });

  QWidget window;
  auto* root = new vantrel::Root(&window, {});
  window.resize(size);
  window.show();
  idle(app, 300);
  auto* gallery = static_cast<vantrel::ThemeGallery*>(root->navigator().home());
  QWidget* page = gallery;
  QScrollBar* bar = gallery->list()->verticalScrollBar();
  if (pageName == QLatin1String("themes")) {
    gallery->openDestination(1);
  } else if (pageName != QLatin1String("home")) {
    vantrel::ShellContext context{&root->routes(), &root->messages(), nullptr};
    root->navigator().push(new vantrel::CategoryThemes(pageName, std::nullopt, context, [](int) {}));
  }
  if (pageName != QLatin1String("home")) {
    idle(app, 300);
    page = root->navigator().top();
    auto* area = qobject_cast<vantrel::ThemeGallery*>(page) ? static_cast<vantrel::ThemeGallery*>(page)->list()
                                                            : page->findChild<vantrel::LazyArea*>();
    bar = area->verticalScrollBar();
  }
  app.turns.clear();

  struct Frame {
    int y;
    double cpu, wall, stepCpu;
    int built;
    std::map<std::string, double> paints;
  };
  std::vector<Frame> frames;
  for (int y = 0; y <= bar->maximum() + step; y += step) {
    const int cards = cardsIn(page);
    const double c0 = threadMs();
    QElapsedTimer clock;
    clock.start();
    app.framing = detail;
    const double stepped = scrollFrame(bar, std::min(y, bar->maximum()), whole ? &window : nullptr) - c0;
    app.framing = false;
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = threadMs() - c0;
    frames.push_back({bar->value(), cpu, wall, stepped, cardsIn(page) - cards, std::move(app.paints)});
    app.paints.clear();
    idle(app, idleMs);  // one frame apart, as a wheel scroll
  }

  std::vector<double> cpu, wall, turns;
  for (const Frame& f : frames) {
    cpu.push_back(f.cpu);
    wall.push_back(f.wall);
  }
  for (const Turn& t : app.turns) turns.push_back(t.ms);
  std::printf("%s, window %dx%d, %zu frames of %d px, %s, process %s one core\n", qPrintable(pageName),
              size.width(), size.height(), frames.size(), step, whole ? "the whole window painted" : "what scrolled painted",
              pinned ? "held to" : "NOT held to");
  std::printf("UI-thread CPU per frame: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.95), percentile(cpu, 1.0));
  std::printf("wall per frame:          median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(wall, 0.5),
              percentile(wall, 0.95), percentile(wall, 1.0));
  std::printf("idle work between frames: %zu events over 0.05 ms, p95 %.2f ms, worst %.2f ms\n", turns.size(),
              percentile(turns, 0.95), percentile(turns, 1.0));
  std::printf("pictures decoded on the UI thread: %d\n", decodedOnUi.load());
  if (detail) {
    std::vector<Frame> slow = frames;
    std::sort(slow.begin(), slow.end(), [](const Frame& a, const Frame& b) { return a.cpu > b.cpu; });
    std::printf("slowest frames (UI-thread CPU: the scroll step / the paint, cards built):\n");
    for (size_t i = 0; i < std::min<size_t>(10, slow.size()); ++i) {
      const Frame& f = slow[i];
      std::vector<std::pair<double, std::string>> by;
      for (const auto& [who, ms] : f.paints) by.push_back({ms, who});
      std::sort(by.rbegin(), by.rend());
      std::string top;
      for (size_t k = 0; k < std::min<size_t>(3, by.size()); ++k) {
        char part[160];
        std::snprintf(part, sizeof part, "%s %s %.2f", k ? "," : "; paints:", by[k].second.c_str(), by[k].first);
        top += part;
      }
      std::printf("  at %5d px: %.2f ms (%.2f / %.2f), %d cards%s\n", f.y, f.cpu, f.stepCpu, f.cpu - f.stepCpu, f.built,
                  top.c_str());
    }
    std::vector<Turn> long_ = app.turns;
    std::sort(long_.begin(), long_.end(), [](const Turn& a, const Turn& b) { return a.ms > b.ms; });
    std::printf("slowest idle work:\n");
    for (size_t i = 0; i < std::min<size_t>(10, long_.size()); ++i) {
      std::printf("  %.2f ms: %s\n", long_[i].ms, long_[i].what.c_str());
    }
  }
  return 0;
}
