// The keyboard through the real root, key by key: the menu keeps it while open and gives it back to
// its button, a theme opens the editor, and each step chosen there takes it on to its own controls.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>

#include "app/editor/editor_page.h"
#include "app/shell/theme_card.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

QWidget* focus() { return QApplication::focusWidget(); }

// Presses Tab until `wanted` holds for the focus; false when a round of the page never got there.
bool tabTo(QWindow* window, const std::function<bool(QWidget*)>& wanted) {
  for (int i = 0; i < 150; ++i) {
    if (focus() && wanted(focus())) return true;
    QTest::keyClick(window, Qt::Key_Tab);
  }
  return false;
}

std::function<bool(QWidget*)> named(const QString& name) {
  return [name](QWidget* w) { return w->accessibleName() == name; };
}

TEST(FocusJourney, TheMenuKeepsTheKeyboardAndEachStepTakesItOn) {
  test::ActiveHome active;
  ASSERT_TRUE(active.open());
  test::UiDriver& ui = active.ui;
  Navigator& nav = active.root.navigator();
  QWindow* window = active.window;

  // The menu: Shift+Tab from its first control stays in it; Escape gives the focus back.
  ASSERT_TRUE(tabTo(window, named("Open menu")));
  QWidget* menuButton = focus();
  QTest::keyClick(window, Qt::Key_Space);
  QWidget* menu = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (menu = active.home->findChild<QWidget*>("drawer")) && menu->isVisible(); }));
  ASSERT_TRUE(focus() && menu->isAncestorOf(focus()));
  for (const Qt::Key key : {Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}) {
    QTest::keyClick(window, key);
    ASSERT_TRUE(focus() && menu->isAncestorOf(focus())) << key;
  }
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(focus(), menuButton);

  // A theme card opens the editor.
  ASSERT_TRUE(tabTo(window, [](QWidget* w) { return qobject_cast<ThemeCard*>(w) != nullptr; }));
  QTest::keyClick(window, Qt::Key_Return);
  EditorPage* editor = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (editor = qobject_cast<EditorPage*>(nav.top())) && editor->state().loaded; }));
  ui.settle();

  // A step button, then "Next": each time the focus is on the new step's first control.
  ASSERT_TRUE(tabTo(window, named("2. Text")));
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor([&] { return editor->state().step() == 1; }));
  QWidget* panel = editor->workspace()->panel();
  ASSERT_TRUE(focus() && panel->isAncestorOf(focus()));
  // Its first: Shift+Tab goes back out of the panel, Tab comes in again.
  QWidget* first = focus();
  QTest::keyClick(window, Qt::Key_Backtab);
  EXPECT_FALSE(focus() && panel->isAncestorOf(focus()));
  QTest::keyClick(window, Qt::Key_Tab);
  EXPECT_EQ(focus(), first);
  ASSERT_TRUE(tabTo(window, named("Next: voice & music")));
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor([&] { return editor->state().step() == 2; }));
  ASSERT_TRUE(focus());
  EXPECT_TRUE(editor->workspace()->panel()->isAncestorOf(focus())) << focus()->accessibleName().toStdString();
}

}  // namespace
}  // namespace vantrel
