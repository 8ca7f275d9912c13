// Pulling to reload, the desktop way: a firm wheel pull at the top or F5 anywhere on the page.
#include "app/ui/pull_refresh.h"

#include "app/core/promises.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/navigator.h"

#include "tests/support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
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
  ui.pressKey(Qt::Key_F5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(second.isFinished());
  running->finish();
  ASSERT_TRUE(ui.waitFor([&] { return second.isFinished() && !pull.refreshing(); }));
  ui.pressKey(Qt::Key_F5);
  EXPECT_EQ(calls, 2);
  // A failed reload ends the pull as well; the page shows its own failure.
  running->setException(std::make_exception_ptr(std::runtime_error("offline")));
  running->finish();
  ASSERT_TRUE(ui.waitFor([&] { return !pull.refreshing(); }));
}

// A page of the navigator: an app bar with a back button and a search field, over a pull that holds
// an empty list (nothing in it takes the focus). It counts its reloads.
struct CountingPage {
  QWidget* page = new QWidget;
  QToolButton* back = new QToolButton;
  QLineEdit* search = new QLineEdit;
  PullRefresh* pull;
  int reloads = 0;
  CountingPage() {
    auto* column = new QVBoxLayout(page);
    back->setText("Back");
    back->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(back);
    column->addWidget(search);
    pull = new PullRefresh(
        [this] {
          ++reloads;
          return QtFuture::makeReadyFuture();
        },
        new RefreshPlaceholder(new QLabel("No exported videos yet")));
    column->addWidget(pull, 1);
  }
};

TEST(PullRefresh, F5ReloadsTheShownPageWhereverItsFocusIsAndNothingBehindItOrASheet) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* navigator = new Navigator;
  column->addWidget(navigator);
  CountingPage home, top;
  navigator->setHome(home.page);
  navigator->push(top.page);
  UiDriver ui(&window, {500, 500});
  const auto waitIdle = [&] { return ui.waitFor([&] { return !top.pull->refreshing(); }); };

  struct Way {
    const char* where;
    std::function<void()> focus;
  } ways[] = {
      {"the page as the navigator left it", [] {}},
      {"the app bar's button", [&] { top.back->setFocus(Qt::TabFocusReason); }},
      {"the search field", [&] { top.search->setFocus(Qt::TabFocusReason); }},
      {"nothing at all", [] {
         if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
       }},
  };
  int expected = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.where);
    way.focus();
    ui.pressKey(Qt::Key_F5);
    EXPECT_EQ(top.reloads, ++expected);
    ASSERT_TRUE(waitIdle());
  }
  EXPECT_EQ(home.reloads, 0);  // the page under the shown one is not reloaded

  // A sheet over the page takes the keys; the page's F5 waits until it closes.
  auto* sheet = new BottomSheet(top.page, "Choose");
  auto* field = new QLineEdit;
  sheet->body()->addWidget(field);
  sheet->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
  field->setFocus(Qt::TabFocusReason);
  ui.pressKey(Qt::Key_F5);
  EXPECT_EQ(top.reloads, expected);
  sheet->reject();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Back at home, F5 is home's.
  navigator->back();
  ASSERT_TRUE(ui.waitFor([&] { return navigator->top() == home.page; }));
  ui.pressKey(Qt::Key_F5);
  EXPECT_EQ(home.reloads, 1);
}

}  // namespace
}  // namespace vantrel
