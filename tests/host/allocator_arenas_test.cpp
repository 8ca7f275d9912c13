// The process's allocator pools stay within the bound however many threads allocate at once: a
// long export, each of whose parts starts threads of its own, holds no more memory than a short one.
#include "host/allocator_arenas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <limits>

namespace vantrel::host {
namespace {

TEST(AllocatorArenas, ManyThreadsShareTheBoundedPools) {
  struct Case {
    const char* what;
    QStringList arguments;
    QString tunables;  // GLIBC_TUNABLES as the user set it; empty: unset
    int least, most;
  };
  const Case cases[] = {
      {"bounded as the program starts", {}, {}, 1, kAllocatorArenas},
      // The probe sees the fault it guards against.
      {"as the allocator comes", {"--unbounded"}, {}, kAllocatorArenas + 1, std::numeric_limits<int>::max()},
      {"the user's own bound is kept", {}, "glibc.malloc.arena_max=4", kAllocatorArenas + 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GLIBC_TUNABLES");
    if (!c.tunables.isEmpty()) env.insert("GLIBC_TUNABLES", c.tunables);
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + "/allocator_arena_probe", c.arguments);
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0);
    const int pools = probe.readAllStandardOutput().trimmed().toInt();
    if (pools < 0) GTEST_SKIP() << "this allocator has no per-thread pools";
    EXPECT_GE(pools, c.least);
    EXPECT_LE(pools, c.most);
  }
}

}  // namespace
}  // namespace vantrel::host
