#include "host/single_instance.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QUuid>

#include <unistd.h>

namespace vantrel::host {
namespace {

QString uniqueName() { return "VantrelDesktopTest-" + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, ALaterStartAsksTheFirstToComeForward) {
  const QString name = uniqueName();
  SingleInstance first(name);
  int activations = 0;
  QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
  ASSERT_EQ(first.start(), SingleInstance::Role::Primary);

  SingleInstance second(name);
  EXPECT_EQ(second.start(), SingleInstance::Role::Secondary);
  ASSERT_TRUE(test::waitUntil([&] { return activations > 0; }));
  EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, ASocketLeftByADeadProgramDoesNotBlockTheNextStart) {
  const QString name = uniqueName();
  const QString path = QDir::tempPath() + "/" + name;
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  SingleInstance next(name);
  EXPECT_EQ(next.start(), SingleInstance::Role::Primary);
  // Only this user may reach the new socket.
  EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
}

// Another user may create names in the shared temporary folder before this user's first start;
// only the private runtime folder is asked and listened in.
TEST(SingleInstance, TheNameLivesInThePrivateRuntimeFolderAndGoesWithTheWindow) {
  const QString uid = QString::number(::getuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  ASSERT_FALSE(runtime.isEmpty());
  EXPECT_EQ(SingleInstance::defaultServerName(), runtime + "/VantrelDesktop-" + uid);

  QTemporaryDir shared;
  qputenv("TMPDIR", shared.path().toUtf8());
  QLocalServer squatter;
  ASSERT_TRUE(squatter.listen("VantrelDesktop-" + uid));
  SingleInstance first;
  EXPECT_EQ(first.start(), SingleInstance::Role::Primary);

  // A process whose window has closed no longer answers, even while its last work still runs.
  first.stop();
  SingleInstance next;
  EXPECT_EQ(next.start(), SingleInstance::Role::Primary);
}

}  // namespace
}  // namespace vantrel::host
