// A theme card's title: drawn as text drawn at its baseline would be, elided to the card's text strip.
#include "app/shell/theme_card.h"

#include "app/model/theme_catalogue.h"

#include "app/model/theme_layout.h"
#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

TEST(ThemeCard, ItsTitleIsDrawnAtItsBaselineAndElidedToTheTextStrip) {
  const struct {
    const char* name;
    QString title;
  } cases[] = {
      {"fits", QStringLiteral("Morning Bulletin")},
      {"elided", QStringLiteral("An evening bulletin whose name is far too long for one card")},
      // The fallback font reaches higher than the Latin one: the baseline stays where it is.
      {"Devanagari", QStringLiteral("\u0938\u092E\u093E\u091A\u093E\u0930 News")},
  };
  const double width = 220;
  const GalleryTheme theme = galleryThemes().front();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GalleryTheme titled = theme;
    titled.title = c.title;
    ThemeCard card(titled, width, nullptr, {});
    const QImage drawn = card.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The same row drawn with QPainter::drawText on the card's white, 12 px in, 8 px under the picture.
    const QFont font = look::font(14, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double s = UiSettings::textScale();
    const int top = int(std::lround(width / layoutFor(theme.id).aspect) + 8 * s);
    const double strip = card.width() - 24;
    const QRect row(12, top, int(strip), int(std::ceil(metrics.height())));
    QImage expected = drawn.copy();
    {
      QPainter painter(&expected);
      painter.fillRect(row, Qt::white);
      painter.setClipRect(row);
      painter.setFont(font);
      painter.setPen(look::scheme().onSurface);
      painter.drawText(QPointF(12, top + metrics.ascent()), metrics.elidedText(c.title, Qt::ElideRight, strip));
    }
    EXPECT_EQ(drawn.copy(row), expected.copy(row));
    // Nothing of the title beyond the strip.
    EXPECT_EQ(drawn.copy(row.right() + 1, top, 12, row.height()), expected.copy(row.right() + 1, top, 12, row.height()));
  }
}

}  // namespace
}  // namespace vantrel
