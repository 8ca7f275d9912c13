// A guest opens their draft from the home's "Continue editing" card, presses "Export", signs in on
// the page that asks for it and goes back: the draft now lives in the account, and the home
// screen, built anew for the account while the editor stayed open, offers it to continue.
#include "app/account/account_page.h"
#include "app/editor/editor_page.h"
#include "app/main.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace vantrel::test {
namespace {

QWidget* continueCard(Root& root) {
  QWidget* home = root.navigator().home();
  return home ? home->findChild<QWidget*>(QStringLiteral("continueEditing")) : nullptr;
}

TEST(GuestSignInJourney, TheDraftMovedIntoTheAccountIsOfferedToContinueOnTheNewHome) {
  AccountFixture f;
  const QString photo = writePhoto("market.png", QColor(200, 120, 40), {1280, 720});
  ASSERT_FALSE(photo.isEmpty());
  Project::Args args;
  args.name = "Ward meeting";
  args.scenes = {partWith(landscapeTheme(1), {photoClip(photo, 2)})};
  const QString guestWorkspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  awaited(ProjectStore(guestWorkspace).save(Project(args)));

  Root::Services services;
  services.account = &f.api;
  QWidget content;
  Root root(&content, services);
  UiDriver ui(&content, {1280, 800});
  Navigator& nav = root.navigator();

  ASSERT_TRUE(ui.waitFor([&] { return continueCard(root) && continueCard(root)->isVisible(); }));
  ui.click(continueCard(root));
  EditorPage* editor = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (editor = qobject_cast<EditorPage*>(nav.top())) && editor->state().loaded; }));

  ui.click("Export");
  AccountPage* signIn = nullptr;
  ASSERT_TRUE(ui.waitFor([&] { return (signIn = qobject_cast<AccountPage*>(nav.top())) != nullptr; }));
  ui.settle();
  ui.type(ui.find<QLineEdit>("Mobile number"), "9876543210");
  ui.type(ui.find<QLineEdit>("Password"), kPassword);
  ui.click(ui.find<QPushButton>("Sign in"));
  const QString accountKey = ProfileStore::accountKey(AccountUser{{"mobile", kMobile}});
  ASSERT_TRUE(ui.waitFor([&] { return nav.top() == editor && editor->state().accountKey() == accountKey; }))
      << "the sign-in page closed and the editor moved the draft into the account";
  EXPECT_EQ(root.accountKey(), accountKey);

  ui.click("Back");
  ASSERT_TRUE(ui.waitFor([&] { return nav.depth() == 1; }));
  ASSERT_TRUE(ui.waitFor([&] { return continueCard(root) && continueCard(root)->isVisible(); }))
      << "the new home offers the moved draft";
  EXPECT_EQ(continueCard(root)->accessibleName(), "Continue editing: Ward meeting");
  EXPECT_TRUE(ui.visibleText().contains("Ward meeting"));
}

}  // namespace
}  // namespace vantrel::test
