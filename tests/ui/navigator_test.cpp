#include "app/ui/navigator.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

#include "app/ui/app_bar.h"
#include "app/ui/placeholder_page.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// A page that may refuse to close and counts its close events.
class Page : public QLabel {
 public:
  explicit Page(const QString& name) : QLabel(name) { setObjectName(name); }
  bool refuse = false;
  int closeEvents = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeEvents;
    if (refuse) event->ignore();
  }
};

struct NavigatorTest : ::testing::Test {
  Navigator navigator;
  Page* home = new Page("home");
  NavigatorTest() { navigator.setHome(home); }
  QStringList names() const {
    QStringList list;
    for (QWidget* page : navigator.pages()) list.push_back(page->objectName());
    return list;
  }
};

TEST_F(NavigatorTest, ResultsReachTheOpenerWhenAPageClosesWhereverItIs) {
  UiDriver ui(&navigator);
  auto* a = new Page("a");
  auto* b = new Page("b");
  QFuture<QVariant> first = navigator.push(a);
  QFuture<QVariant> second = navigator.push(b);
  EXPECT_EQ(navigator.top(), b);
  EXPECT_EQ(navigator.currentWidget(), b);

  // The page below the top closes itself: the top stays, the opener gets the result.
  QPointer<Page> gone = a;
  EXPECT_TRUE(Navigator::of(a)->close(a, 42));
  EXPECT_TRUE(first.isFinished());
  EXPECT_EQ(first.result(), QVariant(42));
  EXPECT_EQ(names(), QStringList({"home", "b"}));
  EXPECT_EQ(navigator.currentWidget(), b);
  ui.settle();
  EXPECT_TRUE(gone.isNull());  // deleted later, never under the continuation

  // Back closes the top without a result; at home it does nothing.
  EXPECT_TRUE(navigator.back());
  EXPECT_TRUE(second.isFinished());
  EXPECT_FALSE(second.result().isValid());
  EXPECT_FALSE(navigator.back());
  EXPECT_FALSE(navigator.close(home));
  EXPECT_EQ(navigator.currentWidget(), home);
}

TEST_F(NavigatorTest, ClosingEveryPageAboveHomeGoesThroughEachPagesCloseEventTopmostFirst) {
  QStringList order;
  QList<QFuture<QVariant>> futures;
  for (const char* name : {"a", "b", "c"}) {
    auto* page = new Page(name);
    futures.push_back(navigator.push(page));
    QObject::connect(page, &QObject::destroyed, [&order, name] { order.push_back(name); });
  }
  auto* refusing = static_cast<Page*>(navigator.pages()[1]);
  refusing->refuse = true;

  // A page that refuses keeps itself and the pages below it.
  EXPECT_FALSE(navigator.closeAboveHome());
  EXPECT_EQ(names(), QStringList({"home", "a"}));
  EXPECT_EQ(refusing->closeEvents, 1);
  EXPECT_TRUE(futures[2].isFinished());
  EXPECT_TRUE(futures[1].isFinished());
  EXPECT_FALSE(futures[0].isFinished());

  refusing->refuse = false;
  EXPECT_TRUE(navigator.closeAboveHome());
  EXPECT_EQ(names(), QStringList({"home"}));
  for (const auto& f : futures) EXPECT_TRUE(f.isFinished());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(order, QStringList({"c", "b", "a"}));
}

TEST_F(NavigatorTest, ANewHomeKeepsThePagesAboveAndAPageDeletedElsewhereStillCompletes) {
  auto* above = new Page("above");
  navigator.push(above);
  auto* other = new Page("other");
  QFuture<QVariant> done = navigator.push(other);
  navigator.setHome(new Page("home2"));
  EXPECT_EQ(names(), QStringList({"home2", "above", "other"}));
  EXPECT_EQ(navigator.currentWidget(), other);

  delete other;
  ASSERT_TRUE(done.isFinished());
  EXPECT_FALSE(done.result().isValid());
  EXPECT_EQ(names(), QStringList({"home2", "above"}));
  EXPECT_EQ(navigator.top(), above);
}

TEST(Navigator, WhenItGoesEveryPageGoesBeforeAnyFutureCompletes) {
  QStringList order;
  QFuture<QVariant> opener, opened;
  QPointer<Page> a;
  bool openerSawItsPage = true;
  {
    Navigator navigator;
    navigator.setHome(new Page("home"));
    a = new Page("a");
    auto* b = new Page("b");
    for (Page* page : {a.data(), b})
      QObject::connect(page, &QObject::destroyed, [&order, name = page->objectName()] { order << name; });
    opener = navigator.push(a);
    // What the opener does with the result of the page it opened; it must not be there any more.
    opened = navigator.push(b).then([&](const QVariant&) {
      openerSawItsPage = !a.isNull();
      return QVariant();
    });
  }
  EXPECT_EQ(order, QStringList({"a", "b"}));  // each page before those it opened
  EXPECT_FALSE(openerSawItsPage);
  ASSERT_TRUE(opener.isFinished() && opened.isFinished());
  EXPECT_FALSE(opener.result().isValid());
}

TEST_F(NavigatorTest, BackButtonAndAltLeftCloseTheTopPage) {
  UiDriver ui(&navigator);
  QFuture<void> placeholder = PlaceholderPage::open(navigator, "Profile");
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Profile"));
  ui.click("Back");
  EXPECT_TRUE(placeholder.isFinished());
  EXPECT_EQ(navigator.depth(), 1);
  EXPECT_EQ(ui.find("Back"), nullptr);  // home has no back button

  QFuture<void> again = PlaceholderPage::open(navigator, "Inbox");
  ui.settle();
  navigator.activateWindow();
  ui.key(navigator.top(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(again.isFinished());
}

}  // namespace
}  // namespace vantrel
