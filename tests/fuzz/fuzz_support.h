#pragma once

// What every fuzz target shares: a Qt application object, a temporary HOME of its own (so files
// the readers look for never touch the user's), and writing one input into a file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace vantrel::fuzz {

inline QString home() {
  static QTemporaryDir dir(QDir::tempPath() + "/vantrel-fuzz-XXXXXX");
  return dir.path();
}

inline void start(int* argc, char*** argv) {
  const QString h = home();
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents"}) QDir().mkpath(h + sub);
  qputenv("HOME", h.toUtf8());
  qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
  static QCoreApplication app(*argc, *argv);
}

inline void writeInput(const QString& path, const std::uint8_t* data, std::size_t size) {
  QDir().mkpath(path.section('/', 0, -2));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
    std::abort();
}

// A disagreement that no input may cause.
inline void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace vantrel::fuzz

#define VANTREL_FUZZ_START                                  \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { \
    vantrel::fuzz::start(argc, argv);                       \
    return 0;                                               \
  }
