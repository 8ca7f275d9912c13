// The kit's keyboard and screen-reader pieces: a list the arrows move through, a card announced as
// a button, an icon that says nothing beside its text, a page and a message heard as what they are
// in whatever order they were made.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "app/ui/accessible_roles.h"
#include "app/ui/app_bar.h"
#include "app/ui/entry_list.h"
#include "app/ui/focus_ring.h"
#include "app/ui/icons.h"
#include "app/ui/message_bar.h"
#include "app/ui/placeholder_page.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

// A list of entries in a scroll area too short for them, under a button outside it.
struct EntryList : ::testing::Test {
  QWidget window;
  QVBoxLayout* column = new QVBoxLayout(&window);
  QPushButton* outside = new QPushButton("Outside");
  QScrollArea* area = new QScrollArea;
  QWidget* list = new QWidget;
  QVBoxLayout* entries = new QVBoxLayout(list);
  std::vector<QPushButton*> buttons;
  QLineEdit* field = new QLineEdit("text");
  QComboBox* combo = new QComboBox;

  EntryList() {
    column->addWidget(outside);
    for (int i = 0; i < 12; ++i) {
      buttons.push_back(new QPushButton(QString("Entry %1").arg(i)));
      buttons.back()->setMinimumHeight(40);
      entries->addWidget(buttons.back());
      if (i == 5) entries->addWidget(field);
      if (i == 6) entries->addWidget(combo);
    }
    auto* disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    entries->insertWidget(2, disabled);
    combo->addItems({"One", "Two"});
    area->setWidgetResizable(true);
    area->setWidget(list);
    column->addWidget(area);
    moveFocusWithArrows(list);
  }
  QWidget* focus() const { return QApplication::focusWidget(); }
  void press(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }
};

TEST_F(EntryList, UpAndDownMoveThroughTheEntriesAndKeepTheFocusInView) {
  installFocusRing(*qApp);
  UiDriver ui(&window, {300, 200});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  buttons[0]->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Up);
  EXPECT_EQ(focus(), buttons[0]);  // the first entry keeps it
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), buttons[1]);
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), buttons[2]);  // past the disabled one
  EXPECT_EQ(focusRingTarget(), buttons[2]);  // moved by the keyboard, so ringed
  for (int i = 0; i < 3; ++i) press(Qt::Key_Down);
  EXPECT_EQ(focus(), buttons[5]);
  const QRect shown(list->mapFrom(area->viewport(), QPoint()), area->viewport()->size());
  EXPECT_TRUE(shown.contains(buttons[5]->geometry())) << area->verticalScrollBar()->value();

  // A one-line input is an entry like the others; a drop-down is one that keeps the arrows.
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), field);
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), buttons[6]);
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), combo);
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), combo);
  EXPECT_EQ(combo->currentIndex(), 1);

  buttons.back()->setFocus(Qt::TabFocusReason);
  const int at = area->verticalScrollBar()->value();
  press(Qt::Key_Down);
  EXPECT_EQ(focus(), buttons.back());  // the last entry keeps it, and nothing scrolls
  EXPECT_EQ(area->verticalScrollBar()->value(), at);
  press(Qt::Key_Up);
  EXPECT_EQ(focus(), buttons[buttons.size() - 2]);
}

// A card that acts as a button is announced as one, and its press action presses it; an icon beside
// its text is passed over unless it is given a name.
TEST(AccessibleRoles, ACardIsAButtonAndAnIconBesideItsTextSaysNothing) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* card = new QWidget;
  int pressed = 0;
  accessible::actsAsButton(card, [&] { ++pressed; });
  card->setFocusPolicy(Qt::StrongFocus);
  card->setAccessibleName("Breaking news");
  column->addWidget(card);
  QLabel* glyph = icons::label("arrow_forward", 22);
  QLabel* named = icons::label("circle", 16);
  named->setAccessibleName("Signed in");
  column->addWidget(glyph);
  column->addWidget(named);
  UiDriver ui(&window, {300, 200});

  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(card);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), "Breaking news");
  EXPECT_TRUE(a->state().focusable);
  ASSERT_TRUE(a->actionInterface());
  EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed, 1);
  card->setEnabled(false);
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed, 1);

  QAccessibleInterface* g = QAccessible::queryAccessibleInterface(glyph);
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->state().invisible);
  EXPECT_EQ(g->text(QAccessible::Name), "");
  QAccessibleInterface* n = QAccessible::queryAccessibleInterface(named);
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->state().invisible);
  EXPECT_EQ(n->text(QAccessible::Name), "Signed in");
  EXPECT_EQ(n->role(), QAccessible::Graphic);
}

