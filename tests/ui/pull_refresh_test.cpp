// Pulling to reload, the desktop way: a firm wheel pull at the top or F5.
#include "app/ui/pull_refresh.h"

#include "app/core/promises.h"

#include "tests/support/ui_driver.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace vantrel {
namespace {

using test::UiDriver;

void wheel(QWidget* viewport, int delta) {
  QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

TEST(PullRefresh, AFirmWheelPullAtTheTopOrF5ReloadsOnceUntilTheReloadCompletes) {
  auto* area = new QScrollArea;
  auto* tall = new QWidget;
  tall->setMinimumHeight(3000);
  area->setWidget(tall);
  int calls = 0;
  promises::Promise<void> running;
  PullRefresh pull(
      [&] {
        ++calls;
        running = promises::make<void>();
        return running->future();
      },
      area);
  UiDriver ui(&pull, {400, 400});
  QWidget* viewport = area->viewport();

  // Scrolled down, the wheel only scrolls.
  area->verticalScrollBar()->setValue(500);
  for (int i = 0; i < 5; ++i) wheel(viewport, 120);
  EXPECT_EQ(calls, 0);
  // At the top two notches are not yet a pull; the third is.
  area->verticalScrollBar()->setValue(0);
  wheel(viewport, 120);
  wheel(viewport, 120);
  EXPECT_EQ(calls, 0);
  wheel(viewport, 120);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(pull.refreshing());
  // More pulls and F5 while it runs wait for the same reload.
  for (int i = 0; i < 3; ++i) wheel(viewport, 120);
  QFuture<void> second = pull.refresh();
  ui.key(&pull, Qt::Key_F5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(second.isFinished());
  running->finish();
  ASSERT_TRUE(ui.waitFor([&] { return second.isFinished() && !pull.refreshing(); }));
  ui.key(&pull, Qt::Key_F5);
  EXPECT_EQ(calls, 2);
  // A failed reload ends the pull as well; the page shows its own failure.
  running->setException(std::make_exception_ptr(std::runtime_error("offline")));
  running->finish();
  ASSERT_TRUE(ui.waitFor([&] { return !pull.refreshing(); }));
}

}  // namespace
}  // namespace vantrel
