/*
 * Tests the news ticker and the logo by painting them into layers and probing the pixels. The
 * ticker tests cover text cleaning, cycle timing, how a crawl sizes its font to fit a band, and
 * how its painted copies move and repeat. Each crawl comes from TickerCrawl::make and is then
 * measured through its size accessors or painted at chosen times. The logo test paints once and
 * checks where the disc, the ring and the letters land.
 */
#include "app/render/paint_layer.h"
#include "app/render/scrolling_ticker.h"
#include "app/render/vantrel_logo.h"
#include "tests/render/pixel_probe.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

TEST(Ticker, CleaningAndCycle) {
  // Each run of line breaks, with or without carriage returns, becomes one space, and a trailing
  // break still leaves a trailing space.
  EXPECT_EQ(cleanTickerText("one\r\n\r\ntwo\nthree\r"), "one two three ");
  // These values fit a crawl of 35 units a second: 348 / 35 s is about 9943 ms, a short line is
  // held at one second, and a huge one at one day.
  EXPECT_EQ(tickerCycleMillis(348), 9943);
  EXPECT_EQ(tickerCycleMillis(10), 1000);
  EXPECT_EQ(tickerCycleMillis(1e12), 86'400'000);
}

StudioTextStyle tickerStyle(double size) {
  StudioTextStyle s;
  s.size = size;
  s.color = Qt::black;
  return s;
}

TEST(Ticker, ALineTallerThanItsBandShrinksOnceInProportion) {
  // The height of one line at size 14 and unit 1, in a band far too tall to force any shrinking;
  // every band below is a multiple of it.
  const double line = TickerCrawl::make("News", tickerStyle(14), QRectF(0, 0, 300, 1000), 1, TickerCrawl::Rule::Screen).lineHeight();
  struct Case {
    TickerCrawl::Rule rule;
    double unit;
    double band;  // in lines of size 14 at unit 1
    double fontSize;
    double tolerance;
  };
  // Under Screen a band shorter than a line shrinks size 14 in proportion, so half a line gives 7,
  // while a taller band keeps 14. Under Canvas, unit 2 first doubles 14 to 28, so a quarter-line
  // band ends near 3.5.
  const Case cases[] = {
      {TickerCrawl::Rule::Screen, 1, 0.5, 7, 0},
      {TickerCrawl::Rule::Screen, 1, 1.5, 14, 0},
      // The canvas scales by the frame unit first, then shrinks only what its band cannot hold, until
      // the whole line fits.
      {TickerCrawl::Rule::Canvas, 2, 0.5, 7, 0.9},
      {TickerCrawl::Rule::Canvas, 2, 0.25, 3.5, 0.5},
      {TickerCrawl::Rule::Canvas, 2, 1, 14, 1.8},
      {TickerCrawl::Rule::Canvas, 2, 2.5, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << ", band " << c.band);
    const double band = c.band * line;
    const TickerCrawl crawl = TickerCrawl::make("News", tickerStyle(14), QRectF(0, 0, 300, band), c.unit, c.rule);
    // The font may fall short of the expected size by the case's tolerance but never exceed it;
    // 1e-9 absorbs floating-point rounding.
    EXPECT_LE(crawl.fontSize(), c.fontSize + 1e-9);
    EXPECT_GE(crawl.fontSize(), c.fontSize - c.tolerance - 1e-9);
    if (c.rule == TickerCrawl::Rule::Canvas) {
      EXPECT_LE(crawl.lineHeight(), band);
    }
  }
}

TEST(Ticker, CanvasCrawlMovesAt35UnitsAndRepeatsEveryCycle) {
  const double u = 2;
  const QRectF band(0, 10, 600, 40);
  const TickerCrawl crawl = TickerCrawl::make("I", tickerStyle(12), band, u, TickerCrawl::Rule::Canvas);
  // One cycle is the line plus a gap of 48 units, so the painted copies repeat every m pixels.
  const double m = crawl.lineWidth() + 48 * u;
  EXPECT_NEAR(crawl.cycleWidth(), m, 1e-9);
  EXPECT_NEAR(crawl.offsetAt(1), std::fmod(35 * u, m), 1e-9);
  EXPECT_NEAR(crawl.offsetAt(0), 0, 1e-9);

  // Copies of the line stand one cycle apart; the second frame has moved 35u to the left.
  auto columnsWithInk = [&](double t) {
    QImage image = newLayer(QSize(600, 60));
    QPainter painter(&image);
    crawl.paintAt(painter, t);
    painter.end();
    std::vector<int> starts;
    bool inInk = false;
    for (int x = 0; x < image.width(); ++x) {
      bool ink = false;
      // A column counts as ink when any pixel in it is more than half opaque; only the first
      // column of each run of ink is recorded.
      for (int y = 0; y < image.height() && !ink; ++y) ink = qAlpha(image.pixel(x, y)) > 128;
      if (ink && !inInk) starts.push_back(x);
      inInk = ink;
    }
    return starts;
  };
  const std::vector<int> at0 = columnsWithInk(0.0);
  ASSERT_GE(at0.size(), 3u);
  EXPECT_NEAR(at0[1] - at0[0], m, 1.01);
  // At t = 0.5 the expected shift is 35 * 2 * 0.5 = 35 px. The first copy is already gone, so
  // later[0] belongs to the second copy.
  const std::vector<int> later = columnsWithInk(0.5);
  ASSERT_FALSE(later.empty());
  EXPECT_NEAR(at0[1] - later[0], 35 * u * 0.5, 1.01);  // the first copy has left the band
  // Nothing reaches outside the band.
  QImage image = newLayer(QSize(600, 60));
  QPainter painter(&image);
  crawl.paintAt(painter, 0);
  painter.end();
  const QRect ink = test::inkBounds(image, 1);
  // The band's rows run from y 10 to 49, from its top of 10 and height of 40.
  EXPECT_GE(ink.top(), 10);
  EXPECT_LE(ink.bottom(), 49);
}

TEST(Logo, DiscColoursAroundTheCentreOfItsSize) {
  QImage image = newLayer(QSize(100, 60));
  QPainter painter(&image);
  VantrelLogo::paint(painter, QSizeF(100, 60));
  painter.end();
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // Relative to the centre (50, 30), 28 px to the left lies inside the ring, 24 px to the right or
  // below lies on the disc, and 32 px lies past the ring.
  EXPECT_TRUE(test::near(argb.pixel(50 - 28, 30), 0xFFFFFFFF, 8));  // white ring between 26.4 and 30
  EXPECT_TRUE(test::near(argb.pixel(50 + 24, 30), 0xFFC71930, 8));  // red disc
  EXPECT_TRUE(test::near(argb.pixel(50, 30 + 24), 0xFFC71930, 8));
  EXPECT_EQ(qAlpha(argb.pixel(50 - 32, 30)), 0);                    // outside the disc
  EXPECT_EQ(qAlpha(argb.pixel(5, 5)), 0);
  // The letters are white and centred.
  const QRect letters = test::differingBounds(argb.copy(30, 14, 40, 32), QColor::fromRgba(0xFFC71930), 60);
  // Adding the crop's offset back turns the letters' centre into image coordinates.
  EXPECT_NEAR(letters.center().x() + 30, 50, 3);
  EXPECT_NEAR(letters.center().y() + 14, 30, 3);
}

}  // namespace
}  // namespace vantrel
