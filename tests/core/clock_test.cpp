/*
 * Tests that the real `Clock::microsecondsSinceEpoch` rises strictly across 10000 back-to-back
 * reads. It also tests that `ScopedClockSource` replaces the source only for its own scope, nests,
 * and puts the previous source back when it ends. A fixed value replaces the time, and a function
 * is called once per read, giving 10 and then 11.
 */
#include "app/core/clock.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(Clock, SystemClockNeverRepeatsAValue) {
  qint64 previous = Clock::microsecondsSinceEpoch();
  EXPECT_GT(previous, 1'600'000'000'000'000);  // some time after 2020, in microseconds
  for (int i = 0; i < 10000; ++i) {
    const qint64 now = Clock::microsecondsSinceEpoch();
    ASSERT_GT(now, previous);
    previous = now;
  }
}

TEST(Clock, ReplacedSourceIsUsedAndRestored) {
  {
    ScopedClockSource fixed(1'700'000'000'123'456);
    EXPECT_EQ(Clock::microsecondsSinceEpoch(), 1'700'000'000'123'456);
    EXPECT_EQ(Clock::timestamp(), "1700000000123456");
    {
      qint64 tick = 10;
      ScopedClockSource counting([&tick] { return tick++; });
      EXPECT_EQ(Clock::microsecondsSinceEpoch(), 10);
      EXPECT_EQ(Clock::microsecondsSinceEpoch(), 11);
    }
    EXPECT_EQ(Clock::microsecondsSinceEpoch(), 1'700'000'000'123'456);
  }
  // Both scopes have ended, so the real clock answers again, with a larger value than the fixed
  // one.
  EXPECT_GT(Clock::microsecondsSinceEpoch(), 1'700'000'000'123'456);
}

}  // namespace
}  // namespace vantrel
