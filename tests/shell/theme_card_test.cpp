// A theme card: its title drawn as text drawn at its baseline would be, elided to the card's text
// strip; a card too narrow for its texts beside the heart; its focus mark round the picture too.
#include "app/shell/theme_card.h"
#include "app/shell/theme_favorite_button.h"

#include "app/model/theme_catalogue.h"

#include "app/model/theme_layout.h"
#include "app/ui/look.h"
#include "app/ui/ui_settings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace vantrel {
namespace {

// Where a card's title row is: 12 px in, 8 px under the picture, as high as the title's font.
QRect titleRow(const ThemeCard& card, double strip) {
  const QFontMetricsF metrics(look::font(14, QFont::DemiBold));
  const int top = int(std::lround(card.width() / layoutFor(card.theme().id).aspect) + 8 * UiSettings::textScale());
  return QRect(12, top, int(strip), int(std::ceil(metrics.height())));
}

// The card's title row is what QPainter::drawText draws on the card's white, elided to `strip`;
// nothing of it shows past the strip.
void expectTitleDrawnWithin(ThemeCard& card, double strip) {
  const QImage drawn = card.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QFont font = look::font(14, QFont::DemiBold);
  const QFontMetricsF metrics(font);
  const QRect row = titleRow(card, strip);
  QImage expected = drawn.copy();
  {
    QPainter painter(&expected);
    painter.fillRect(row, Qt::white);
    painter.setClipRect(row);
    painter.setFont(font);
    painter.setPen(look::scheme().onSurface);
    painter.drawText(QPointF(12, row.top() + metrics.ascent()), metrics.elidedText(card.theme().title, Qt::ElideRight, strip));
  }
  EXPECT_EQ(drawn.copy(row), expected.copy(row));
  EXPECT_EQ(drawn.copy(row.right() + 1, row.top(), 12, row.height()),
            expected.copy(row.right() + 1, row.top(), 12, row.height()));
}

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
    expectTitleDrawnWithin(card, card.width() - 24);
  }
}

// A reel in the featured row is as narrow as its picture (114 px beside landscape pictures 202.5
// high): its heart goes on the picture's corner, and its texts take the card's whole width.
TEST(ThemeCard, ACardTooNarrowForItsTextsBesideTheHeartSetsTheHeartOnItsPicture) {
  Routes routes;
  routes.favouriteButton = [](QWidget* parent, int theme) {
    return Routes::Piece{new ThemeFavoriteButton(theme, nullptr, parent)};
  };
  const struct {
    const char* what;
    int theme;
    double width;
    bool onPicture;
  } cases[] = {
      {"a reel in the featured row", 84, 202.5 * 9 / 16, true},
      {"a reel in its own row", 84, 164, false},
      {"a landscape card", 120, 360, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ThemeCard card(*galleryTheme(c.theme), c.width, &routes, {});
    EXPECT_EQ(card.width(), std::lround(c.width));  // the card keeps its width
    auto* heart = card.findChild<QToolButton*>();
    ASSERT_TRUE(heart);
    const int picture = int(std::lround(c.width / layoutFor(c.theme).aspect));
    EXPECT_TRUE(card.rect().contains(heart->geometry()));
    EXPECT_EQ(heart->geometry().bottom() < picture, c.onPicture);
    const double strip = c.onPicture ? card.width() - 24 : heart->x() - 4 - 12;
    EXPECT_FALSE(titleRow(card, strip).intersects(heart->geometry()));
    expectTitleDrawnWithin(card, strip);
  }
}

// The focus mark shows along the picture as along the texts: the picture does not cover it.
TEST(ThemeCard, ItsFocusMarkShowsRoundThePictureToo) {
  look::apply(*qApp);
  QWidget window;
  ThemeCard* card = new ThemeCard(*galleryTheme(120), 360, nullptr, {}, &window);
  auto* other = new QToolButton(&window);
  other->move(0, card->height() + 10);
  window.resize(400, card->height() + 60);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const int picture = int(std::lround(360 / layoutFor(120).aspect));
  // The mark's primary line runs 1.5 to 3.5 px in from the card's edges.
  const QPoint onPicture(2, picture / 2), onTexts(2, picture + (card->height() - picture) / 2);
  other->setFocus(Qt::TabFocusReason);
  card->setFocus(Qt::TabFocusReason);
  const QImage focused = card->grab().toImage();
  EXPECT_EQ(QColor(focused.pixel(onPicture)), look::scheme().primary);
  EXPECT_EQ(QColor(focused.pixel(onTexts)), look::scheme().primary);
  other->setFocus(Qt::TabFocusReason);
  const QImage left = card->grab().toImage();
  EXPECT_NE(QColor(left.pixel(onPicture)), look::scheme().primary);
  EXPECT_NE(QColor(left.pixel(onTexts)), look::scheme().primary);
}

}  // namespace
}  // namespace vantrel
