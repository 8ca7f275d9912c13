// The font configuration is read on a thread of its own, kept off the caller's processor where the
// process may use others; a caller held to one processor must still get it.
#include "host/font_configuration.h"

#include <gtest/gtest.h>

#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vantrel::host {
namespace {

TEST(FontConfiguration, IsReadWhetherTheCallerMayUseOneProcessorOrMany) {
#if defined(__linux__)
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  for (const cpu_set_t* mask : {&all, &one}) {
    SCOPED_TRACE(CPU_COUNT(mask));
    ASSERT_EQ(sched_setaffinity(0, sizeof *mask, mask), 0);
    std::future<void> read = readFontConfigurationAhead();
    EXPECT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
  sched_setaffinity(0, sizeof all, &all);
#else
  EXPECT_EQ(readFontConfigurationAhead().wait_for(std::chrono::seconds(20)), std::future_status::ready);
#endif
}

}  // namespace
}  // namespace vantrel::host
