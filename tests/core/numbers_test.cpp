/*
 * Tests `formatDecimal` and `parseFiniteDecimal`. Formatting gives the shortest digits that read
 * back to the same double, in fixed notation with `.0` on whole values, and the words nan and inf
 * for non-finite values. Parsing accepts ASCII decimals with an optional sign, a leading or
 * trailing point, an exponent and surrounding whitespace. It refuses everything else, including
 * non-finite results.
 */
#include "app/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel {
namespace {

TEST(Numbers, FormatsShortestFixedNotation) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {5, "5.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {0.0001, "0.0001"},
      {4.125, "4.125"},
      {119.0 / 24, "4.958333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {-7, "-7.0"},
      {1e21, "1000000000000000000000.0"},
      {1.5e-7, "0.00000015"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // `0.1 + 0.2` shows that the digits are the shortest ones that round-trip, not a fixed
  // precision: 17 digits are needed here.
  for (const auto& c : cases) EXPECT_EQ(formatDecimal(c.value), c.text) << c.text;

  // The largest double prints with hundreds of digits before the point and the smallest with
  // hundreds of zeros after it. Neither uses an exponent, and both parse back exactly.
  const double extremes[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::min()};
  for (double v : extremes) {
    const QString text = formatDecimal(v);
    EXPECT_FALSE(text.contains(u'e')) << text.toStdString();
    EXPECT_EQ(parseFiniteDecimal(text), v) << text.toStdString();
  }
}

TEST(Numbers, ParsesOnlyFiniteDecimals) {
  const struct {
    const char16_t* text;
    std::optional<double> value;
  } cases[] = {
      {u"40", 40},
      {u"0.35", 0.35},
      {u"-2.5", -2.5},
      {u"+3", 3},
      {u".5", 0.5},
      {u"5.", 5},
      {u" 7 \n", 7},
      {u"1e3", 1000},
      {u"2.5E-1", 0.25},
      {u"1e-400", 0},
      {u"0.000001e-320", 0},
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"nan", std::nullopt},
      {u"NaN", std::nullopt},
      {u"inf", std::nullopt},
      {u"-Infinity", std::nullopt},
      {u"1e400", std::nullopt},
      {u"100000000000000000000e300", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1,5", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"e5", std::nullopt},
      {u"5e", std::nullopt},
      {u"--5", std::nullopt},
      {u".", std::nullopt},
      {u"12abc", std::nullopt},
      {u"\u0665", std::nullopt},  // an Arabic-Indic digit
  };
  // An underflow such as 1e-400 reads as zero, but an overflow such as 1e400 is refused.
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(parseFiniteDecimal(text), c.value) << '"' << text.toStdString() << '"';
  }
  // The sign survives underflow: -1e-400 reads as negative zero.
  EXPECT_TRUE(std::signbit(*parseFiniteDecimal(u"-1e-400")));
}

}  // namespace
}  // namespace vantrel
