#include "engine/messenger.h"
#include "host/allocator_arenas.h"
#include "host/host_window.h"
#include "host/module_loader.h"
#include "host/single_instance.h"
#include "host/window_placement.h"

#include <QApplication>

#include <cstdio>

using namespace vantrel;

int main(int argc, char** argv) {
  // Before any thread exists, or the threads' pools escape the bound.
  host::boundAllocatorArenas();
  // Qt Multimedia picks its backend once, when first used. Its default here, GStreamer, crashed offscreen,
  // and the players are built and tested on ffmpeg's; a user's own choice stays.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QApplication app(argc, argv);

  host::SingleInstance instance;
  if (instance.start() == host::SingleInstance::Role::Secondary) return 0;

  const QString modulePath = host::defaultModulePath();
  const host::LoadedModule module = host::loadModule(modulePath);
  if (!module.entry) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(module.error));
    return 1;
  }

  engine::MessageLink link;
  host::HostWindow window(link.host());
  if (module.entry(&link.module(), window.content(), argc, argv) != 0) {
    std::fprintf(stderr, "Vantrel cannot start: its application module %s failed to start.\n",
                 qUtf8Printable(modulePath));
    return 1;
  }
  QObject::connect(&instance, &host::SingleInstance::activationRequested, &window, &host::HostWindow::bringToFront);
  host::showAtSavedPlacement(window);
  return app.exec();
}
