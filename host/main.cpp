#include "engine/messenger.h"
#include "host/host_window.h"
#include "host/logging_rules.h"
#include "host/module_loader.h"
#include "host/process_tuning.h"
#include "host/single_instance.h"
#include "host/window_placement.h"

#include <QApplication>
#include <QScreen>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <future>

using namespace vantrel;

namespace {

constexpr int kCloseGraceMs = 5000;

void warmHeapForTheFirstScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->availableSize() * screen->devicePixelRatio();
    host::warmHeap(host::firstScreenHeapBytes(double(size.width()) * size.height()));
  }
}

// The window and the module's pages live only as long as this call.
int runWindow(QApplication& app, host::SingleInstance& instance, std::future<void>& fonts, int argc, char** argv) {
  const QString modulePath = host::defaultModulePath();
  const host::LoadedModule module = host::loadModule(modulePath);
  if (!module.entry) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(module.error));
    return 1;
  }

  warmHeapForTheFirstScreen();
  engine::MessageLink link;
  host::HostWindow window(link.host());
  fonts.wait();  // the module's pages set text at once
  if (module.entry(&link.module(), window.content(), argc, argv) != 0) {
    std::fprintf(stderr, "Vantrel cannot start: its application module %s failed to start.\n",
                 qUtf8Printable(modulePath));
    return 1;
  }
  QObject::connect(&instance, &host::SingleInstance::activationRequested, &window, &host::HostWindow::bringToFront);
  host::showAtSavedPlacement(window);
  const int code = app.exec();
  // The window is closed: a later start must not find this process answering while it ends.
  instance.stop();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, or the threads' pools escape the bound.
  std::future<void> fonts = host::tuneProcess();
  // Qt Multimedia picks its backend once, when first used. Its default here, GStreamer, crashed offscreen,
  // and the players are built and tested on ffmpeg's; a user's own choice stays.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  host::quietenQtLogging();
  QApplication app(argc, argv);

  host::SingleInstance instance;
  if (instance.start() == host::SingleInstance::Role::Secondary) return 0;

  const int code = runWindow(app, instance, fonts, argc, argv);
  // Work the closed pages left on the pool (a last save among it) ends before the fonts and the
  // display it may still use go with the application. Work that cannot end (a file that never
  // answers) must not keep a closed program alive: the process ends without it.
  if (!QThreadPool::globalInstance()->waitForDone(kCloseGraceMs)) {
    std::fprintf(stderr, "Vantrel: work still running %d ms after closing was abandoned.\n", kCloseGraceMs);
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
