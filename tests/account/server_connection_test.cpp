/*
 * Tests that feed fetches started while `holdExchanges` holds are queued and only reach the server
 * once every hold's release has been called, or once the time limit each hold schedules has run
 * out. The fixture's `hold()` hands `holdExchanges` a scheduler that records each requested delay
 * in `limits` and runs the callback on the manual clock `time`. Tests therefore end a hold by
 * advancing that clock, without real waiting. `server` counts the requests that arrived, and
 * `deliverPosted` and `waitUntil` let queued work run before the counts are checked.
 */
#include "app/account/public_feed.h"
#include "app/account/server_connection.h"
#include "tests/server/stand_in_server.h"
#include "tests/support/manual_clock.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::test {
namespace {

using namespace std::chrono_literals;

class ExchangeHoldTest : public ::testing::Test {
 protected:
  ExchangeHoldTest() { server.useEnvironment(); }

  // Zero here means a held fetch never left the queue, whatever `heldExchanges()` reports.
  size_t feedRequests() const { return server.requests().size(); }
  // A hold whose one-second limit runs on `time`.
  std::function<void()> hold() {
    return holdExchanges([this](std::chrono::milliseconds delay, std::function<void()> then) {
      // Recording each delay lets a test check the limit a hold asked for.
      limits.push_back(delay);
      time.after(delay, std::move(then));
    });
  }

  StandInServer server;
  ManualClock time;
  std::vector<std::chrono::milliseconds> limits;
};

TEST_F(ExchangeHoldTest, HeldExchangesStartOnlyWhenEveryHoldIsReleased) {
  auto first = hold();
  auto second = hold();
  QFuture<QByteArray> feed = fetchFeed(QStringLiteral("featured.php"));
  EXPECT_EQ(heldExchanges(), 1);  // queued, not started
  // Running posted work first shows that the hold keeps the request back, not an event that has
  // not yet been delivered.
  deliverPosted();
  EXPECT_EQ(feedRequests(), 0u);
  EXPECT_FALSE(feed.isFinished());

  first();
  first();  // a second call of the same release counts once
  EXPECT_EQ(heldExchanges(), 1);
  deliverPosted();
  EXPECT_EQ(feedRequests(), 0u);

  second();
  EXPECT_EQ(heldExchanges(), 0);
  ASSERT_TRUE(waitUntil([&] { return feed.isFinished(); }));
  EXPECT_EQ(feedRequests(), 1u);

  // Released: a new exchange goes at once.
  QFuture<QByteArray> later = fetchFeed(QStringLiteral("featured.php"));
  EXPECT_EQ(heldExchanges(), 0);
  ASSERT_TRUE(waitUntil([&] { return later.isFinished(); }));
  EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(ExchangeHoldTest, AHoldNobodyReleasesEndsAfterASecond) {
  auto forgotten = hold();
  EXPECT_EQ(limits, std::vector<std::chrono::milliseconds>{1000ms});
  QFuture<QByteArray> feed = fetchFeed(QStringLiteral("featured.php"));
  // 999 ms is one short of the recorded 1000 ms limit, so the exchange is still held; the next
  // millisecond reaches the limit and releases it.
  time.advance(999ms);
  EXPECT_EQ(heldExchanges(), 1);
  time.advance(1ms);
  EXPECT_EQ(heldExchanges(), 0);
  ASSERT_TRUE(waitUntil([&] { return feed.isFinished(); }));
  EXPECT_EQ(feedRequests(), 1u);
  forgotten();  // too late: changes nothing, so a later hold still holds
  auto next = hold();
  QFuture<QByteArray> later = fetchFeed(QStringLiteral("featured.php"));
  EXPECT_EQ(heldExchanges(), 1);
  next();
  ASSERT_TRUE(waitUntil([&] { return later.isFinished(); }));
  EXPECT_EQ(feedRequests(), 2u);
}

}  // namespace
}  // namespace vantrel::test
