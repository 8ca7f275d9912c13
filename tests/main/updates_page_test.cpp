/*
 * Tests the updates page and the help sheet through the real root, built on a bare QWidget and
 * driven by UiDriver. The first test checks that the root puts its navigator inside a
 * MandatoryUpdateGate that fills the content. It then opens the updates page through the routes
 * object, reads its visible text, and goes back with the app bar's back button, which must
 * complete the future the route returned. The second test reads the version in the menu's footer
 * and expects the updates page to show the same one. The third opens the help sheet from its route
 * and closes it with its tool button.
 */
#include "app/main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>

#include "app/account/mandatory_update.h"
#include "app/ui/app_bar.h"
#include "app/ui/navigator.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using test::UiDriver;

TEST(UpdatesPage, OpensOverHomeInsideTheGateAndBackReturnsHome) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content);
  // findChild returns the first gate under the content; the navigator must be the gate's child, so
  // every page sits inside the gate.
  auto* gate = content.findChild<MandatoryUpdateGate*>();
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->child(), &root.navigator());
  // Settling lets layout run, so the geometries compared below are the laid-out ones.
  ui.settle();
  EXPECT_EQ(root.navigator().geometry(), gate->rect()) << "the pages fill the gate";
  EXPECT_EQ(gate->geometry(), content.rect());

  bool closed = false;
  // The flag is set when the route's future completes; the test expects this only after Back is
  // pressed.
  root.routes().updatesPage().then([&closed] { closed = true; });
  // Depth 2 is the home with the updates page pushed over it.
  ASSERT_TRUE(ui.waitFor([&] { return root.navigator().depth() == 2; }));
  ui.settle();
  const QStringList text = ui.visibleText();
  // QStringList::contains compares whole strings, so each line must be one complete entry of the
  // visible text, not part of one.
  for (const char* line : {"Linux updates", "Vantrel for Linux", "Version 5.0.12 · Local unsigned release",
                           "This is a local desktop release. Install a newer setup file when one is provided. Your "
                           "saved projects are kept separately from the program."})
    EXPECT_TRUE(text.contains(line)) << line;
  EXPECT_FALSE(text.contains("Windows updates"));

  auto* bar = root.navigator().top()->findChild<AppBar*>();
  ASSERT_TRUE(bar);
  // Back must pop the page and settle the route, leaving the home on top.
  ui.click(bar->backButton());
  ASSERT_TRUE(ui.waitFor([&] { return closed; }));
  EXPECT_EQ(root.navigator().top(), root.navigator().home());
}

// The menu's footer and the updates page name one version, the program's own.
TEST(UpdatesPage, TheMenuAndTheUpdatesPageNameTheSameVersion) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content, {1280, 860});
  ui.click("Open menu");
  // Matches "Version" and three dot-separated numbers, such as "Version 5.0.12". globalMatch finds
  // every occurrence in each text, so two versions in one label count twice.
  const QRegularExpression version(QStringLiteral("Version \\d+\\.\\d+\\.\\d+"));
  auto versionsShown = [&] {
    QStringList found;
    for (const QString& text : ui.visibleText())
      for (const QRegularExpressionMatch& match : version.globalMatch(text)) found << match.captured();
    return found;
  };
  const QStringList inMenu = versionsShown();
  // Exactly one version must show while the menu is open. On failure, all visible text is printed,
  // joined by " | ".
  ASSERT_EQ(inMenu.size(), 1) << ui.visibleText().join(" | ").toStdString();
  // The footer is a single text entry, with the version and a second line separated by a line
  // break.
  EXPECT_TRUE(ui.visibleText().contains("Vantrel · " + inMenu.first() + "\nProjects saved on this device"));
  ui.click("Update App");
  ASSERT_TRUE(ui.waitFor([&] { return root.navigator().depth() == 2; }));
  ui.settle();
  // The list must equal the menu's single entry, so any second version still on screen fails this
  // check.
  EXPECT_EQ(versionsShown(), inMenu);
  EXPECT_EQ(inMenu.first(), "Version 5.0.12");
}

TEST(HelpSheet, OpensFromTheRouteAndClosesWithItsButton) {
  QWidget content;
  Root root(&content, {});
  UiDriver ui(&content);
  root.routes().helpSheet(&content);
  QPointer<QDialog> sheet;
  ASSERT_TRUE(ui.waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) sheet = d;
    return sheet != nullptr;
  }));
  EXPECT_EQ(sheet->accessibleName(), "Help & Resources");
  // The sheet is 80% of the window's height, within one pixel; an 800-high window gives 640 under
  // integer division.
  EXPECT_NEAR(sheet->height(), content.window()->height() * 8 / 10, 1);
  QToolButton* close = nullptr;
  // The close button is found by its tooltip; if several match, the last one wins.
  for (auto* button : sheet->findChildren<QToolButton*>())
    if (button->toolTip() == "Close Help") close = button;
  ASSERT_TRUE(close);
  close->click();
  // The QPointer turns null if the sheet is deleted, so both deletion and hiding count as closed.
  EXPECT_TRUE(ui.waitFor([&] { return !sheet || !sheet->isVisible(); }));
}

}  // namespace
}  // namespace vantrel
