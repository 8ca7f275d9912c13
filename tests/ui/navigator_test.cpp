#include "app/ui/navigator.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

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

// A page that is one big button, so that a page above and the page below have a button under the
// same point, as "Apply & Continue" on the trim page lay over the home's "Help".
QPushButton* buttonPage(const QString& name, Navigator* navigator, QWidget** page) {
  *page = new QWidget;
  (*page)->setObjectName(name);
  auto* column = new QVBoxLayout(*page);
  auto* button = new QPushButton(name, *page);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  column->addWidget(button);
  if (navigator) navigator->setHome(*page);
  return button;
}

TEST(NavigatorClicks, AClickThatClosesAPageNeverActsOnThePageBelow) {
  enum class Closes { OnPress, OnClick };
  enum class Gesture { Click, DoubleClick };
  const struct {
    const char* name;
    Closes closes;
    Gesture gesture;
  } cases[] = {{"closed as the button goes down", Closes::OnPress, Gesture::Click},
               {"closed by the first click of a double click", Closes::OnClick, Gesture::DoubleClick},
               {"closed by a click", Closes::OnClick, Gesture::Click}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Navigator navigator;
    QWidget* home = nullptr;
    QPushButton* below = buttonPage("Help", &navigator, &home);
    int belowClicks = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++belowClicks; });
    QWidget* page = nullptr;
    QPushButton* apply = buttonPage("Apply & Continue", nullptr, &page);
    QObject::connect(apply, c.closes == Closes::OnPress ? &QPushButton::pressed : &QPushButton::released,
                     page, [&navigator, page] { navigator.close(page, true); });
    QFuture<QVariant> closed = navigator.push(page);
    UiDriver ui(&navigator, {400, 300});
    QWindow* window = navigator.windowHandle();
    ASSERT_TRUE(window);
    const QPoint middle = window->mapFromGlobal(apply->mapToGlobal(apply->rect().center()));
    ASSERT_EQ(navigator.childAt(middle), apply);

    if (c.gesture == Gesture::Click) QTest::mouseClick(window, Qt::LeftButton, {}, middle);
    else QTest::mouseDClick(window, Qt::LeftButton, {}, middle);
    ui.settle();
    EXPECT_TRUE(closed.isFinished());
    EXPECT_EQ(navigator.top(), home);
    EXPECT_EQ(belowClicks, 0);

    // The next click is the user's own, on the page they see.
    QTest::mouseClick(window, Qt::LeftButton, {}, middle);
    EXPECT_EQ(belowClicks, 1);
  }
}

TEST(NavigatorKeys, EscapeGoesBackUnlessTheFocusedWidgetUsesIt) {
  // A widget that takes Escape for itself, as a drag that Escape cancels does.
  struct TakesEscape : QLineEdit {
    int taken = 0;
    void keyPressEvent(QKeyEvent* event) override {
      if (event->key() == Qt::Key_Escape) ++taken;
      else QLineEdit::keyPressEvent(event);
    }
  };
  Navigator navigator;
  QWidget* home = nullptr;
  buttonPage("home", &navigator, &home);
  UiDriver ui(&navigator, {400, 300});
  navigator.activateWindow();
  QWindow* window = navigator.windowHandle();

  QWidget* first = nullptr;
  QPushButton* focused = buttonPage("first", nullptr, &first);
  QFuture<QVariant> firstClosed = navigator.push(first);
  auto* second = new QWidget;
  auto* taker = new TakesEscape;
  (new QVBoxLayout(second))->addWidget(taker);
  QFuture<QVariant> secondClosed = navigator.push(second);
  ui.settle();

  taker->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(taker->taken, 1);
  EXPECT_FALSE(secondClosed.isFinished());

  // Typing keys the widget leaves alone still stay with it.
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_FALSE(secondClosed.isFinished());

  // Escape with the focus on the page itself, then on a button: each goes back one page.
  second->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(secondClosed.isFinished());
  focused->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_TRUE(firstClosed.isFinished());
  // At home there is nowhere to go back to.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(navigator.top(), home);
}

// A home page: a button above a list that scrolls, which each test fills with its own widgets.
struct ScrollingHome : ::testing::Test {
  Navigator navigator;
  QWidget* page = new QWidget;
  QVBoxLayout* pageColumn = new QVBoxLayout(page);
  QPushButton* top = new QPushButton("Top", page);  // outside the scrolling part, like an app bar's
  QScrollArea* area = new QScrollArea(page);
  QWidget* content = new QWidget;
  QVBoxLayout* column = new QVBoxLayout(content);
  std::unique_ptr<UiDriver> ui;

  ScrollingHome() {
    pageColumn->addWidget(top);
    area->setWidgetResizable(true);
  }
  // Lines enough to scroll several screens, then the page opens as home in an active window.
  void open() {
    for (int i = 0; i < 80; ++i) column->addWidget(new QLabel(QString("Line %1").arg(i)));
    area->setWidget(content);
    pageColumn->addWidget(area);
    navigator.setHome(page);
    ui = std::make_unique<UiDriver>(&navigator, QSize(400, 300));
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
  }
  QWindow* window() const { return navigator.windowHandle(); }
  QScrollBar* bar() const { return area->verticalScrollBar(); }
};

