// The program's tuning of its own process, and its one switch: the allocator's pools stay within the
// bound however many threads allocate at once (a long export, each of whose parts starts threads of
// its own, holds no more memory than a short one), the module is handed the encoder's tunables and
// its workers' niceness, the heap is warmed only where the block lies at its top, and the font
// configuration is read ahead.
#include "host/process_tuning.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <limits>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vantrel::host {
namespace {

TEST(ProcessTuning, TheProbeIsTunedAsTheProgramIsUnlessSwitchedOff) {
  struct Case {
    const char* what;
    QStringList environment;  // over a clean one: no GLIBC_TUNABLES, no switch
    QStringList arguments;
    int least, most;  // pools
    QString encoder, niceness;
    int warmed;
  };
  const QString tunables = "glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1";
  const int any = std::numeric_limits<int>::max();
  const Case cases[] = {
      {"tuned", {}, {"--warm", "8388608"}, 1, kAllocatorArenas, tunables, "10", 1},
      {"the switch at 0 is no switch", {"VANTREL_NO_TUNING=0"}, {}, 1, kAllocatorArenas, tunables, "10", -1},
      // The probe sees the fault the bound guards against.
      {"switched off", {"VANTREL_NO_TUNING=1"}, {"--warm", "8388608"}, kAllocatorArenas + 1, any, "-", "-", 0},
      {"the user's own tunables are kept, for the encoder too", {"GLIBC_TUNABLES=glibc.malloc.arena_max=4"}, {},
       kAllocatorArenas + 1, 4, "-", "10", -1},
      {"a block the allocator maps apart is not warmed", {}, {"--warm", "41943040"}, 1, kAllocatorArenas, tunables,
       "10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GLIBC_TUNABLES", kNoTuningVariable, kEncoderTunablesVariable, kWorkerNicenessVariable})
      env.remove(name);
    for (const QString& variable : c.environment) env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + "/tuning_probe", c.arguments);
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0);
    const QStringList printed = QString::fromUtf8(probe.readAllStandardOutput()).split(' ');
    ASSERT_EQ(printed.size(), 4) << printed.join(' ').toStdString();
    EXPECT_EQ(printed[1], c.encoder);
    EXPECT_EQ(printed[2], c.niceness);
    EXPECT_EQ(printed[3].trimmed().toInt(), c.warmed);
    const int pools = printed[0].toInt();
    if (pools < 0) continue;  // this allocator has no per-thread pools
    EXPECT_GE(pools, c.least);
    EXPECT_LE(pools, c.most);
  }
}

// The warming advises memory the allocator has handed back; whatever layout the allocator is given,
// and with its own checks on, every block allocated meanwhile keeps what was written to it.
TEST(ProcessTuning, WarmingTheHeapLeavesEveryBlockIntactUnderOtherAllocatorLayouts) {
  struct Case {
    const char* what;
    QStringList environment;
    int warmed;  // -1: either
  };
  // The checking allocator of glibc 2.34 on comes as a library of its own, which MALLOC_CHECK_ needs.
  const QStringList checked{"LD_PRELOAD=libc_malloc_debug.so.0", "MALLOC_CHECK_=3"};
  const Case cases[] = {
      {"as the program runs", {}, 1},
      {"no padding at the top", {"GLIBC_TUNABLES=glibc.malloc.top_pad=0"}, 1},
      {"a top padded beyond the block", {"GLIBC_TUNABLES=glibc.malloc.top_pad=67108864"}, 0},
      {"every thread in the warmed heap", {"GLIBC_TUNABLES=glibc.malloc.arena_max=1"}, 1},
      {"many pools, freed memory scribbled over",
       {"GLIBC_TUNABLES=glibc.malloc.arena_max=16:glibc.malloc.perturb=165"}, -1},
      {"the heap on huge pages", {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}, -1},
      {"checked", checked, -1},
      {"checked, one pool, no padding", checked + QStringList{"GLIBC_TUNABLES=glibc.malloc.arena_max=1:glibc.malloc.top_pad=0"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GLIBC_TUNABLES", "LD_PRELOAD", "MALLOC_CHECK_", kNoTuningVariable}) env.remove(name);
    for (const QString& variable : c.environment) env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + "/tuning_probe", {"--warm", "8388608", "--fill"});
    ASSERT_TRUE(probe.waitForFinished(120000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList printed = QString::fromUtf8(probe.readAllStandardOutput()).split(' ');
    ASSERT_EQ(printed.size(), 4) << printed.join(' ').toStdString();
    if (c.warmed >= 0) {
      EXPECT_EQ(printed[3].trimmed().toInt(), c.warmed);
    }
  }
}

TEST(ProcessTuning, TheFontConfigurationIsReadWhetherTheCallerMayUseOneProcessorOrMany) {
  auto readAhead = [] {
    std::future<void> read = tuneProcess();
    EXPECT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The hand-over is the module's, which this process is not.
    for (const char* name : {kEncoderTunablesVariable, kWorkerNicenessVariable}) qunsetenv(name);
  };
#if defined(__linux__)
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  for (const cpu_set_t* mask : {&all, &one}) {
    SCOPED_TRACE(CPU_COUNT(mask));
    ASSERT_EQ(sched_setaffinity(0, sizeof *mask, mask), 0);
    readAhead();
  }
  sched_setaffinity(0, sizeof all, &all);
#else
  readAhead();
#endif
}

}  // namespace
}  // namespace vantrel::host
