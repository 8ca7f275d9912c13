// Every test process runs in a fresh temporary HOME with its own XDG folders, offscreen,
// so tests never touch the developer's files and never see each other's.
#include <gtest/gtest.h>

#include "app/core/serial_queue.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir home(QDir::tempPath() + "/vantrel-test-XXXXXX");
  if (!home.isValid()) return 2;
  const QString h = home.path();
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents", "/runtime"})
    QDir().mkpath(h + sub);
  QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", h.toUtf8());
  qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The players run on the backend the program chooses.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("Vantrel");
  const int result = RUN_ALL_TESTS();
  // Workers a test left running (files, pictures, fonts prepared ahead) end before the application goes.
  vantrel::SerialQueue::finishAll();
  QThreadPool::globalInstance()->waitForDone();
  return result;
}