TEST_F(ScrollingHome, HomeAndEndScrollThePage) {
  auto* inside = new QPushButton("Inside");
  column->addWidget(inside);
  auto* field = new QLineEdit("some text");
  column->addWidget(field);
  open();
  QScrollBar* bar = this->bar();
  ASSERT_GT(bar->maximum(), 0);

  const struct {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool atEnd;
  } cases[] = {{inside, Qt::Key_End, Qt::NoModifier, true},     {inside, Qt::Key_Home, Qt::NoModifier, false},
               {top, Qt::Key_End, Qt::ControlModifier, true},    {top, Qt::Key_Home, Qt::ControlModifier, false},
               {page, Qt::Key_End, Qt::NoModifier, true},        {page, Qt::Key_Home, Qt::ControlModifier, false}};
  for (const auto& c : cases) {
    c.focus->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(window(), c.key, c.modifiers);
    EXPECT_EQ(bar->value(), c.atEnd ? bar->maximum() : bar->minimum())
        << c.focus->objectName().toStdString() << " " << c.key << " " << int(c.modifiers);
  }

  // In a text input, Home and End move the cursor, not the page.
  bar->setValue(bar->maximum() / 2);
  field->setFocus(Qt::OtherFocusReason);
  field->setCursorPosition(4);
  QTest::keyClick(window(), Qt::Key_End);
  EXPECT_EQ(field->cursorPosition(), field->text().size());
  EXPECT_EQ(bar->value(), bar->maximum() / 2);
}

// A window that opens on the home page gives its keys to the page, not to its first button.
TEST_F(ScrollingHome, TheHomePageHasTheKeysWhenTheWindowOpens) {
  int pressed = 0;
  QObject::connect(top, &QPushButton::clicked, [&] { ++pressed; });
  open();
  QTest::keyClick(window(), Qt::Key_Space);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(bar()->value(), bar()->pageStep());
}

// The reader's other page keys move the page a step or a screen from wherever the focus is,
// also from a row of cards that scrolls only sideways, while keys a widget has a use for stay
// with it.
TEST_F(ScrollingHome, PageKeysStepThePageAsAReaderExpects) {
  auto* inside = new QPushButton("Inside");
  column->addWidget(inside);
  auto* row = new QScrollArea;  // a row of cards, wider than the page
  row->setFixedHeight(60);
  row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* cards = new QWidget;
  auto* cardRow = new QHBoxLayout(cards);
  QPushButton* card = nullptr;
  for (int i = 0; i < 12; ++i) cardRow->addWidget(card = new QPushButton(QString("Card %1").arg(i)));
  row->setWidget(cards);
  column->addWidget(row);
  auto* field = new QLineEdit;
  column->addWidget(field);
  auto* first = new QRadioButton("First");
  auto* second = new QRadioButton("Second");
  column->addWidget(first);
  column->addWidget(second);
  open();
  ASSERT_GT(bar()->maximum(), 3 * bar()->pageStep());
  const int line = bar()->singleStep(), screen = bar()->pageStep();
  ASSERT_GT(line, 0);
  test::expectPageKeys(window(), bar(), {
      {"page down from the page", page, Qt::Key_PageDown, Qt::NoModifier, screen},
      {"page up from the page", page, Qt::Key_PageUp, Qt::NoModifier, -screen},
      {"space from the page", page, Qt::Key_Space, Qt::NoModifier, screen},
      {"shift space from the page", page, Qt::Key_Space, Qt::ShiftModifier, -screen},
      {"down from a button outside the list", top, Qt::Key_Down, Qt::NoModifier, line},
      {"up from a button outside the list", top, Qt::Key_Up, Qt::NoModifier, -line},
      {"page down from a button", inside, Qt::Key_PageDown, Qt::NoModifier, screen},
      {"down from a button", inside, Qt::Key_Down, Qt::NoModifier, line},
      {"down from a card in a row", card, Qt::Key_Down, Qt::NoModifier, line},
      {"page down from a card in a row", card, Qt::Key_PageDown, Qt::NoModifier, screen},
      {"page down on the row itself", row, Qt::Key_PageDown, Qt::NoModifier, screen},
      {"page down in a text input", field, Qt::Key_PageDown, Qt::NoModifier, screen},
      {"space in a text input types", field, Qt::Key_Space, Qt::NoModifier, 0},
      {"space on a button presses it", inside, Qt::Key_Space, Qt::NoModifier, 0},
      {"down among radio buttons moves among them", first, Qt::Key_Down, Qt::NoModifier, 0},
  });
  EXPECT_EQ(field->text(), " ");
  EXPECT_TRUE(second->hasFocus());
}

}  // namespace
}  // namespace vantrel
