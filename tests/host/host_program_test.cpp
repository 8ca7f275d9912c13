// Starts the real built program, as a user would, to check how it starts and refuses to start.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace vantrel {
namespace {

// Sixty seconds, the longest any single wait on a started program lasts.
constexpr int kTimeoutMs = 60000;

// Each test gets a fresh temporary folder dir, used both as the install place of copied programs
// and as TMPDIR of every process started.
class ProgramTest : public ::testing::Test {
 protected:
  QString builtProgram() const { return QCoreApplication::applicationDirPath() + "/vantrel"; }

  // A copy of the program alone in a folder, with the given module bytes (none: no module).
  QString programWithModule(const std::optional<QByteArray>& module) const {
    // The copy stands in a folder of its own, with its module looked up at install/data beside it,
    // the path the missing-module message names.
    const QString program = dir.path() + "/install/vantrel";
    test::writeFile(program, test::readFile(builtProgram()));
    // Owner read, write and execute only; without the execute bit the copy could not be started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With no bytes no module file is written; the caller removes any earlier one first.
    if (module) test::writeFile(dir.path() + "/install/data/libvantrel_app.so", *module);
    return program;
  }

  // The test process's own runtime folder keeps the single-instance socket apart from other tests.
  void prepare(QProcess& process, const QString& program) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", dir.path());
    process.setProcessEnvironment(env);
    process.setProgram(program);
  }

  struct Outcome {
    bool finished;
    int exitCode;
    QString errors;
  };

  Outcome run(const QString& program) const {
    QProcess process;
    prepare(process, program);
    process.start();
    const bool finished = process.waitForFinished(kTimeoutMs);
    // A run not finished in time is killed, and its outcome reports it as unfinished.
    if (!finished) process.kill();
    // finished is true only for a normal exit within the time, so a crash also counts as
    // unfinished.
    return {finished && process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromUtf8(process.readAllStandardError())};
  }

  QTemporaryDir dir;
};

TEST_F(ProgramTest, AMissingOrBrokenModuleEndsWithASentenceAndCodeOne) {
  // A real shared library that loads but has no vantrelAppMain.
  const QString qtCore = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6";
  const struct {
    const char* name;
    std::optional<QByteArray> module;
    QString expected;
  } cases[] = {
      {"missing", std::nullopt, "application module " + dir.path() + "/install/data/libvantrel_app.so is missing."},
      {"not a library", QByteArray("\x7f" "ELF but nothing more"), "could not be loaded"},
      {"no entry point", test::readFile(qtCore), "has no entry point vantrelAppMain."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this removal a case with no module would still find the previous case's file, since
    // programWithModule writes none.
    QFile::remove(dir.path() + "/install/data/libvantrel_app.so");
    const Outcome outcome = run(programWithModule(c.module));
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(outcome.errors.contains("Vantrel cannot start: ")) << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains(c.expected)) << outcome.errors.toStdString();
  }
}

TEST_F(ProgramTest, ASecondStartLeavesTheFirstRunningAndEndsWithZero) {
  QProcess first;
  prepare(first, builtProgram());
  first.start();
  ASSERT_TRUE(first.waitForStarted(kTimeoutMs));
  // The single-instance socket the first program creates: the runtime folder plus the user id.
  const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/VantrelDesktop-" + QString::number(::getuid());
  // Waiting also stops when the first program exits, so a failed start reports its errors instead
  // of waiting out the time.
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(socket) || first.state() != QProcess::Running; }));
  ASSERT_TRUE(QFile::exists(socket)) << first.readAllStandardError().toStdString();

  const Outcome second = run(builtProgram());
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

  first.kill();
  first.waitForFinished(kTimeoutMs);
  EXPECT_FALSE(first.readAllStandardError().contains("cannot start"));
}

}  // namespace
}  // namespace vantrel
