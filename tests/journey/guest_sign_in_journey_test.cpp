// A guest opens their draft from the home's "Continue editing" card, presses "Export", signs in (or
// signs up) on the page that asks for it and goes back: the draft now lives in the account with its
// undo steps, and the home screen, built anew for the account while the editor stayed open, offers
// it to continue.
#include "app/account/account_page.h"
#include "app/editor/editor_page.h"
#include "app/main.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "tests/account/account_fixture.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel::test {
namespace {

// The root over the stand-in server, with a guest draft of one photo.
struct GuestSignInJourney : ::testing::Test {
  // Saved before the root is built, so its home offers the draft.
  static bool saveGuestDraft() {
    const QString photo = writePhoto("market.png", QColor(200, 120, 40), {1280, 720});
    Project::Args args;
    args.name = "Ward meeting";
    args.scenes = {partWith(landscapeTheme(1), {photoClip(photo, 2)})};
    awaited(ProjectStore(accountWorkspace(paths::documents(), QStringLiteral("guest"))).save(Project(args)));
    return !photo.isEmpty();
  }

  // "Export" pressed in the editor: the sign-in page it opens, or null.
  AccountPage* exportAsGuest() {
    ui.click("Export");
    AccountPage* page = nullptr;
    ui.waitFor([&] { return (page = qobject_cast<AccountPage*>(root.navigator().top())) != nullptr; });
    ui.settle();
    return page;
  }
  Root::Services services() {
    Root::Services s;
    s.account = &f.api;
    return s;
  }

  AccountFixture f;
  bool drafted = saveGuestDraft();
  QWidget content;
  Root root{&content, services()};
  UiDriver ui{&content, {1280, 800}};
};

TEST_F(GuestSignInJourney, TheDraftMovedIntoTheAccountIsOfferedToContinueOnTheNewHome) {
  ASSERT_TRUE(drafted);
  Navigator& nav = root.navigator();
  EditorPage* editor = continueDraft(root, ui);
  ASSERT_TRUE(editor);

  ASSERT_TRUE(exportAsGuest());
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

TEST_F(GuestSignInJourney, ASignUpOnTheWayToExportKeepsTheUndoSteps) {
  ASSERT_TRUE(drafted);
  EditorPage* editor = continueDraft(root, ui);
  ASSERT_TRUE(editor);
  const QString before = editor->state().scene().headline;
  ASSERT_TRUE(typeAtHeadlineEnd(ui, " today"));
  ASSERT_EQ(editor->state().scene().headline, before + " today");

  AccountPage* signUp = exportAsGuest();
  ASSERT_TRUE(signUp);
  ui.click(ui.find<QPushButton>("Create account"));
  ASSERT_TRUE(ui.waitFor([&] { return signUp->state().policies().has_value(); }));
  ui.type(ui.find<QLineEdit>("Your name"), "Meera Shah");
  ui.type(ui.find<QLineEdit>("Mobile number"), "9988776655");
  ui.type(ui.find<QLineEdit>("Password"), "newsroom");
  ui.click(ui.find<QCheckBox>("I agree to the Terms & Conditions and acknowledge the Privacy Policy."));
  ui.click(ui.find<QPushButton>("Create account"));
  ASSERT_TRUE(ui.waitFor([&] {
    return f.api.user() && root.navigator().top() == editor &&
           editor->state().accountKey() == ProfileStore::accountKey(f.api.user()) && !editor->state().busy();
  }));
  const QString accountKey = editor->state().accountKey();
  const QString folder = editor->state().store()->directory();
  EXPECT_TRUE(folder.startsWith(accountWorkspace(paths::documents(), accountKey) + "/saved_projects/"));

  auto* undo = ui.find<QAbstractButton>("Undo");
  ASSERT_TRUE(undo);
  ASSERT_TRUE(ui.waitFor([&] { return undo->isEnabled(); })) << "the steps from before the sign-up stay";
  ui.click(undo);
  EXPECT_EQ(editor->state().scene().headline, before + " toda");
  EXPECT_TRUE(ui.waitFor([&] {
    const auto saved = ProjectStore::loadFolder(folder);
    return saved && saved->scenes.at(0).headline == before + " toda";
  })) << "the restored state is saved into the account's folder";
}

}  // namespace
}  // namespace vantrel::test
