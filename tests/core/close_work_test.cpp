#include "app/core/close_work.h"

#include "app/core/file_write.h"
#include "app/core/serial_queue.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace vantrel {
namespace {

TEST(CloseWork, WorkThatEndsIsWaitedForAndWorkThatNeverEndsDoesNotKeepTheProcess) {
  // A save queued as the window closes is written before the call returns.
  const QString saved = test::homeDir() + "/saved.json";
  SerialQueue().enqueue([saved] { writeFileSynced(saved, "{}"); });
  finishWorkAtClose(60000);
  EXPECT_EQ(test::readFile(saved), "{}");

  // A job stuck opening a pipe nobody writes to.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString pipe = test::homeDir() + "/never";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_EXIT(
      {
        SerialQueue().enqueue([pipe] { ::open(QFile::encodeName(pipe).constData(), O_RDONLY); });
        finishWorkAtClose(500);
      },
      ::testing::ExitedWithCode(0), "work still running 500 ms after closing was abandoned");
}

}  // namespace
}  // namespace vantrel
