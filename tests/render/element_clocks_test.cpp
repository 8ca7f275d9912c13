#include "app/render/element_clocks.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantrel {
namespace {

// A text's clock, laid out again at the times given: a step lays it out with an animation and a period,
// or only reads it.
TEST(AnimationClock, StopsOnNoneResumesWhereItStoodAndKeepsItsCycleWhileRunning) {
  const struct Step {
    double at;
    const char* animation;  // none: only read
    double period;
    double value;
  } steps[] = {
      {10, "Fade", 3, 0},
      {11.5, nullptr, 0, 0.5},
      {11.5, "None", 3, 0.5},  // stops where it stands
      {20, nullptr, 0, 0.5},
      {20, "Slide", 3, 0.5},  // and goes on from there
      {20.3, nullptr, 0, 0.6},
      {20.3, "Slide", 6, 0.6},  // a new period waits for the next start
      {20.6, nullptr, 0, 0.7},
      {21.2, "spin", 6, 0.9},  // a name that does not animate stops it too
      {25, nullptr, 0, 0.9},
      {25, "Rise", 6, 0.9},  // started again: now on the new period
      {25.3, nullptr, 0, 0.95},
      {28.6, nullptr, 0, 0.5},
  };
  AnimationClock clock;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "at " << s.at << (s.animation ? " laid out with " : " read") << (s.animation ? s.animation : ""));
    if (s.animation) clock.layout(s.animation, s.period, s.at);
    EXPECT_NEAR(clock.value(s.at), s.value, 1e-9);
  }
}

TEST(ElementClocks, EachTextOnItsOwnClockAndANewTickerTextCrawlsFromItsStart) {
  ElementClocks clocks;
  clocks.follow({{"headline\nFirst", "Fade", 4}, {"sponsor", "Slide", 3}}, "Markets", 100);
  clocks.follow({{"headline\nFirst", "Fade", 4}, {"sponsor", "None", 3}}, "Markets", 101.5);
  EXPECT_NEAR(clocks.phase("headline\nFirst", 102), 0.5, 1e-9);
  EXPECT_NEAR(clocks.phase("sponsor", 102), 0.5, 1e-9);
  EXPECT_NEAR(clocks.tickerTime(102), 2, 1e-9);

  // Another message is another element, starting at 0; the texts that went lose their clocks.
  clocks.follow({{"headline\nSecond", "Fade", 4}}, "Markets", 103);
  EXPECT_NEAR(clocks.phase("headline\nSecond", 104), 0.25, 1e-9);
  EXPECT_EQ(clocks.phase("sponsor", 104), 0);
  clocks.follow({{"headline\nSecond", "Fade", 4}, {"sponsor", "Slide", 3}}, "Markets", 104);
  EXPECT_NEAR(clocks.phase("sponsor", 104.3), 0.1, 1e-9);

  // The ticker starts again at 0 with each new text, and only then.
  clocks.follow({}, "Markets open", 107);
  EXPECT_NEAR(clocks.tickerTime(107), 0, 1e-9);
  clocks.follow({}, "Markets open", 108);
  EXPECT_NEAR(clocks.tickerTime(109), 2, 1e-9);
}

}  // namespace
}  // namespace vantrel
