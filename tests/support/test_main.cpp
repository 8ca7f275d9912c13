// Every test case runs in a fresh temporary HOME with its own XDG folders, offscreen, so tests never
// touch the developer's files, never see each other's, and pass alike under ctest, run directly,
// filtered or repeated.
#include <gtest/gtest.h>

#include "app/core/serial_queue.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>

#include <csignal>
#include <cstdlib>

namespace {

// Work a test left running (saves, pictures, fonts prepared ahead) ends before anything else starts,
// so that it never writes into the next test's folders. Widgets a test handed to deleteLater go with
// it too: they may point at the test's own services, which are already gone.
void finishLeftWork() {
  vantrel::SerialQueue::finishAll();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Makes `h` the HOME, with the XDG folders inside it.
void useHome(const QString& h) {
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents", "/runtime"})
    QDir().mkpath(h + sub);
  QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("HOME", h.toUtf8());
  qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (h + "/Documents").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toUtf8());
  // QSettings reads the configuration folder once per process.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, h + "/.config");
}

class FreshHomePerTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshHomePerTest(QString root) : root_(std::move(root)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    // Numbered, never reused: a test's folder stays until the process ends, for work that outlives it.
    useHome(root_ + '/' + QString::number(++count_));
    environment_ = QProcessEnvironment::systemEnvironment();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    finishLeftWork();
    // What a test set in the environment (a sound server, a server address) goes with it.
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString& name : now.keys())
      if (!environment_.contains(name)) qunsetenv(name.toUtf8().constData());
    for (const QString& name : environment_.keys())
      if (now.value(name) != environment_.value(name) || !now.contains(name))
        qputenv(name.toUtf8().constData(), environment_.value(name).toUtf8());
  }

 private:
  QString root_;
  int count_ = 0;
  QProcessEnvironment environment_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir root(QDir::tempPath() + "/vantrel-test-XXXXXX");
  if (!root.isValid()) return 2;
  // As ctest runs them: offscreen, and the default server a closed local port, so no test reaches the
  // deployment's server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("VANTREL_TEST")) qputenv("VANTREL_TEST", "1");
  if (!qEnvironmentVariableIsSet("VANTREL_SERVER_URL")) qputenv("VANTREL_SERVER_URL", "https://127.0.0.1:9");
  // The players run on the backend the program chooses.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  std::signal(SIGPIPE, SIG_IGN);
  useHome(root.path() + "/0");  // what the application object reads as it starts
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest(root.path()));
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("Vantrel");
  const int result = RUN_ALL_TESTS();
  finishLeftWork();
  return result;
}
