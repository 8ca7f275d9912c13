/*
 * Checks whenSettled, which hands a future's outcome as a Settled value to a callback on the
 * receiver's thread, and Latest, whose tickets mark which request is the newest. The table-driven
 * test finishes a promise before or after the call or on a worker thread, or fails or cancels it.
 * It then checks that the callback never runs inside whenSettled and runs once on the receiver's
 * thread. It also checks that the callback is skipped when the receiver is destroyed or a newer
 * ticket is taken first. The returned future finishes in every case, whether or not the callback
 * ran.
 */
#include "app/core/settled.h"

#include "app/core/failure.h"
#include "app/core/promises.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace vantrel {
namespace {

// What the receiver saw.
struct Seen {
  // How many times the callback ran; the cases expect 0 or 1.
  int calls = 0;
  std::optional<int> value;
  QString failure;
  // The thread the callback ran on, compared with the receiver's thread when delivery is expected.
  QThread* thread = nullptr;
};

// before finishes the promise ahead of the whenSettled call; all other kinds finish it after the
// callback is registered, onWorker on a separate std::thread.
enum class Finish { before, after, onWorker, failing, cancelled };

TEST(WhenSettled, DeliversOnceLaterOnTheReceiversThreadOrNotAtAll) {
  const struct {
    const char* what;
    Finish finish;
    bool receiverGone;
    bool superseded;
    std::optional<int> value;
    QString failure;
  } cases[] = {
      {"finished before the call", Finish::before, false, false, 7, ""},
      {"finished after the call", Finish::after, false, false, 7, ""},
      {"finished on a worker thread", Finish::onWorker, false, false, 7, ""},
      {"failed", Finish::failing, false, false, std::nullopt, "Could not load. Please try again."},
      {"cancelled", Finish::cancelled, false, false, std::nullopt, "The request was cancelled."},
      {"receiver destroyed before delivery", Finish::before, true, false, std::nullopt, ""},
      {"receiver destroyed, finished later", Finish::after, true, false, std::nullopt, ""},
      {"superseded by a newer request", Finish::before, false, true, std::nullopt, ""},
      {"superseded, finished on a worker", Finish::onWorker, false, true, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto receiver = std::make_unique<QObject>();
    Latest latest;
    auto seen = std::make_shared<Seen>();
    auto promise = promises::make<int>();
    std::thread worker;
    auto finish = [&] {
      switch (c.finish) {
        case Finish::before:
        case Finish::after:
          promise->addResult(7);
          promise->finish();
          break;
        case Finish::onWorker:
          // The worker captures its own copy of the shared promise pointer; it is joined before
          // the checks.
          worker = std::thread([promise] {
            promise->addResult(7);
            promise->finish();
          });
          break;
        case Finish::failing:
          promises::fail(promise, std::make_exception_ptr(Failure("Could not load. Please try again.")));
          break;
        case Finish::cancelled:
          promise->future().cancel();
          promise->finish();
          break;
      }
    };
    // Only the before case finishes here, so that whenSettled sees an already finished future.
    if (c.finish == Finish::before) finish();

    QFuture<void> delivered =
        whenSettled(promise->future(), receiver.get(), latest.next(), [seen](Settled<int> outcome) {
          ++seen->calls;
          seen->thread = QThread::currentThread();
          seen->value = outcome.value;
          if (!outcome.ok()) seen->failure = failureSentence(outcome.failure, "?");
        });
    if (c.finish != Finish::before) finish();
    if (worker.joinable()) worker.join();
    // Even a future finished before the call must not be delivered until whenSettled has returned.
    EXPECT_EQ(seen->calls, 0) << "delivered inside the caller";

    // Taking a newer ticket after the call but before delivery makes the ticket given to
    // whenSettled stale.
    if (c.superseded) latest.next();
    if (c.receiverGone) receiver.reset();
    // delivered finishes whether or not the callback runs, so this wait ends in the skipped cases
    // too.
    ASSERT_TRUE(test::waitUntil([&] { return delivered.isFinished(); }));
    const bool expected = !c.receiverGone && !c.superseded;
    EXPECT_EQ(seen->calls, expected ? 1 : 0);
    // The value is 7 only when the outcome was delivered and succeeded; failed, cancelled and
    // skipped cases leave it empty.
    EXPECT_EQ(seen->value, c.value);
    EXPECT_EQ(seen->failure, c.failure);
    if (expected) {
      EXPECT_EQ(seen->thread, QThread::currentThread());
    }
  }
}

// A receiver living on a worker thread gets its answer there.
TEST(WhenSettled, AReceiverOnAWorkerThreadHearsOnItsOwnThread) {
  QThread thread;
  thread.start();
  QObject receiver;
  receiver.moveToThread(&thread);
  std::atomic<QThread*> heardOn{nullptr};
  // This overload takes no ticket, so only the receiver's lifetime and thread matter.
  QFuture<void> delivered = whenSettled(promises::ready(3), &receiver, [&](Settled<int> outcome) {
    EXPECT_EQ(outcome.get(), 3);
    heardOn = QThread::currentThread();
  });
  // Waiting on delivered is enough here, because it finishes only after the callback has run on
  // the receiver's thread.
  delivered.waitForFinished();
  EXPECT_EQ(heardOn.load(), &thread);
  thread.quit();
  thread.wait();
}

TEST(Latest, ATicketIsCurrentUntilANewerRequestOrASupersede) {
  Latest latest;
  Latest::Ticket first = latest.next();
  EXPECT_TRUE(first.current());
  EXPECT_TRUE(latest.current().current());
  // current() returns a ticket for the present request without advancing, so this ticket goes
  // stale together with first.
  Latest::Ticket continuing = latest.current();
  Latest::Ticket second = latest.next();
  EXPECT_FALSE(first.current());
  EXPECT_FALSE(continuing.current());
  EXPECT_TRUE(second.current());
  // supersede() makes every ticket handed out so far stale without issuing a new one.
  latest.supersede();
  EXPECT_FALSE(second.current());
  EXPECT_TRUE(Latest::Ticket().current());  // no ticket: nothing can supersede it
}

}  // namespace
}  // namespace vantrel
