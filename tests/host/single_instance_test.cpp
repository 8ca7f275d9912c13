#include "host/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QUuid>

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
  const QDeadlineTimer deadline(10000);
  while (activations == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

}  // namespace
}  // namespace vantrel::host
