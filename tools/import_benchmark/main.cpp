// Imports 20 photos of 4000 × 3000 into an open editor through its file dialog seam, answering each
// photo's sheet with "Use original photo", and watches the UI thread with a 2 ms timer: the longest
// gap between its ticks is the longest stall the user could feel. Prints the import's wall time,
// the longest gap, the gaps over 16 ms and over 50 ms, and the same while the previews decode.
//
//   vantrel_import_benchmark [PHOTOS]
#include "app/editor/preview_images.h"
#include "app/ui/look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/bench_editor.h"
#include "tools/bench_timing.h"

#include "tools/bench_pictures.h"
#include "tools/tool_help.h"

namespace {

using vantrel::bench::percentile;
using vantrel::bench::settle;
using vantrel::bench::threadMs;

// A photo-like picture: a gradient with fine noise, so the JPEG is as large as a camera's.
QString writePhoto(const QString& folder, int index) {
  QImage image = vantrel::bench::gradientPicture(QSize(4000, 3000), QColor::fromHsv((index * 37) % 360, 160, 220),
                                        QColor::fromHsv((index * 37 + 120) % 360, 200, 90));
  QRandomGenerator random(quint32(index + 1));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int n = int(random.bounded(24)) - 12;
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255), std::clamp(qBlue(c) + n, 0, 255));
    }
  }
  const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
  image.save(path, "JPG", 92);
  return path;
}

// The gaps between the ticks of a timer on the UI thread, with the processor time the thread itself
// spent in each (on a busy machine a gap is mostly waiting for a processor).
struct Watch {
  QElapsedTimer clock;
  qint64 last = 0;
  double lastCpu = 0;
  std::vector<qint64> gaps;
  std::vector<double> cpu;
  void tick() {
    const qint64 now = clock.nsecsElapsed();
    const double nowCpu = threadMs();
    if (last) {
      gaps.push_back(now - last);
      cpu.push_back(nowCpu - lastCpu);
    }
    last = now;
    lastCpu = nowCpu;
  }
  void reset() {
    gaps.clear();
    cpu.clear();
    last = clock.nsecsElapsed();
    lastCpu = threadMs();
  }
  void print(const char* what, double wallMs) const {
    const qint64 longest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    const auto over = [&](double ms) { return std::count_if(gaps.begin(), gaps.end(), [&](qint64 g) { return g > ms * 1e6; }); };
    const double busiest = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
    const auto busy = [&](double ms) { return std::count_if(cpu.begin(), cpu.end(), [&](double c) { return c > ms; }); };
    std::printf("%-24s wall %6.0f ms | longest gap %6.1f ms, gaps > 16 ms: %3ld, > 50 ms: %2ld | UI-thread work: "
                "longest %5.1f ms, > 16 ms: %3ld, > 50 ms: %ld\n",
                what, wallMs, double(longest) / 1e6, long(over(16)), long(over(50)), busiest, long(busy(16)),
                long(busy(50)));
  }
};

// Times every event the UI thread dispatches, so the longest ones can be named.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      QElapsedTimer t;
      t.start();
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      if (recording && event->type() == QEvent::Paint && t.nsecsElapsed() > 8'000'000)
        slow.push_back(QStringLiteral("  paint %1 ms  %2").arg(double(t.nsecsElapsed()) / 1e6, 0, 'f', 1).arg(QString::fromLatin1(receiver->metaObject()->className())));
      return handled;
    }
    QElapsedTimer t;
    t.start();
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    const qint64 ns = t.nsecsElapsed();
    if (recording && ns > 16'000'000)
      slow.push_back(QStringLiteral("%1 ms  %2 (%3) event %4")
                         .arg(double(ns) / 1e6, 0, 'f', 1)
                         .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName())
                         .arg(int(event->type())));
    return handled;
  }
  bool recording = false;
  QStringList slow;

 private:
  int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_import_benchmark [PHOTOS]\n  Imports PHOTOS photos of 4000 x 3000 (20 by default) into an open editor and reports the\n  longest stall of the UI thread.\n")) return 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The editor's video slots play through Qt Multimedia, on the backend the program chooses.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  TimedApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::look::apply(app);
  const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

  const QString pictures = home.path() + QStringLiteral("/Pictures");
  QDir().mkpath(pictures);
  QStringList photos;
  for (int i = 0; i < count; ++i) photos << writePhoto(pictures, i);
  qint64 bytes = 0;
  for (const QString& p : photos) bytes += QFileInfo(p).size();
  std::printf("%d photos of 4000 x 3000, %.1f MB of JPEG\n", count, double(bytes) / 1e6);

  vantrel::bench::BenchEditor bench(home.path(), [&photos] { return photos; });
  QWidget& window = bench.window;
  vantrel::EditorPage* page = bench.page;
  // The editor's first paint (fonts, the theme's layers) is the opening's, not the import's.
  QElapsedTimer opening;
  opening.start();
  while (opening.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  window.grab();

  Watch watch;
  watch.clock.start();
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(2);
  QObject::connect(&ticker, &QTimer::timeout, [&watch] { watch.tick(); });
  // The user's answer to each photo's sheet.
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w) && w->isVisible())
        for (auto* b : w->findChildren<QAbstractButton*>())
          if (b->text() == QStringLiteral("Use original photo")) return b->click();
  });
  ticker.start();
  answer.start();
  watch.reset();
  app.recording = qEnvironmentVariableIsSet("VANTREL_SLOW_EVENTS");
  QElapsedTimer wall;
  wall.start();
  page->importMedia({});
  while (page->state().busy() || page->state().scene().clips.size() < size_t(count))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  watch.print("import", double(wall.elapsed()));
  for (const QString& line : app.slow) std::printf("    %s\n", qPrintable(line));
  app.slow.clear();

  watch.reset();
  wall.restart();
  page->images().waitForAll();
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  window.grab();
  watch.print("previews decoded, drawn", double(wall.elapsed()));
  return page->state().scene().clips.size() == size_t(count) ? 0 : 1;
}
