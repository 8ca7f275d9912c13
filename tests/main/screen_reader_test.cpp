// What a screen reader and a keyboard meet on the program's main pages, through the real root:
// every control it reaches is named in words and announced as what it acts as, and the arrows move
// through the side menu's entries.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "app/editor/editor_page.h"
#include "app/render/live_project_preview_page.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

// What a reader meets that it should not: an icon's ligature for a name, a Tab stop or the focus
// without a name, or a Tab stop announced as a mere pane ("filler") instead of the control it is.
QStringList faultsHeard(QWidget* root) {
  static const QRegularExpression ligature(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
  QStringList faults;
  std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node, const QString& path) {
    if (!node || node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    QString where = path;
    if (QObject* object = node->object()) where += QStringLiteral("/") + QString::fromLatin1(object->metaObject()->className());
    if (ligature.match(name).hasMatch()) faults << where + QStringLiteral(" is named by a ligature: ") + name;
    auto* widget = qobject_cast<QWidget*>(node->object());
    const bool tabStop = widget && (widget->focusPolicy() & Qt::TabFocus);
    if ((tabStop || node->state().focused) && name.trimmed().isEmpty())
      faults << where + QStringLiteral(" is a Tab stop or the focus without a name");
    const QAccessible::Role role = node->role();
    if (tabStop && (role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::NoRole))
      faults << where + QStringLiteral(" named \"") + name + QStringLiteral("\" is announced as a pane");
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), where);
  };
  walk(QAccessible::queryAccessibleInterface(root), QString());
  return faults;
}

TEST(ScreenReader, HomeTheThemesPageTheMenuAndTheEditorAreHeardInWords) {
  const QString photo = writePhoto("field.png", QColor(20, 160, 90), {640, 360});
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 720});
  Navigator& nav = root.navigator();
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("Themes") != nullptr; }));
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "home";

  ui.click("Open menu");
  ASSERT_TRUE(ui.waitFor([&] { return ui.find("My Projects") != nullptr; }));
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "the menu";
  ui.click("Accounts & Settings");
  ASSERT_TRUE(ui.waitFor([&] { return nav.depth() == 2; }));
  ui.settle();
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "accounts and settings";
  ui.click("Back");
  ASSERT_TRUE(ui.waitFor([&] { return nav.depth() == 1; }));

  ui.click("Themes");
  ASSERT_TRUE(ui.waitFor([&] { return nav.depth() == 2; }));
  ui.settle();
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "themes page";
  ui.click("Back");

  Project::Args args;
  args.name = "Morning bulletin";
  args.scenes = {partWith(102, {photoClip(photo, 3)})};
  EditorPage* editor = openDraft(root, Project(args));
  ASSERT_TRUE(editor);
  ui.settle();
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "editor";

  ui.click("Preview");
  LiveProjectPreview* live = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (live = qobject_cast<LiveProjectPreview*>(nav.top())) != nullptr; }));
  ui.settle();
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(live);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->role(), QAccessible::Pane);
  EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Live preview"));
  EXPECT_EQ(faultsHeard(&content), QStringList()) << "live preview";
}

// Tab into the open menu, then Down twice: the third entry has the focus, and the home behind the
// menu has not moved.
TEST(ScreenReader, TheArrowsMoveThroughTheMenusEntries) {
  ActiveHome active;
  ASSERT_TRUE(active.open());
  UiDriver& ui = active.ui;
  QWindow* window = active.window;
  ThemeGallery* home = active.home;
  QScrollBar* bar = active.bar;
  ui.click("Open menu");
  QPointer<QWidget> drawer;
  ASSERT_TRUE(ui.waitFor([&] { return (drawer = home->findChild<QWidget*>("drawer")) && drawer->isVisible(); }));
  const auto focused = [&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && drawer->isAncestorOf(focus) ? focus->accessibleName() : QString();
  };
  for (int tabs = 0; focused() != "Home" && tabs < 5; ++tabs) QTest::keyClick(window, Qt::Key_Tab);
  ASSERT_EQ(focused(), "Home");
  const int scrolled = bar->value();
  QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_EQ(focused(), "My Projects");
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_EQ(focused(), "My Account");
  EXPECT_EQ(bar->value(), scrolled);

  // Enter chooses the entry, as a click does: the menu closes and its page opens.
  QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor([&] { return active.root.navigator().depth() == 2; }));
  EXPECT_TRUE(ui.waitFor([&] { return !drawer || !drawer->isVisible(); }));
}

}  // namespace
}  // namespace vantrel::test
