#include <QDir>
#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) return 2;
  return QDir().mkpath(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
