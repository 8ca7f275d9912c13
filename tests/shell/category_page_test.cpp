// The category page's grid as a user scrolls and resizes it, and the festival cards' corners.
#include "app/shell/category_themes_page.h"
#include "app/shell/festival_widgets.h"
#include "tests/support/ui_driver.h"

#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::UiDriver;

QScrollBar* gridScroll(CategoryThemes& page) {
  auto* area = page.findChild<QAbstractScrollArea*>();
  return area ? area->verticalScrollBar() : nullptr;
}

// Each format keeps its place while the window changes size, narrower or wider, and across a
// switch to another format and back.
TEST(CategoryThemes, EachFormatKeepsItsPlaceAcrossWindowResizes) {
  CategoryThemes page(QStringLiteral("New"), std::nullopt, ShellContext{}, [](int) {});
  UiDriver ui(&page, {800, 600});
  ASSERT_EQ(page.currentFormat(), "Landscape");
  QScrollBar* scroll = gridScroll(page);
  ASSERT_TRUE(scroll);
  ASSERT_GT(scroll->maximum(), 1200);
  scroll->setValue(900);
  const struct {
    const char* name;
    QSize size;
  } steps[] = {{"wider", {1280, 720}}, {"narrower", {700, 600}}, {"much wider", {1400, 900}}};
  int expected = 900;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ui.resize(step.size);
    ui.settle();
    expected = std::min(expected, scroll->maximum());
    EXPECT_GT(scroll->value(), 0) << "not back at the top";
    EXPECT_EQ(scroll->value(), expected);
  }
  ui.click(ui.find<QPushButton>("Reels · 9:16"));
  ASSERT_EQ(page.currentFormat(), "Reel");
  EXPECT_EQ(scroll->value(), 0) << "another format starts at its own place";
  ASSERT_GT(scroll->maximum(), 100);
  scroll->setValue(100);
  ui.resize({900, 700});
  ui.click(ui.find<QPushButton>("Landscape · 16:9"));
  ui.settle();
  EXPECT_EQ(scroll->value(), std::min(expected, scroll->maximum()));
  EXPECT_GT(scroll->value(), 0);
  ui.click(ui.find<QPushButton>("Reels · 9:16"));
  ui.settle();
  EXPECT_EQ(scroll->value(), std::min(100, scroll->maximum())) << "the reels keep their own place too";
  EXPECT_GT(scroll->value(), 0);
}

// The banner's picture stays inside the card's 14-unit corners: what is behind the card shows at
// its top corners, the banner just inside them.
TEST(FestivalCard, TheBannerIsClippedToTheCardsRoundedCorners) {
  QWidget behind;
  behind.setAutoFillBackground(true);
  QPalette palette = behind.palette();
  palette.setColor(QPalette::Window, QColor(0, 255, 0));
  behind.setPalette(palette);
  auto* card = new FestivalCard(QStringLiteral("Diwali"), ShellContext{}, {}, &behind);
  card->setGeometry(10, 10, 200, 210);
  UiDriver ui(&behind, {220, 230});
  auto* banner = card->findChild<FestivalBanner*>();
  ASSERT_TRUE(banner);
  ASSERT_TRUE(ui.waitFor([&] { return banner->prepared(); }));
  const QImage shot = behind.grab().toImage();
  auto isBehind = [&](QPoint at) {
    const QColor c = shot.pixelColor(at);
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
  };
  const QPoint corners[] = {{10 + 1, 10 + 1}, {10 + 198, 10 + 1}, {10 + 2, 10 + 0}, {10 + 0, 10 + 2}};
  for (const QPoint& at : corners) EXPECT_TRUE(isBehind(at)) << at.x() << "," << at.y() << " " << shot.pixelColor(at).name().toStdString();
  const QPoint inside[] = {{10 + 100, 10 + 1}, {10 + 1, 10 + 40}, {10 + 14, 10 + 14}};
  for (const QPoint& at : inside) EXPECT_FALSE(isBehind(at)) << at.x() << "," << at.y();
}

}  // namespace
}  // namespace vantrel
