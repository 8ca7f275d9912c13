// Scrolls the home screen from top to end as a wheel would and times every frame on the UI thread
// (the scroll step, the rows it builds and the whole window's paint), with the process held to
// one core. It also counts pictures decoded on the UI thread, which must stay 0.
//
//   vantrel_scroll_benchmark [WIDTHxHEIGHT] [STEP_PX]
#include "app/main.h"
#include "app/render/asset_images.h"
#include "app/shell/lazy_area.h"
#include "app/shell/theme_gallery.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "tools/bench_timing.h"

namespace {

using vantrel::bench::percentile;
using vantrel::bench::settle;
using vantrel::bench::threadMs;

}  // namespace

int main(int argc, char** argv) {
  const bool pinned = vantrel::bench::holdToOneCore();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Corvail"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
  vantrel::look::apply(app);

  QSize size(1280, 860);
  if (argc > 1) {
    const QList<QByteArray> parts = QByteArray(argv[1]).split('x');
    if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
  }
  const int step = argc > 2 ? std::max(1, atoi(argv[2])) : 120;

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
  settle(300);
  auto* gallery = static_cast<vantrel::ThemeGallery*>(root->navigator().home());
  QScrollBar* bar = gallery->list()->verticalScrollBar();

  std::vector<double> cpu, wall;
  for (int y = 0; y <= bar->maximum() + step; y += step) {
    QCoreApplication::processEvents();  // what arrived meanwhile (finished pictures) is not the frame's
    const double c0 = threadMs();
    QElapsedTimer clock;
    clock.start();
    bar->setValue(std::min(y, bar->maximum()));
    window.repaint();
    wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    cpu.push_back(threadMs() - c0);
    settle(16);  // one frame apart, as a wheel scroll
  }
  std::printf("window %dx%d, %zu frames of %d px, process %s one core\n", size.width(), size.height(), cpu.size(),
              step, pinned ? "held to" : "NOT held to");
  std::printf("UI-thread CPU per frame: median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.95), percentile(cpu, 1.0));
  std::printf("wall per frame:          median %.2f ms, p95 %.2f ms, worst %.2f ms\n", percentile(wall, 0.5),
              percentile(wall, 0.95), percentile(wall, 1.0));
  std::printf("pictures decoded on the UI thread: %d\n", decodedOnUi.load());
  return 0;
}
