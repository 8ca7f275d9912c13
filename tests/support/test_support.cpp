/*
 * Implements the shared waiting and file helpers for tests. Every wait goes through waitUntilHeld,
 * which pumps events and deferred deletes until a predicate holds or the limit passes.
 * deliverPosted queues a marker call and waits for it through that same loop. inProcessOfItsOwn
 * reruns the current case in a child of this executable and checks its output. The file helpers
 * throw std::runtime_error on any failure, so a broken fixture shows up as an exception rather
 * than as a wrong value.
 */
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vantrel::test {

bool waitUntilHeld(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    // The 10 ms cap makes the loop come back to check done and the deadline even when no events
    // arrive.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents leaves DeferredDelete events queued, so objects handed to deleteLater are
    // deleted here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void deliverPosted(int hops) {
  // Events of one thread are delivered in the order they were posted, so once this call arrives
  // everything posted before it has been.
  for (int hop = 0; hop < hops; ++hop) {
    // Shared ownership keeps the flag alive if the queued call only runs after a failed wait has
    // returned.
    auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [arrived] { *arrived = true; }, Qt::QueuedConnection);
    if (!waitUntil([&] { return *arrived; })) ADD_FAILURE() << "the event queue never reached its end";
  }
}

QString homeDir() { return qEnvironmentVariable("HOME"); }

bool inProcessOfItsOwn() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString::fromUtf8(test->test_suite_name()) + '.' + test->name();
  // In the child, this variable names the case, so the child runs it in place instead of starting
  // yet another process.
  if (qEnvironmentVariable("VANTREL_TEST_ALONE") == name) return true;
  // Already alone, as CTest runs each case.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1 && GTEST_FLAG_GET(repeat) == 1) return true;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VANTREL_TEST_ALONE", name);
  child.setProcessEnvironment(env);
  // Merged channels put the child's gtest summary into the output read below.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + name});
  const bool finished = child.waitForFinished(10 * 60 * 1000);
  const QByteArray output = child.readAll();
  // A pass needs a normal exit, code 0 and a summary for exactly one passed or skipped test, so a
  // filter that matched nothing fails.
  EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              (output.contains("[  PASSED  ] 1 test.") || output.contains("[  SKIPPED ] 1 test")))
      << name.toStdString() << " in a process of its own:\n" << output.toStdString();
  // False tells the caller to skip the body, which has already run in the child.
  return false;
}

QString assetDir() { return QCoreApplication::applicationDirPath() + "/assets"; }

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

QString writeFileAged(const QString& path, int bytes, int minutes) {
  writeFile(path, QByteArray(bytes, 'x'));
  QFile f(path);
  // The file is reopened to set its time; with the default of 120 minutes, its modification time
  // becomes two hours before now in UTC.
  if (!f.open(QIODevice::ReadWrite) ||
      !f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes), QFileDevice::FileModificationTime))
    throw std::runtime_error("cannot date " + path.toStdString());
  return path;
}

}  // namespace vantrel::test
