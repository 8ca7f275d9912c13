// Texts fitted to a narrow column: wrapped at spaces, the last line cut with an ellipsis.
#include "app/ui/fitting.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(FitText, WrapsAtSpacesIntoTheLinesGivenAndCutsOnlyTheLast) {
  const QFontMetrics m(QFont(QStringLiteral("DejaVu Sans"), 12));
  const auto w = [&](const char* text) { return m.horizontalAdvance(QString::fromUtf8(text)); };
  const struct {
    const char* text;
    int width;
    int lines;
    const char* expected;  // nullptr: cut, and the cut line is no wider than the width
  } cases[] = {
      {"4. Branding", w("4. Branding"), 2, "4. Branding"},
      {"1. Photos / video", w("1. Photos /"), 2, "1. Photos /\nvideo"},
      {"Fit, crop & background\nTap to adjust", w("Fit, crop & background"), 1, "Fit, crop & background\nTap to adjust"},
      {"Mute original video audio", w("Mute orig"), 1, nullptr},
      {"Reset right advertisement image", w("Reset right"), 2, nullptr},
      {"narration-for-the-evening-bulletin.wav", w("narration"), 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString fitted = fitText(QString::fromUtf8(c.text), m, c.width, c.lines);
    if (c.expected) {
      EXPECT_EQ(fitted, QString::fromUtf8(c.expected));
      continue;
    }
    const QStringList lines = fitted.split(QLatin1Char('\n'));
    EXPECT_LE(lines.size(), c.lines);
    EXPECT_TRUE(lines.last().endsWith(QString::fromUtf8("…")));
    for (const QString& line : lines) EXPECT_LE(m.horizontalAdvance(line), c.width);
    // Nothing is lost but what the ellipsis stands for.
    EXPECT_TRUE(QString::fromUtf8(c.text).startsWith(lines.first().chopped(lines.size() == 1 ? 1 : 0)));
  }
}

}  // namespace
}  // namespace vantrel
