/*
 * Checks ExportQuality's frame sizes, file size estimates and supported heights against fixed
 * numbers.
 */
#include "app/export/export_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// The quality height is the short side: 720 at 16:9 gives 1280 × 720 and at 9:16 gives 720 × 1280;
// 1.7778 still rounds to 1280, NaN falls back to landscape 1280 × 720, and 721 gives an odd 1281
// width.
TEST(ExportQuality, DimensionsFollowTheLayoutShape) {
  struct Case {
    int height;
    double aspect;
    QSize expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {360, 16.0 / 9.0, {640, 360}},   {720, 16.0 / 9.0, {1280, 720}}, {1080, 16.0 / 9.0, {1920, 1080}},
      {720, 9.0 / 16.0, {720, 1280}},  {720, 0.5625, {720, 1280}},     {1080, 9.0 / 16.0, {1080, 1920}},
      {720, 1.0, {720, 720}},          {360, 1.0, {360, 360}},          {720, 1.7778, {1280, 720}},
      {720, nan, {1280, 720}},         {721, 16.0 / 9.0, {1281, 721}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExportQuality{c.height}.dimensions(c.aspect), c.expected) << c.height << " at " << c.aspect;
}

// The estimate scales with seconds, so 0 s estimates 0 MB.
TEST(ExportQuality, EstimatesTheFileSizeFromTheHeight) {
  EXPECT_NEAR(ExportQuality{1080}.estimatedMB(60), 62.7888, 1e-9);
  EXPECT_NEAR(ExportQuality{720}.estimatedMB(60), 31.8888, 1e-9);
  EXPECT_NEAR(ExportQuality{360}.estimatedMB(60), 12.5763, 1e-9);
  EXPECT_EQ(ExportQuality{720}.estimatedMB(0), 0.0);
}

// Any height from 360 to 1080 inclusive is supported, 721 included.
TEST(ExportQuality, OnlyHeightsBetweenTheQualitiesAreSupported) {
  for (int h : {360, 721, 1080}) EXPECT_TRUE(ExportQuality::supported(h)) << h;
  for (int h : {0, -720, 359, 1081, 100000}) EXPECT_FALSE(ExportQuality::supported(h)) << h;
}

}  // namespace
}  // namespace vantrel
