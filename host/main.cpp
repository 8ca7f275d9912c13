#include <QApplication>
#include <QLibrary>
#include <QMainWindow>

#include <cstdio>

namespace vantrel::engine {
class Messenger;
}

using EntryPoint = int (*)(vantrel::engine::Messenger*, QWidget*, int, char**);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Vantrel"));
  window.resize(1280, 720);
  auto* content = new QWidget(&window);
  window.setCentralWidget(content);

  QLibrary module(QCoreApplication::applicationDirPath() + "/data/libvantrel_app.so");
  auto entry = reinterpret_cast<EntryPoint>(module.resolve("vantrelAppMain"));
  if (!entry) {
    std::fprintf(stderr, "Vantrel could not load its application module: %s\n", qPrintable(module.errorString()));
    return 1;
  }
  if (entry(nullptr, content, argc, argv) != 0) return 1;
  window.show();
  return app.exec();
}
