#include "app/account/public_feed.h"
#include "app/account/server_connection.h"
#include "tests/server/stand_in_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

namespace vantrel::test {
namespace {

class ExchangeHoldTest : public ::testing::Test {
 protected:
  ExchangeHoldTest() { server.useEnvironment(); }

  size_t feedRequests() const { return server.requests().size(); }

  StandInServer server;
};

TEST_F(ExchangeHoldTest, HeldExchangesStartOnlyWhenEveryHoldIsReleased) {
  auto first = holdExchanges();
  auto second = holdExchanges();
  QFuture<QByteArray> feed = fetchFeed(QStringLiteral("featured.php"));
  QTest::qWait(300);
  EXPECT_EQ(feedRequests(), 0u);
  EXPECT_FALSE(feed.isFinished());

  first();
  first();  // a second call of the same release counts once
  QTest::qWait(300);
  EXPECT_EQ(feedRequests(), 0u);

  second();
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed.isFinished(); }, 20000));
  EXPECT_EQ(feedRequests(), 1u);

  // Released: a new exchange goes at once.
  QFuture<QByteArray> later = fetchFeed(QStringLiteral("featured.php"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return later.isFinished(); }, 20000));
  EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(ExchangeHoldTest, AHoldNobodyReleasesEndsAfterASecond) {
  QElapsedTimer clock;
  clock.start();
  auto forgotten = holdExchanges();
  QFuture<QByteArray> feed = fetchFeed(QStringLiteral("featured.php"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return feed.isFinished(); }, 20000));
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_EQ(feedRequests(), 1u);
  forgotten();  // too late: changes nothing
}

}  // namespace
}  // namespace vantrel::test