// A page is heard as a pane by the title of the bar it shows (an editor shows its loading, failed
// and loaded frames in turn), unless it has a name of its own.
TEST(AccessibleRoles, APageIsHeardByTheBarItShows) {
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* failed = new AppBar("Vantrel", &page);
  auto* loaded = new AppBar("Edit video", &page);
  column->addWidget(failed);
  column->addWidget(loaded);
  failed->hide();
  UiDriver ui(&page, {400, 300});
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&page);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::Pane);
  EXPECT_EQ(a->text(QAccessible::Name), "Edit video");
  loaded->hide();
  failed->show();
  EXPECT_EQ(a->text(QAccessible::Name), "Vantrel");
  page.setAccessibleName("Home");
  EXPECT_EQ(a->text(QAccessible::Name), "Home");
}

// Each kind is heard as itself whether its name came first, a reader asked about it first, or it
// was marked first: Qt makes a widget's interface once, and setting a name makes it.
TEST(AccessibleRoles, AWidgetIsHeardAsItsKindInWhateverOrderItWasMade) {
  const struct {
    const char* kind;
    std::function<void(QWidget*)> mark;
    QAccessible::Role role;
  } kinds[] = {
      {"button", [](QWidget* w) { accessible::actsAsButton(w, [] {}); }, QAccessible::Button},
      {"picture", [](QWidget* w) { accessible::picture(w); }, QAccessible::Graphic},
      {"page", [](QWidget* w) { accessible::page(w, [] { return QString(); }); }, QAccessible::Pane},
      {"alert", [](QWidget* w) { accessible::alert(w); }, QAccessible::AlertMessage},
  };
  enum Order { NameFirst, AskedFirst, MarkedFirst };
  for (const auto& kind : kinds) {
    for (Order order : {NameFirst, AskedFirst, MarkedFirst}) {
      SCOPED_TRACE(std::string(kind.kind) + " in order " + std::to_string(order));
      QWidget widget;
      if (order == NameFirst) widget.setAccessibleName("Weather");
      if (order == AskedFirst) {
        ASSERT_TRUE(QAccessible::queryAccessibleInterface(&widget));
      }
      kind.mark(&widget);
      widget.setAccessibleName("Weather");
      QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&widget);
      ASSERT_TRUE(heard);
      EXPECT_EQ(heard->role(), kind.role);
      EXPECT_EQ(heard->text(QAccessible::Name), "Weather");
    }
  }
  // The page standing in for one not built yet is named before its bar marks it a page.
  PlaceholderPage placeholder("Notifications");
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(&placeholder);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->role(), QAccessible::Pane);
  EXPECT_EQ(page->text(QAccessible::Name), "Notifications");
}

// The message bar is an alert named by the message it shows, also one that replaces another and
// one shown over a dialog, where the user is looking.
TEST(AccessibleRoles, EachMessageIsAnAlertNamedByIt) {
  QWidget host;
  auto* bar = new MessageBar(&host);
  UiDriver ui(&host, {800, 600});
  const auto heard = [](QWidget* alert) {
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(alert);
    return said && said->role() == QAccessible::AlertMessage ? said->text(QAccessible::Name) : QString("not an alert");
  };
  bar->showMessage("Profile saved successfully");
  EXPECT_EQ(heard(bar), "Profile saved successfully");
  bar->showMessage("Could not save profile. Please try again.");
  EXPECT_EQ(heard(bar), "Could not save profile. Please try again.");

  QDialog dialog(&host);
  dialog.resize(500, 300);
  dialog.setModal(true);
  dialog.show();
  ASSERT_TRUE(ui.waitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
  bar->showMessage("Saved to favorites");
  QWidget* onDialog = dialog.findChild<QWidget*>("messageBar");
  ASSERT_TRUE(onDialog);
  EXPECT_EQ(heard(onDialog), "Saved to favorites");
}

}  // namespace
}  // namespace vantrel
